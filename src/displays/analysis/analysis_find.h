// "Find…" in the analysis display: a condition over the lines (the last few offered again), the
// count of lines where it holds, and stepping the selection to the next or previous such line,
// going round at the ends of the file with a message.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_view.h"
#include "analysis/log_find/find_scan.h"
#include "config/settings.h"
#include "platform/dialogs.h"

namespace arv {

class AnalysisFind {
 public:
  // historyPath: the file of the last conditions, read when first asked.
  AnalysisFind(AnalysisView& view, const Settings& settings, Dialogs& dialogs,
               std::string historyPath);

  // Asks for a condition; a good one is kept and the selection goes to the first line after it
  // where it holds. A bad one is named with its position in a message, and nothing else changes.
  void ask();
  // F3 (or Enter in the box): the next line where the condition holds; backward: the previous.
  // Without a condition it asks for one.
  void step(bool backward);

  // "N matching lines", or "" without a condition or a file.
  std::string countText();
  // The stretches of the current file's lines (empty without a condition).
  const std::vector<FindStretch>& stretches();
  const std::vector<std::string>& history() const { return history_; }

 private:
  // The stretches follow a new file, a rebuild (units may have changed) and the condition.
  bool refresh();
  void inform(const std::string& text, const std::string& caption);

  AnalysisView& view_;
  const Settings& settings_;
  Dialogs& dialogs_;
  std::string historyPath_;
  std::vector<std::string> history_;
  bool historyLoaded_ = false;
  std::string conditionText_;
  std::optional<FindCondition> condition_;
  std::vector<FindStretch> stretches_;
  long generation_ = -1;  // the file generation the stretches were found in
  long matching_ = 0;
};

}  // namespace arv
