// The trip display on a recording surface, fed through the trip module as the frame dispatch
// feeds it, with a control factory that records the buttons it makes, and a reader that tells
// which digit picture the texts at a cell show.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "displays/stats_modules.h"
#include "displays/trip/trip_display.h"
#include "displays/trip/trip_layout.h"
#include "panel_rig.h"
#include "support/dispatch_payloads.h"
#include "support/fake_controls.h"
#include "support/recording_canvas.h"

// A namespace of its own: these plain helper names must not meet other display tests' helpers.
namespace arv::test::trip {

using test::ButtonFactory;
using test::FakeButton;

// The digit picture whose lines were last drawn at the cell with its top-left corner at (x, y):
// 0..9, kBlank for the blank cell, kPoint for the decimal point, kNone when nothing (or
// something else) was drawn there.
constexpr int kBlank = 10;
constexpr int kPoint = 11;
constexpr int kNone = -1;

inline bool glyphIsAt(const RecordingCanvas& c, const Glyph& glyph, int x, int y) {
  for (int i = 0; i < glyph.lines; ++i) {
    const auto text = c.textAt(x, y + i * kGlyphLinePitch);
    if (!text || text->text != glyph.line(i)) return false;
  }
  return true;
}

inline int digitAt(const RecordingCanvas& c, bool big, int x, int y) {
  const auto& glyphs = big ? BigDigitGlyphs : SmallDigitGlyphs;
  for (int d = 0; d < 10; ++d) {
    if (glyphIsAt(c, glyphs[static_cast<size_t>(d)], x, y)) return d;
  }
  if (glyphIsAt(c, big ? kBigBlankGlyph : kSmallBlankGlyph, x, y)) return kBlank;
  if (glyphIsAt(c, big ? kBigPointGlyph : kSmallPointGlyph, x, y)) return kPoint;
  return kNone;
}

// The cells of a number display read left to right, the point in its place: e.g. {kBlank, 1, 0,
// kPoint, 0} for 10.0 on the distance.
inline std::vector<int> cellsOf(const RecordingCanvas& c, const NumberLayout& layout) {
  std::vector<int> cells;
  for (int i = 0; i < layout.digits; ++i) {
    if (layout.pointAfter > 0 && i == layout.pointAfter) {
      cells.push_back(digitAt(c, layout.big, layout.pointX, layout.y));
    }
    cells.push_back(digitAt(c, layout.big, layout.digitX[static_cast<size_t>(i)], layout.y));
  }
  return cells;
}

class TripDisplayTest : public ::testing::Test, protected PanelRig {
 protected:
  TripDisplayTest() {
    settings.frameSkipCount = 0;  // every frame after the warm-up redraws
    state.displayMode = DisplayMode::Trip;
    state.engineRunning = true;
    module.setLiveRedraw([this] { display.liveRedraw(); });
  }

  // The shell's paint of the display, on a window already erased to PanelGrey.
  void paint() {
    surface.withCanvas([this](Canvas& c) { display.paint(c); });
  }

  // Sets the trip's totals and constants as a saved trip would bring them.
  void setTotals(double vss, int pulsesPerMile, double pw, int flowConstant) {
    std::lock_guard<std::mutex> lock(trip.mutex);
    trip.totalVss = vss;
    trip.bfrVssPpm = pulsesPerMile;
    trip.totalPw = pw;
    trip.bfrFlwCnst = flowConstant;
  }

  // A steady 4-cylinder frame at code level 0 (2002 pulses per mile), flow constant 100.
  static Payload frame(int rpm = 2400) {
    return Payload().running().cylinders(4).rpm(rpm).injector(100).flowConstant(100);
  }

  // The frames of the warm-up, after which every frame given to feed redraws.
  void warmUp(const Payload& p) {
    for (int i = 0; i < kTripWarmUpFrames; ++i) module.frame(p.data(), true);
  }
  void feed(const Payload& p) { module.frame(p.data(), true); }

  TripComputer trip{settings};
  TripModule module{trip, state, settings, channels};
  TripDisplay display{surface, trip, settings, channels, panel};
};

}  // namespace arv::test::trip
