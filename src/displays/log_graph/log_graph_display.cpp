// The log graph window's rules: channel choices, cursor, zoom and panning.
#include "displays/log_graph/log_graph_display.h"

#include <algorithm>
#include <string>

#include "analysis/log_graph/log_graph_painter.h"

namespace arv {

namespace {

// The scroll bar works in lines; a view of the whole log leaves it nothing to move.
constexpr int kBarArrowDivisor = 8;

}  // namespace

// Replaces the log and rebuilds what depends on it, in order: the pass comes from the new series,
// the view needs its line count before it can show a stretch, and the overlay's shift is worked
// out against the new series. The stretch comes from state_, so a zoomed view carries over to the
// next log.
void LogGraphDisplay::load(LineStore& lines, const std::vector<uint16_t>& knockCounts) {
  series_ = LogGraphSeries::fromLines(lines, knockCounts);
  pass_ = logGraphPass(series_);
  view_.setLineCount(series_.lineCount());
  // The overlay stays over a rebuilt or new log, aligned to it afresh.
  if (hasOverlay() && !alignOverlay()) clearOverlay();
  if (state_.span > 0) view_.show(state_.first, state_.span);
  syncControls();
}

// Leaves state_ and the overlay alone, so that the next load can restore the stretch and align the
// overlay again.
void LogGraphDisplay::clear() {
  series_ = LogGraphSeries{};
  pass_ = {};
  view_.setLineCount(0);
  syncControls();
}

void LogGraphDisplay::createControls(ControlFactory& factory) {
  for (int i = 0; i < kMaxLogGraphChannels; ++i) {
    const ControlRect rect{4 + i * (kLogGraphChoiceWidth + 4), kLogGraphChoiceTop,
                           kLogGraphChoiceWidth, 200};
    auto choice = factory.createDropDownList(kLogGraphChoiceId + i, rect);
    // The "(none)" entry takes item 0, so a channel's item is its place in kLogGraphChannels plus
    // one. syncControls and chosenChannels both count on that offset.
    choice->insertItem(-1, kNoChannelText);
    for (const LogGraphChannelSpec& spec : kLogGraphChannels) choice->insertItem(-1, spec.name);
    choices_[static_cast<size_t>(i)] = std::move(choice);
  }
  const int right = 4 + kMaxLogGraphChannels * (kLogGraphChoiceWidth + 4);
  align_ = factory.createDropDownList(kLogGraphAlignId, {right, kLogGraphChoiceTop, 90, 240});
  // The item order is a contract with syncControls and onNotification: 0 is the start, 1 the
  // launch, and mark m is item m + 1.
  align_->insertItem(-1, "At start");
  align_->insertItem(-1, "At launch");
  for (int m = 1; m <= kAlignMarks; ++m) align_->insertItem(-1, "At mark " + std::to_string(m));
  overlayButton_ = factory.createButton(kLogGraphOverlayId, kOverlayLogText,
                                        {right + 94, kLogGraphChoiceTop, 100, 22}, {});
  clearButton_ =
      factory.createButton(kLogGraphClearId, kClearOverlayText,
                           {right + 198, kLogGraphChoiceTop, kLogGraphWidth - right - 202, 22}, {});
  bar_ = factory.createScrollBar(
      kLogGraphBarId, {0, kLogGraphHeight - kLogGraphBarHeight, kLogGraphWidth, kLogGraphBarHeight},
      Orientation::Horizontal, false);
  syncControls();
}

void LogGraphDisplay::destroyControls() {
  for (auto& choice : choices_) choice.reset();
  bar_.reset();
  align_.reset();
  overlayButton_.reset();
  clearButton_.reset();
}

// Copies the state to the controls, never the other way. It is also called while no controls
// exist, for instance by a load before createControls, hence the null checks.
void LogGraphDisplay::syncControls() {
  for (size_t i = 0; i < choices_.size(); ++i) {
    if (!choices_[i]) continue;
    // The channel's enum value serves as its index in kLogGraphChannels, so the table has to stay
    // in the enum's order. Slots beyond the chosen channels show "(none)".
    const int item =
        i < state_.channels.size() ? static_cast<int>(state_.channels[i]) + 1 : 0;  // 0: none
    choices_[i]->setSelection(item);
  }
  if (align_) {
    const OverlayAlignment& a = state_.align;
    // Mark 3 selects item 4. A mark above kAlignMarks shows as the last item, since the list has
    // no entry for it.
    align_->setSelection(a.how == OverlayAlign::Start    ? 0
                         : a.how == OverlayAlign::Launch ? 1
                                                         : 1 + std::min(a.mark, kAlignMarks));
  }
  if (clearButton_) {
    clearButton_->setText(overlayReading_ ? kCancelOverlayText : kClearOverlayText);
    clearButton_->setEnabled(overlayReading_ || hasOverlay());
  }
  if (overlayButton_) overlayButton_->setEnabled(!overlayReading_);
  if (bar_) {
    // An empty log has span 0 and last line -1; the two lower bounds turn these into a page of 1
    // and a range of 0 to 0. For 1000 lines with 200 in view the range is 0 to 999 and the page
    // 200.
    const long span = std::max(1L, view_.span());
    bar_->setRange(0, static_cast<int>(std::max(0L, view_.lineCount() - 1)));
    bar_->setPage(static_cast<int>(span));
    bar_->setPosition(static_cast<int>(view_.first()));
    // The distance axis shows its pass whole: nothing to pan.
    bar_->setEnabled(view_.span() < view_.lineCount() && !byDistance());
  }
}

void LogGraphDisplay::keepState() {
  // The whole log is kept as 0, so that the next log opens whole too.
  state_.span = view_.span() >= view_.lineCount() ? 0 : view_.span();
  state_.first = state_.span == 0 ? 0 : view_.first();
}

void LogGraphDisplay::setChannels(const std::vector<LogGraphChannel>& channels) {
  state_.channels = channels;
  syncControls();
}

void LogGraphDisplay::setAxis(LogGraphAxis axis) {
  state_.axis = axis;
  // The axis decides whether the scroll bar is enabled, so the controls must follow it.
  syncControls();
}

void LogGraphDisplay::setOverlayReading(bool reading) {
  overlayReading_ = reading;
  syncControls();
}

LogGraphPicture LogGraphDisplay::picture() const {
  // The distance axis can be chosen for a log that has no pass to show. The picture then carries
  // no pass but a notice; an empty log gets no notice.
  const bool noPass =
      state_.axis == LogGraphAxis::Distance && !byDistance() && series_.lineCount() > 0;
  // The overlay and the pass go in as pointers to members, so use a picture before either of them
  // changes.
  return {.channels = state_.channels,
          .overlay = overlay_.series != nullptr ? &overlay_ : nullptr,
          .fixedRanges = state_.ranges,
          .units = units_,
          .readout = true,
          .bands = bands_,
          .pass = byDistance() ? &pass_ : nullptr,
          .notice = noPass ? kNoLaunchText : nullptr};
}

void LogGraphDisplay::paint(Canvas& canvas) {
  paintLogGraph(canvas, series_, view_, picture(), kLogGraphArea);
}

void LogGraphDisplay::followSelection(long line) {
  // Lines outside the log are ignored and not clamped; callers that want the nearest line must
  // clamp first, as onKey does.
  if (line < 0 || line >= view_.lineCount()) return;
  view_.setCursor(line);
  keepState();
  syncControls();
}

// Turns a pixel column into a line and puts the cursor there. On the distance axis the column
// becomes feet, and the pass gives the line at that distance; otherwise the view maps the offset
// from the plot's left edge over the plot's width. Unlike followSelection it neither keeps the
// state nor updates the controls.
std::optional<long> LogGraphDisplay::pick(int x) {
  const Rect plot = logGraphPlotArea(kLogGraphArea, state_.channels.size());
  if (view_.lineCount() == 0) return std::nullopt;
  const long line = byDistance()
                        ? pass_.lineAt(logGraphFeetAt(x, logGraphDistanceSpan(picture()), plot))
                        : view_.lineAt(x - plot.left, plot.right - plot.left);
  view_.setCursor(line);
  return line;
}

void LogGraphDisplay::pan(long lines) {
  view_.pan(lines);
  keepState();
  syncControls();
}

// Returns the line picked by a press or a drag, and nothing for zooming, panning or a press
// outside the plot. A drag must begin inside the plot but may go on outside it.
std::optional<long> LogGraphDisplay::onMouse(const MouseEvent& mouse) {
  const Rect plot = logGraphPlotArea(kLogGraphArea, state_.channels.size());
  const bool inPlot =
      mouse.x >= plot.left && mouse.x < plot.right && mouse.y >= plot.top && mouse.y < plot.bottom;
  switch (mouse.kind) {
    case MouseEventKind::LeftDown:
      if (!inPlot) return std::nullopt;
      dragging_ = true;
      return pick(mouse.x);
    case MouseEventKind::Move:
      // A move without the button down ends the drag, which covers a release that was not reported
      // here.
      if (!dragging_ || !mouse.leftButton) {
        dragging_ = false;
        return std::nullopt;
      }
      return pick(mouse.x);
    case MouseEventKind::LeftUp:
    case MouseEventKind::Leave:
      dragging_ = false;
      return std::nullopt;
    case MouseEventKind::Wheel:
      if (byDistance()) return std::nullopt;  // the pass is shown whole
      if (mouse.shift) {
        // Turning the wheel up goes to earlier lines. With 400 lines in view a step is 50; below 8
        // lines the division gives 0, so the step is held at 1.
        pan((mouse.wheelDelta > 0 ? -1 : 1) * std::max(1L, view_.span() / kBarArrowDivisor));
      } else {
        // The two factors are reciprocals, so a step in and a step out cancel unless the view
        // meets a limit.
        view_.zoom(mouse.wheelDelta > 0 ? kLogGraphZoomStep : 1 / kLogGraphZoomStep);
        keepState();
        syncControls();
      }
      return std::nullopt;
    case MouseEventKind::LeftDoubleClick:
      return std::nullopt;
  }
  return std::nullopt;
}

// Cursor keys leave the switch with a new line, which is clamped, followed and returned. Zoom keys
// return nothing, as they choose no line.
std::optional<long> LogGraphDisplay::onKey(const KeyEvent& key) {
  if (key.kind != KeyEventKind::KeyDown || view_.lineCount() == 0) return std::nullopt;
  if (byDistance()) return onDistanceKey(key);
  long line = view_.cursor();
  switch (key.key) {
    case Key::Left:
      line -= 1;
      break;
    case Key::Right:
      line += 1;
      break;
    case Key::PageUp:
      line -= std::max(1L, view_.span() / kBarArrowDivisor);
      break;
    case Key::PageDown:
      line += std::max(1L, view_.span() / kBarArrowDivisor);
      break;
    case Key::Home:
      line = 0;
      break;
    case Key::End:
      line = view_.lineCount() - 1;
      break;
    case Key::Up:
      view_.zoom(kLogGraphZoomStep);
      keepState();
      syncControls();
      return std::nullopt;
    case Key::Down:
      view_.zoom(1 / kLogGraphZoomStep);
      keepState();
      syncControls();
      return std::nullopt;
    default:
      return std::nullopt;
  }
  line = std::clamp(line, 0L, view_.lineCount() - 1);
  followSelection(line);
  return line;
}

// On the distance axis the cursor steps through the pass: Home is the launch, End where the
// timing stops; a cursor outside the pass comes in at its nearer end.
std::optional<long> LogGraphDisplay::onDistanceKey(const KeyEvent& key) {
  const long page = std::max(1L, static_cast<long>(pass_.feet.size()) / kBarArrowDivisor);
  long line = std::clamp(view_.cursor(), pass_.launch, pass_.lastLine());
  const bool inside = pass_.holds(view_.cursor());
  switch (key.key) {
    case Key::Left:
      line -= inside ? 1 : 0;
      break;
    case Key::Right:
      line += inside ? 1 : 0;
      break;
    case Key::PageUp:
      line -= page;
      break;
    case Key::PageDown:
      line += page;
      break;
    case Key::Home:
      line = pass_.launch;
      break;
    case Key::End:
      line = pass_.lastLine();
      break;
    default:
      return std::nullopt;
  }
  line = std::clamp(line, pass_.launch, pass_.lastLine());
  followSelection(line);
  return line;
}

// The series, pass and name are set first because alignOverlay reads them. The previous overlay is
// gone even if the new one cannot be aligned; false then means that no overlay is left.
bool LogGraphDisplay::setOverlay(LogGraphSeries series, const std::string& name) {
  overlaySeries_ = std::make_unique<LogGraphSeries>(std::move(series));
  overlayPass_ = logGraphPass(*overlaySeries_);
  overlayName_ = name;
  const bool aligned = alignOverlay();
  // overlay_ may still point at the series just replaced, so a failed alignment has to empty it.
  if (!aligned) clearOverlay();
  syncControls();
  return aligned;
}

// Writes overlay_ only once a shift is found, so after a failure the earlier placement still
// stands and the caller decides whether to keep it.
bool LogGraphDisplay::alignOverlay() {
  if (!overlaySeries_) return false;
  const std::optional<long> shift = overlayShift(series_, *overlaySeries_, state_.align);
  if (!shift) return false;
  // Holds plain pointers to the series and pass owned by this display, so it must be refilled or
  // emptied whenever the series is replaced.
  overlay_ = {overlaySeries_.get(), *shift,
              overlayName_ + " at its " + overlayAlignmentName(state_.align), &overlayPass_,
              overlayName_};
  return true;
}

void LogGraphDisplay::clearOverlay() {
  overlaySeries_.reset();
  overlayPass_ = {};
  overlay_ = {};
  syncControls();
}

std::vector<LogGraphChannel> LogGraphDisplay::chosenChannels() const {
  // The choices are read in order; "(none)" leaves a slot out.
  std::vector<LogGraphChannel> chosen;
  for (const auto& choice : choices_) {
    const int item = choice ? choice->selection() : 0;
    // Takes off the offset of the "(none)" item: item 1 is entry 0 of the table. A missing choice
    // or no selection adds nothing.
    if (item > 0) chosen.push_back(kLogGraphChannels[static_cast<size_t>(item - 1)].channel);
  }
  return chosen;
}

// Returns true for the clicks the window has to act on, choosing an overlay log or cancelling its
// read. What is handled here, or not recognised, returns false.
bool LogGraphDisplay::onNotification(const ControlNotification& n) {
  if (n.id == kLogGraphOverlayId && n.code == Notification::Clicked) return true;
  if (n.id == kLogGraphClearId && n.code == Notification::Clicked) {
    // While a read runs the button is its Cancel, which the window acts on.
    if (overlayReading_) return true;
    clearOverlay();
    return false;
  }
  if (n.id == kLogGraphAlignId && n.code == Notification::SelectionChanged && align_) {
    const int item = align_->selection();
    // The reverse of the mapping in syncControls: item 3 is mark 2, and no selection counts as the
    // start.
    state_.align = item <= 0   ? OverlayAlignment{OverlayAlign::Start, 1}
                   : item == 1 ? OverlayAlignment{OverlayAlign::Launch, 1}
                               : OverlayAlignment{OverlayAlign::Mark, item - 1};
    // An alignment this pair of logs cannot take leaves the overlay where it was.
    if (hasOverlay() && !alignOverlay()) overlay_.label = overlayName_ + " (cannot align there)";
    return false;
  }
  if (n.id >= kLogGraphChoiceId && n.id < kLogGraphChoiceId + kMaxLogGraphChannels &&
      n.code == Notification::SelectionChanged) {
    // The list closes up over empty slots: channels in the first and third choices are stored as
    // two in a row, and the next syncControls shows them in the first and second.
    state_.channels = chosenChannels();
    return false;
  }
  if (n.id != kLogGraphBarId || !bar_) return false;
  // This is the step of the bar's arrows, an eighth of the view; the bar's page codes move by the
  // whole span.
  const long page = std::max(1L, view_.span() / kBarArrowDivisor);
  switch (n.scroll) {
    case ScrollCode::LineUp:
      pan(-page);
      break;
    case ScrollCode::LineDown:
      pan(page);
      break;
    case ScrollCode::PageUp:
      pan(-view_.span());
      break;
    case ScrollCode::PageDown:
      pan(view_.span());
      break;
    case ScrollCode::ThumbTrack:
    case ScrollCode::ThumbPosition:
      // The bar reports an absolute line while pan takes a distance: with the view at 300 and the
      // thumb at 450 it pans by 150.
      pan(bar_->trackPosition() - view_.first());
      break;
    case ScrollCode::Top:
      pan(-view_.lineCount());
      // No first line is further away than the line count, so this reaches the start, provided the
      // view stops at its ends; Bottom relies on the same.
      break;
    case ScrollCode::Bottom:
      pan(view_.lineCount());
      break;
    case ScrollCode::None:
      break;
  }
  return false;
}

}  // namespace arv
