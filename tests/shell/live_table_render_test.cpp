// The VE learn and spark knock displays rendered through the Qt canvas: after the highlight has
// moved about the table, live redraw by live redraw, and values have changed under it, the table
// looks exactly as a fresh paint of the same state.
#include <gtest/gtest.h>

#include <QImage>
#include <utility>
#include <vector>

#include "decoding/adc_channels.h"
#include "displays/knock/knock_display.h"
#include "displays/status_panel/panel_colours.h"
#include "displays/status_panel/panel_log_state.h"
#include "displays/ve_learn/ve_learn_display.h"
#include "platform/image_probe.h"
#include "platform/qt/surface_widget.h"

namespace arv {
namespace {

// A display with everything it draws with, on a window of its own.
struct Window {
  void paint(DisplayScreen& display) {
    surface.withCanvas([&](Canvas& c) { display.paint(c); });
  }

  Settings panelSettings;
  ProgramState panelState;
  PanelLogState log;
  SurfaceWidget surface{580, kPanelGrey};
  StatusPanel panel{surface, panelSettings, panelState, log};
};

struct VeWindow : Window {
  VeWindow(VeLearnState& ve, const Settings& settings, const ProgramState& state)
      : display(surface, ve, settings, state, panel) {}
  void paint() { Window::paint(display); }
  VeLearnDisplay display;
};

struct KnockWindow : Window {
  KnockWindow(KnockMap& map, const ProgramState& state) : display(surface, map, state, panel) {}
  void paint() { Window::paint(display); }
  KnockDisplay display;
};

// The first pixel of the table's area (the frame and everything right of it) that differs.
std::optional<Point> firstDifference(const QImage& a, const QImage& b) {
  for (int y = 20; y < 560; ++y) {
    for (int x = 148; x < a.width(); ++x) {
      if (pixelAt(a, x, y) != pixelAt(b, x, y)) return Point{x, y};
    }
  }
  return std::nullopt;
}

class VeLearnRender : public ::testing::Test {
 protected:
  VeLearnRender() {
    settings.frameSkipCount = 0;
    state.displayMode = DisplayMode::VeLearn;
    for (int i = 1; i <= 32; ++i) {
      for (int j = 1; j <= 14; ++j) ve.originalVe[i][j] = static_cast<uint32_t>(60 + i + 4 * j);
    }
    clearVeLearn(ve);
  }

  // Moves the highlight to each (fine row, fine column) with a live redraw, then compares the
  // table with a fresh paint of the final state on a window of its own.
  void expectSameAsFreshPaintAfter(const std::vector<std::pair<int, int>>& moves, bool stopAtEnd) {
    VeWindow live(ve, settings, state);
    ve.engineRunning = true;
    state.engineRunning = true;
    live.paint();
    bool accepted = false;
    for (const auto& [row, column] : moves) {
      ve.fineRow = row;
      ve.fineColumn = column;
      ve.sampleAccepted = accepted = !accepted;
      live.display.liveRedraw();
    }
    if (stopAtEnd) {
      ve.engineRunning = false;
      live.display.liveRedraw();
    }
    VeWindow fresh(ve, settings, state);
    fresh.paint();
    const std::optional<Point> at =
        firstDifference(live.surface.snapshot(), fresh.surface.snapshot());
    EXPECT_FALSE(at) << "first differing pixel at " << at->x << ", " << at->y;
  }

  Settings settings;
  ProgramState state;
  ChannelState channels;
  VeLearnState ve{settings};
};

// Up the 100 kPa column, as in a full-throttle pull, zigzagging with the 90 kPa one, then back
// into the table.
TEST_F(VeLearnRender, aHighlightMovedUpTheTopMapColumnLeavesNoTrace) {
  std::vector<std::pair<int, int>> moves;
  for (int row = 30; row <= 130; row += 4) moves.emplace_back(row, 80);  // 100 kPa
  expectSameAsFreshPaintAfter(moves, false);
  for (int row = 30; row <= 130; row += 4) moves.emplace_back(row, row % 8 == 0 ? 70 : 80);
  moves.emplace_back(102, 42);
  expectSameAsFreshPaintAfter(moves, false);
}

TEST_F(VeLearnRender, aHighlightMovedAboutTheTableAndThenDroppedLeavesNoTrace) {
  std::vector<std::pair<int, int>> moves;
  for (int step = 0; step < 40; ++step) moves.emplace_back((step * 37) % 150, (step * 23) % 81);
  expectSameAsFreshPaintAfter(moves, false);
  expectSameAsFreshPaintAfter(moves, true);
}

class KnockRender : public ::testing::Test {
 protected:
  KnockRender() {
    state.displayMode = DisplayMode::Knock;
    state.engineRunning = true;
    map.engineRunning = true;
    map.standard.average.rows = 21;
    map.standard.average.columns = 12;
  }

  std::atomic<uint16_t> knockTotal{0};
  KnockMap map{knockTotal};
  ProgramState state;
};

// The cell moves about the standard table while values appear under it and elsewhere.
TEST_F(KnockRender, aMovingCellAndChangingValuesLeaveNoTrace) {
  KnockWindow live(map, state);
  live.paint();
  for (int step = 0; step < 40; ++step) {
    map.standardCell = {1 + (step * 7) % 21, 1 + (step * 5) % 12};
    map.inBoost = step % 3 == 0;
    map.standard.average.cell[map.standardCell.row][map.standardCell.column] =
        static_cast<uint32_t>(150 + 100 * step);
    if (step % 4 == 0) map.standard.average.cell[1 + step % 21][1 + step % 12] = 350;
    map.engineSpeed = 800 + 50 * step;
    live.display.redrawLive();
  }
  KnockWindow fresh(map, state);
  fresh.paint();
  const std::optional<Point> at =
      firstDifference(live.surface.snapshot(), fresh.surface.snapshot());
  EXPECT_FALSE(at) << "first differing pixel at " << at->x << ", " << at->y;
}

}  // namespace
}  // namespace arv
