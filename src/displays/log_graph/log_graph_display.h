// The "Log Graph" window's contents: six channel choices across the top, the graph of the
// analysis file's lines with the cursor on the analysis display's selected line, and a scroll
// bar that pans; an overlay log's choices beside them. Clicks and drags in the graph pick the line
// under the pointer; the wheel zooms around the cursor and pans with Shift held. The desktop
// program makes the window, forwards its paint, input and notifications here, and acts on the line
// this display picks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/line_store.h"
#include "analysis/log_graph/log_graph_overlay.h"
#include "analysis/log_graph/log_graph_painter.h"
#include "analysis/log_graph/log_graph_series.h"
#include "analysis/log_graph/log_graph_state_file.h"
#include "analysis/log_graph/log_graph_view.h"
#include "platform/controls.h"
#include "platform/input.h"

namespace arv {

constexpr const char* kLogGraphTitle = "Log Graph";
constexpr int kLogGraphWidth = 800;
constexpr int kLogGraphHeight = 420;
constexpr int kLogGraphChoiceTop = 4;
constexpr int kLogGraphChoiceWidth = 84;
constexpr int kLogGraphTop = 32;  // the graph's area: below the choices, above the scroll bar
constexpr int kLogGraphBarHeight = 18;
constexpr Rect kLogGraphArea{0, kLogGraphTop, kLogGraphWidth, kLogGraphHeight - kLogGraphBarHeight};
constexpr int kLogGraphChoiceId = 701;  // 701 … 706
constexpr int kLogGraphBarId = 710;
constexpr int kLogGraphAlignId = 720;
constexpr int kLogGraphOverlayId = 721;
constexpr int kLogGraphClearId = 722;
constexpr const char* kOverlayLogText = "Overlay Log...";
constexpr const char* kClearOverlayText = "Clear";
constexpr const char* kCancelOverlayText = "Cancel";
// The alignment choices: at the start, at the launch, at marks 1 … kAlignMarks.
constexpr int kAlignMarks = 9;
constexpr const char* kNoChannelText = "(none)";
// Said in the legend when the distance axis was chosen for a log that has no pass.
constexpr const char* kNoLaunchText = "No launch in this log: plotted against time";
// A wheel notch zooms by this much; the scroll bar's arrows pan by an eighth of the view.
constexpr double kLogGraphZoomStep = 0.8;

class LogGraphDisplay {
 public:
  // state: the channels, zoom and position kept between runs; it must outlive the display.
  explicit LogGraphDisplay(LogGraphState& state) : state_(state) {}

  // Takes a newly built analysis file (knockCounts: the knock counter of each line's frame) and
  // shows it at the kept zoom; UI thread.
  void load(LineStore& lines, const std::vector<uint16_t>& knockCounts);
  void clear();
  long lineCount() const { return series_.lineCount(); }

  void createControls(ControlFactory& factory);
  void destroyControls();
  void paint(Canvas& canvas);

  // The analysis display's selection moved: the cursor follows (the view scrolls to it).
  void followSelection(long line);

  // Each returns the line the user picked, when the input picked one.
  std::optional<long> onMouse(const MouseEvent& mouse);
  std::optional<long> onKey(const KeyEvent& key);
  // True when the user asked for an overlay log (the window asks for the file) or, while one is
  // read, to cancel the read.
  bool onNotification(const ControlNotification& notification);

  // A second log over the first, aligned as the kept choice says; false (and no overlay) when
  // either log lacks the mark or launch to align at. name: the log's file name for the legend.
  bool setOverlay(LogGraphSeries series, const std::string& name);
  void clearOverlay();
  bool hasOverlay() const { return overlaySeries_ != nullptr; }
  const LogGraphOverlay& overlay() const { return overlay_; }
  void setUnits(LogGraphUnits units) { units_ = units; }
  // The stretches of lines to shade, such as where a find condition holds; none by default.
  void setBands(std::vector<LogGraphBand> bands) { bands_ = std::move(bands); }
  const std::vector<LogGraphBand>& bands() const { return bands_; }

  // The x axis: the time (the default) or the distance of the log's first pass from its launch,
  // which only a log whose car moves off from standstill has. The choice is kept; a log without
  // a pass is drawn against time, and the legend says why.
  void setAxis(LogGraphAxis axis);
  LogGraphAxis axis() const { return state_.axis; }
  bool distanceAvailable() const { return pass_.usable(); }
  bool byDistance() const { return state_.axis == LogGraphAxis::Distance && pass_.usable(); }
  const LogGraphPass& pass() const { return pass_; }

  // The user's fixed scales, in place of those chosen from the data.
  void setRanges(std::vector<LogGraphFixedRange> ranges) { state_.ranges = std::move(ranges); }
  const std::vector<LogGraphFixedRange>& ranges() const { return state_.ranges; }

  // While an overlay log is read: the overlay button is off and Clear cancels the read.
  void setOverlayReading(bool reading);
  bool overlayReading() const { return overlayReading_; }

  const LogGraphView& view() const { return view_; }
  const LogGraphSeries& series() const { return series_; }
  const std::vector<LogGraphChannel>& channels() const { return state_.channels; }
  void setChannels(const std::vector<LogGraphChannel>& channels);

 private:
  bool alignOverlay();
  LogGraphPicture picture() const;
  std::optional<long> onDistanceKey(const KeyEvent& key);
  // The channels the choice controls name, in their order.
  std::vector<LogGraphChannel> chosenChannels() const;
  void keepState();
  void syncControls();
  void pan(long lines);
  std::optional<long> pick(int x);

  LogGraphState& state_;
  LogGraphSeries series_;
  LogGraphPass pass_;
  LogGraphPass overlayPass_;
  bool overlayReading_ = false;
  LogGraphView view_;
  bool dragging_ = false;
  LogGraphUnits units_;
  std::vector<LogGraphBand> bands_;
  std::unique_ptr<LogGraphSeries> overlaySeries_;  // held apart so that overlay_ can point at it
  std::string overlayName_;
  LogGraphOverlay overlay_;
  std::unique_ptr<ListControl> align_;
  std::unique_ptr<ButtonControl> overlayButton_;
  std::unique_ptr<ButtonControl> clearButton_;
  std::array<std::unique_ptr<ListControl>, kMaxLogGraphChannels> choices_;
  std::unique_ptr<ScrollBarControl> bar_;
};

}  // namespace arv
