// The log graph window's rules without a window: the cursor follows the analysis selection and
// picks lines under the pointer, the wheel zooms around the cursor and pans with Shift, keys move
// the cursor, and the zoom is kept for the next log; on the distance axis clicks and keys keep to
// the pass, and a log without one is drawn against time with a word why.
#include "displays/log_graph/log_graph_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis_line_format.h"
#include "analysis/log_graph/log_graph_painter.h"
#include "support/analysis_log_fixture.h"
#include "support/recording_canvas.h"

namespace arv {
namespace {

MemoryLineStore idleLines(long count) {
  std::string bytes;
  for (long i = 0; i < count; ++i) {
    const DataFrame p = analysis_test::idlePayload(static_cast<int>(i / 17));
    const AnalysisLine line =
        formatAnalysisLine(p.data(), decodeEngineValues(p.data(), {}), LineFlag::Plain, 0);
    bytes.append(line.data(), line.size());
  }
  return MemoryLineStore(bytes);
}

MemoryLineStore passLines(long count, int standing) {
  std::string bytes;
  for (long i = 0; i < count; ++i) {
    const DataFrame p = analysis_test::passPayload(static_cast<int>(i), standing);
    const AnalysisLine line =
        formatAnalysisLine(p.data(), decodeEngineValues(p.data(), {}), LineFlag::Plain, 0);
    bytes.append(line.data(), line.size());
  }
  return MemoryLineStore(bytes);
}

class LogGraphDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryLineStore lines = idleLines(6000);
    display.load(lines, {});
  }
  static MouseEvent mouse(MouseEventKind kind, int x, bool held = false, int wheel = 0,
                          bool shift = false) {
    const Rect plot = logGraphPlotArea(kLogGraphArea, kMaxLogGraphChannels);
    return {kind, x, (plot.top + plot.bottom) / 2, wheel, held, shift};
  }
  static KeyEvent key(Key k, KeyEventKind kind = KeyEventKind::KeyDown) { return {kind, k, 0}; }
  int plotLeft() const { return logGraphPlotArea(kLogGraphArea, kMaxLogGraphChannels).left; }
  int plotWidth() const {
    const Rect plot = logGraphPlotArea(kLogGraphArea, kMaxLogGraphChannels);
    return plot.right - plot.left;
  }

  LogGraphState state;
  LogGraphDisplay display{state};
};

TEST_F(LogGraphDisplayTest, clickAndDragPickTheLineUnderThePointer) {
  const std::optional<long> picked =
      display.onMouse(mouse(MouseEventKind::LeftDown, plotLeft() + plotWidth() / 2));
  ASSERT_TRUE(picked.has_value());
  EXPECT_NEAR(*picked, 3000, 6000 / plotWidth() + 1);
  EXPECT_EQ(display.view().cursor(), *picked);
  const std::optional<long> dragged =
      display.onMouse(mouse(MouseEventKind::Move, plotLeft() + plotWidth() / 4, true));
  ASSERT_TRUE(dragged.has_value());
  EXPECT_NEAR(*dragged, 1500, 6000 / plotWidth() + 1);
  display.onMouse(mouse(MouseEventKind::LeftUp, plotLeft() + plotWidth() / 4));
  // Moving without the button, or pressing outside the plot, picks nothing.
  EXPECT_FALSE(display.onMouse(mouse(MouseEventKind::Move, plotLeft() + 10)).has_value());
  EXPECT_FALSE(display.onMouse({MouseEventKind::LeftDown, 100, 5, 0, false}).has_value());
}

TEST_F(LogGraphDisplayTest, wheelZoomsAroundTheCursorAndPansWithShift) {
  display.followSelection(4500);
  const int column = display.view().columnOf(4500, plotWidth());
  for (int i = 0; i < 5; ++i) display.onMouse(mouse(MouseEventKind::Wheel, 300, false, 120));
  EXPECT_LT(display.view().span(), 6000 / 2);
  EXPECT_NEAR(display.view().columnOf(4500, plotWidth()), column, 2);
  EXPECT_EQ(state.span, display.view().span());  // kept for the next log

  // Shift is the wheel event's own: a Shift key seen earlier (and perhaps released over another
  // window) changes nothing.
  const long first = display.view().first();
  const long zoomed = display.view().span();
  display.onMouse(mouse(MouseEventKind::Wheel, 300, false, -120, true));
  EXPECT_GT(display.view().first(), first);
  EXPECT_EQ(display.view().span(), zoomed);
  EXPECT_EQ(display.view().cursor(), 4500);  // panning leaves the cursor on its line
  display.onKey(key(Key::Shift));
  display.onMouse(mouse(MouseEventKind::Wheel, 300, false, -120));
  EXPECT_GT(display.view().span(), zoomed);

  // Zoomed out to the whole log again, nothing is kept: the next log opens whole.
  for (int i = 0; i < 20; ++i) display.onMouse(mouse(MouseEventKind::Wheel, 300, false, -120));
  EXPECT_EQ(display.view().span(), 6000);
  EXPECT_EQ(state.span, 0);
}

TEST_F(LogGraphDisplayTest, keysMoveTheCursorAndTheSelectionScrollsTheView) {
  for (int i = 0; i < 12; ++i) display.onKey(key(Key::Up));  // zoom in
  const long span = display.view().span();
  ASSERT_LT(span, 1000);
  EXPECT_EQ(display.onKey(key(Key::End)), 5999);
  EXPECT_EQ(display.view().first() + span, 6000);
  EXPECT_EQ(display.onKey(key(Key::Left)), 5998);
  EXPECT_EQ(display.onKey(key(Key::Home)), 0);
  EXPECT_EQ(display.view().first(), 0);
  display.followSelection(3000);
  EXPECT_LE(display.view().first(), 3000);
  EXPECT_GT(display.view().first() + span, 3000);
  EXPECT_EQ(display.view().span(), span);
  // A line outside the file is not followed.
  display.followSelection(7000);
  EXPECT_EQ(display.view().cursor(), 3000);
}

TEST_F(LogGraphDisplayTest, theKeptZoomAppliesToTheNextLog) {
  state.span = 400;
  state.first = 1000;
  MemoryLineStore lines = idleLines(3000);
  display.load(lines, {});
  EXPECT_EQ(display.view().span(), 400);
  EXPECT_EQ(display.view().first(), 1000);
  // A kept place past the end of a shorter log is held inside it.
  MemoryLineStore shorter = idleLines(1200);
  display.load(shorter, {});
  EXPECT_EQ(display.view().first() + display.view().span(), 1200);
}

TEST_F(LogGraphDisplayTest, onTheDistanceAxisClicksAndKeysKeepToThePass) {
  MemoryLineStore lines = passLines(1200, 150);
  display.load(lines, {});
  ASSERT_TRUE(display.distanceAvailable());
  EXPECT_FALSE(display.byDistance());  // time until chosen
  display.setAxis(LogGraphAxis::Distance);
  ASSERT_TRUE(display.byDistance());
  EXPECT_EQ(state.axis, LogGraphAxis::Distance);
  const LogGraphPass& pass = display.pass();
  // The plot's left edge is the launch line, its right edge the line past the quarter mile.
  EXPECT_EQ(display.onMouse(mouse(MouseEventKind::LeftDown, plotLeft() + 1)), pass.launch);
  EXPECT_EQ(display.onMouse(mouse(MouseEventKind::Move, plotLeft() + plotWidth() - 2, true)),
            pass.lastLine());
  display.onMouse(mouse(MouseEventKind::LeftUp, 0));
  // A click halfway picks the line nearest half the span's distance.
  const Rect plot = logGraphPlotArea(kLogGraphArea, kMaxLogGraphChannels);
  const int half = plotLeft() + plotWidth() / 2;
  const std::optional<long> middle = display.onMouse(mouse(MouseEventKind::LeftDown, half));
  ASSERT_TRUE(middle.has_value());
  EXPECT_EQ(*middle, pass.lineAt(logGraphFeetAt(half, pass.length(), plot)));
  display.onMouse(mouse(MouseEventKind::LeftUp, half));
  // The wheel neither zooms nor pans the pass shown whole.
  const long span = display.view().span();
  display.onMouse(mouse(MouseEventKind::Wheel, half, false, 120));
  display.onKey(key(Key::Up));
  EXPECT_EQ(display.view().span(), span);
  EXPECT_EQ(display.onKey(key(Key::Home)), pass.launch);
  EXPECT_EQ(display.onKey(key(Key::Left)), pass.launch);
  EXPECT_EQ(display.onKey(key(Key::Right)), pass.launch + 1);
  EXPECT_EQ(display.onKey(key(Key::End)), pass.lastLine());
  EXPECT_EQ(display.onKey(key(Key::Right)), pass.lastLine());
  // A cursor before the launch comes in at the launch with the first step.
  display.followSelection(10);
  EXPECT_EQ(display.onKey(key(Key::Right)), pass.launch);

  // An overlay aligned at the start is still laid out from its own launch, and named so.
  MemoryLineStore later = passLines(1400, 500);
  ASSERT_TRUE(display.setOverlay(LogGraphSeries::fromLines(later), "b.dat"));
  test::RecordingCanvas canvas(kLogGraphWidth, kLogGraphHeight);
  display.paint(canvas);
  bool named = false;
  for (const test::TextRecord& t : canvas.texts()) {
    named |= t.text.find("Lighter: b.dat from its launch") != std::string::npos;
  }
  EXPECT_TRUE(named);
}

TEST_F(LogGraphDisplayTest, aLogWithoutALaunchIsDrawnAgainstTimeAndTheLegendSaysWhy) {
  display.setAxis(LogGraphAxis::Distance);
  EXPECT_FALSE(display.distanceAvailable());  // the idle log never moves
  EXPECT_FALSE(display.byDistance());
  test::RecordingCanvas canvas(kLogGraphWidth, kLogGraphHeight);
  display.paint(canvas);
  bool said = false;
  for (const test::TextRecord& t : canvas.texts()) {
    said |= t.text.find(kNoLaunchText) != std::string::npos;
    EXPECT_EQ(t.text.find(" ft"), std::string::npos) << t.text;
  }
  EXPECT_TRUE(said);
  display.onMouse(mouse(MouseEventKind::Wheel, 300, false, 120));
  EXPECT_LT(display.view().span(), 6000);  // and zooms as the time axis does
}

}  // namespace
}  // namespace arv
