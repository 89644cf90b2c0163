// Finding lines by condition in the analysis display.
#include "displays/analysis/analysis_find.h"

#include <cctype>

#include "analysis/analysis_context.h"
#include "analysis/log_find/find_history.h"

namespace arv {

namespace {

// Turns a typed condition into the stretches of lines where it holds and moves the view's
// selection among them. ask() keeps a condition only once it has parsed, then steps to a match.
// step(), countText() and stretches() all go through refresh(), which scans the file again only
// when its generation differs from the one last scanned. A match is handed back through the view's
// selectLine().
constexpr const char* kFindCaption = "Find";

}  // namespace

AnalysisFind::AnalysisFind(AnalysisView& view, const Settings& settings, Dialogs& dialogs,
                           std::string historyPath)
    : view_(view), settings_(settings), dialogs_(dialogs), historyPath_(std::move(historyPath)) {}

void AnalysisFind::ask() {
  if (!view_.hasFile()) {
    inform("Please open a data log...", "No Data Log Opened");
    return;
  }
  if (!historyLoaded_) {
    history_ = loadFindHistory(historyPath_);
    historyLoaded_ = true;
  }
  TextRequest request;
  request.title = "Find";
  request.label = "Lines where (e.g. TPS >= 90 && WB > 13.5, knock, mark):";
  request.proposedText = conditionText_;
  request.choices = history_;
  const std::optional<std::string> typed = dialogs_.askText(request);
  if (!typed) return;
  FindError error;
  // Parsed into a local first, so a condition that fails leaves the previous one, its text and its
  // stretches in force.
  std::optional<FindCondition> parsed =
      FindCondition::parse(*typed, settings_.kphOrMph == 1, &error);
  if (!parsed) {
    std::string text = error.message();
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    inform(text, kFindCaption);
    return;
  }
  conditionText_ = *typed;
  condition_ = std::move(parsed);
  // The file may already have been scanned for the old condition; -1 makes refresh() scan it again
  // instead of returning early.
  generation_ = -1;
  rememberFindCondition(history_, conditionText_);
  saveFindHistory(historyPath_, history_);
  if (refresh() && matching_ == 0) {
    inform("No line matches " + conditionText_, kFindCaption);
    return;
  }
  step(false);
}

void AnalysisFind::step(bool backward) {
  if (!condition_) {
    ask();
    return;
  }
  if (!refresh()) {
    inform("Please open a data log...", "No Data Log Opened");
    return;
  }
  if (stretches_.empty()) {
    inform("No line matches " + conditionText_, kFindCaption);
    return;
  }
  const long selection = view_.selection();
  const long from = selection >= 0 ? selection : (backward ? view_.topLine() : view_.topLine() - 1);
  std::optional<long> line = nextMatchingLine(stretches_, from, backward);
  if (!line) {
    if (backward) {
      inform("Beginning of the log reached: going on from its end", "Start of File Reached");
      line = stretches_.back().last;
    } else {
      inform("End of the log reached: going on from its beginning", "End of File Reached");
      line = stretches_.front().first;
    }
  }
  view_.selectLine(*line);
}

std::string AnalysisFind::countText() {
  if (!refresh()) return "";
  return std::to_string(matching_) + (matching_ == 1 ? " matching line" : " matching lines");
}

const std::vector<FindStretch>& AnalysisFind::stretches() {
  if (!refresh()) stretches_.clear();
  return stretches_;
}

bool AnalysisFind::refresh() {
  if (!condition_ || !view_.hasFile() || view_.busy()) return false;
  if (generation_ == view_.fileGeneration()) return true;
  // A rebuild after the preferences may have changed the lines' speed unit.
  condition_ = FindCondition::parse(conditionText_, settings_.kphOrMph == 1);
  if (!condition_) return false;
  const long highlight = view_.highlightPosition();
  const HighlightedFlag highlighted{highlight >= 0 ? highlight / kAnalysisLineSize : -1,
                                    view_.replacedFlag()};
  stretches_ = findStretches(*condition_, *view_.file(), view_.knockCounts(), highlighted);
  matching_ = matchingLineCount(stretches_);
  generation_ = view_.fileGeneration();
  return true;
}

void AnalysisFind::inform(const std::string& text, const std::string& caption) {
  dialogs_.messageBox(text, caption, MessageButtons::Ok, MessageIcon::Information);
}

}  // namespace arv
