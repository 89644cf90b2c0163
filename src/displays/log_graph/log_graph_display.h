// The "Log Graph" window's contents: six channel choices across the top, the graph of the
// analysis file's lines with the cursor on the analysis display's selected line, and a scroll
// bar that pans. Clicks and drags in the graph pick the line under the pointer; the wheel zooms
// around the cursor and pans with Shift held. The desktop program makes the window, forwards its
// paint, input and notifications here, and acts on the line this display picks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/line_store.h"
#include "analysis/log_graph/graph_series.h"
#include "analysis/log_graph/graph_state_file.h"
#include "analysis/log_graph/graph_view.h"
#include "platform/controls.h"
#include "platform/input.h"

namespace arv {

constexpr const char* kLogGraphTitle = "Log Graph";
constexpr int kLogGraphWidth = 800;
constexpr int kLogGraphHeight = 420;
constexpr int kLogGraphChoiceTop = 4;
constexpr int kLogGraphChoiceWidth = 128;
constexpr int kLogGraphTop = 32;  // the graph's area: below the choices, above the scroll bar
constexpr int kLogGraphBarHeight = 18;
constexpr Rect kLogGraphArea{0, kLogGraphTop, kLogGraphWidth, kLogGraphHeight - kLogGraphBarHeight};
constexpr int kLogGraphChoiceId = 701;  // 701 … 706
constexpr int kLogGraphBarId = 710;
constexpr const char* kNoChannelText = "(none)";
// A wheel notch zooms by this much; the scroll bar's arrows pan by an eighth of the view.
constexpr double kLogGraphZoomStep = 0.8;

class LogGraphDisplay {
 public:
  // state: the channels, zoom and position kept between runs; it must outlive the display.
  explicit LogGraphDisplay(GraphState& state) : state_(state) {}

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
  void onNotification(const ControlNotification& notification);

  const GraphView& view() const { return view_; }
  const GraphSeries& series() const { return series_; }
  const std::vector<GraphChannel>& channels() const { return state_.channels; }
  void setChannels(const std::vector<GraphChannel>& channels);

 private:
  void keepState();
  void syncControls();
  void pan(long lines);
  std::optional<long> pick(int x);

  GraphState& state_;
  GraphSeries series_;
  GraphView view_;
  bool dragging_ = false;
  std::array<std::unique_ptr<ListControl>, kMaxGraphChannels> choices_;
  std::unique_ptr<ScrollBarControl> bar_;
};

}  // namespace arv
