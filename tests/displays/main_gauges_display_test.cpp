// The main gauge display as the frame dispatch and the shell drive it, drawn into a recording
// canvas: the update divider, needles and numbers, bar rows, the KNK bar, lamps, value texts,
// the boost rescale and the static layer.
#include <gtest/gtest.h>

#include <string>

#include "displays/main_gauges/gauge_palette.h"
#include "displays/main_gauges/main_gauge_display.h"
#include "displays/main_gauges/main_gauge_layers.h"
#include "support/dispatch_payloads.h"
#include "support/recording_canvas.h"

namespace arv {
namespace {

using test::Payload;
using test::RecordingCanvas;
using test::RecordingSurface;
using test::ShapeKind;

// Feeds payload bytes to MainGaugeDisplay::frame and calls its paint, then reads the outcome back
// as recorded texts, lines and fills or as single pixels. A frame draws on top of what the canvas
// already holds, so a test that expects the panel colour beside a bar repaints first, and one that
// counts drawing calls clears the records in between. Settings and program state are changed after
// the display is built, and the next frame or paint is expected to follow them.
constexpr int kBarTop = 340;
constexpr Rgb kWindowBackground{220, 220, 220};  // what the surface starts as

class MainGaugesDisplay : public ::testing::Test {
 protected:
  // With no frames skipped, one frame() call is enough to draw; otherwise the single-frame tests
  // could find an empty canvas.
  MainGaugesDisplay() { settings.frameSkipCount = 0; }

  RecordingCanvas& canvas() { return surface.canvas(); }
  // The shell's repaint: the background, then the display's paint.
  void repaint() {
    // The fill wipes every pixel, so whatever is seen afterwards was restored by paint itself.
    // Records are not cleared here.
    canvas().fillRect({0, 0, WindowSurface::kWidth, surface.surfaceHeight()}, kWindowBackground);
    canvas().resetState();
    display.paint(canvas());
  }
  // A missing text becomes a readable mismatch instead of access to an empty optional.
  std::string textAt(int x, int y) {
    auto t = canvas().textAt(x, y);
    return t ? t->text : std::string("<none>");
  }
  // The colour of a bar's interior row, in its middle column.
  Rgb barRow(int x, int row) { return canvas().pixel(x + 4, kBarTop + row); }

  // The display is built from references to the members above it, so it has to stay declared last.
  Settings settings;
  ProgramState program;
  ChannelState channels;
  RecordingSurface surface;
  MainGaugeDisplay display{surface, settings, program, channels};
};

TEST_F(MainGaugesDisplay, updateRateSetsHowManyFramesAreDrawn) {
  // The divider falls from 4 to 1: 12 / 4 = 3, 12 / 3 = 4, 12 / 2 = 6 and 12 / 1 = 12 drawings.
  const int drawnOf12[] = {3, 4, 6, 12};  // [UPDATERATE] 0..3
  for (int rate = 0; rate <= 3; ++rate) {
    // A new surface and display for each rate start both the drawing count and the divider afresh.
    RecordingSurface s;
    settings.frameSkipCount = frameSkipCount(rate);
    MainGaugeDisplay d(s, settings, program, channels);
    Payload p;
    for (int n = 0; n < 12; ++n) d.frame(p.data(), true);
    EXPECT_EQ(s.drawings(), drawnOf12[rate]) << "rate " << rate;
  }
}

TEST_F(MainGaugesDisplay, inactiveDisplayKeepsItsValuesButDrawsNothing) {
  Payload p;
  p.set(52, 60);
  for (int n = 0; n < 10; ++n) display.frame(p.data(), false);
  EXPECT_EQ(surface.drawings(), 0);
  repaint();  // a display switch paints what the frames brought
  EXPECT_EQ(textAt(speedNumberX(7), 248), "  60   ");
}

TEST_F(MainGaugesDisplay, needleIsErasedAtItsOldEndAndDrawnAtTheNew) {
  Payload p;
  p.set(52, 60);
  display.frame(p.data(), true);
  auto needles = canvas().linesWith(kNeedleColour, 3);
  // One needle per dial, the speedometer's first; later tests rely on this order when they index
  // [0] and [1].
  ASSERT_EQ(needles.size(), 2u);
  EXPECT_EQ(needles[0].from, kSpeedoCentre);
  // 60 of 120 is 60 / 120 * 270 + 45 = 180 degrees, straight up.
  EXPECT_EQ(needles[0].to, (Point{280, 146}));

  canvas().clearRecords();
  p.set(52, 0);
  display.frame(p.data(), true);
  // Erasing means drawing the old needle again in the panel colour at the same width of 3. It
  // needs the old end point, not the new one.
  auto erased = canvas().linesWith(kGaugePanel, 3);
  ASSERT_EQ(erased.size(), 1u) << "the tachometer's needle stayed and is left alone";
  EXPECT_EQ(erased[0].from, kSpeedoCentre);
  EXPECT_EQ(erased[0].to, (Point{280, 146}));
  EXPECT_EQ(canvas().linesWith(kNeedleColour, 3)[0].to, (Point{235, 254}));
}

TEST_F(MainGaugesDisplay, speedAboveTheRangePinsTheNeedleWhileTheNumberShowsIt) {
  settings.mphRange = 120;
  Payload p;
  p.set(52, 150).rpm(3250);
  display.frame(p.data(), true);
  // The angle stops at 315 degrees, the end of the scale, where 120 would also put the needle.
  EXPECT_EQ(canvas().linesWith(kNeedleColour, 3)[0].to, (Point{324, 254}));
  EXPECT_EQ(textAt(265, 248), " 150   ");
  EXPECT_EQ(textAt(498, 248), "  3250   ");
  EXPECT_EQ(canvas().linesWith(kNeedleColour, 3)[1].to, needleEnd(kTachoCentre, 3250, 7000));
}

TEST_F(MainGaugesDisplay, speedInKphIsShownAgainstTheSameFullScale) {
  settings.kphOrMph = 1;
  Payload p;
  p.set(52, 50);  // 80.47 km/h
  display.frame(p.data(), true);
  EXPECT_EQ(textAt(265, 248), "  80   ");
  // The full scale is not converted with the speed: 80 of 120 is 225 degrees.
  EXPECT_EQ(canvas().linesWith(kNeedleColour, 3)[0].to, needleEnd(kSpeedoCentre, 80, 120));
}

TEST_F(MainGaugesDisplay, barFillsUpToItsValueAndErasesWhenItFalls) {
  const int tpsX = 348;
  // Lays the panel colour under the bar. Without it, unfilled rows would still have the window
  // background and the panel checks would fail.
  repaint();
  Payload p;
  p.set(73, 128);  // 50 %: rows 84 to 171
  display.frame(p.data(), true);
  // Rows count downwards from the bar's top, so a higher value starts at a lower row. Checking 84
  // and 83 pins the exact edge.
  EXPECT_EQ(barRow(tpsX, 84), kGaugeBlue);
  EXPECT_EQ(barRow(tpsX, 171), kGaugeBlue);
  EXPECT_EQ(barRow(tpsX, 83), kGaugePanel);
  EXPECT_EQ(textAt(tpsX, kBarTop - 41), "  50 ");

  // The frame has to repaint rows 84 to 169 in the panel colour, since nothing else clears them
  // between frames.
  p.set(73, 0);  // back to the two bottom rows
  display.frame(p.data(), true);
  EXPECT_EQ(barRow(tpsX, 84), kGaugePanel);
  EXPECT_EQ(barRow(tpsX, 169), kGaugePanel);
  EXPECT_EQ(barRow(tpsX, 170), kGaugeBlue);

  p.set(73, 255);  // 99.6 %: every row but the top edge row
  display.frame(p.data(), true);
  EXPECT_EQ(barRow(tpsX, 0), kGaugeBlue);
  EXPECT_EQ(barRow(tpsX, -1), kGaugePanel);
}

TEST_F(MainGaugesDisplay, knockBarShowsTheKnockTotalNotTheCounterWord) {
  // The two sources are given clearly different numbers, 512 and 40000, so the text shows which
  // one was read.
  program.knockTotal = 512;
  Payload p;
  p.knockCounter(40000);
  display.frame(p.data(), true);
  EXPECT_EQ(textAt(241, kBarTop - 41), "   512  ");
  EXPECT_EQ(barRow(241, 84), kGaugeRed);
  // This test never repaints, so rows above the filled part keep the colour the surface started
  // with.
  EXPECT_EQ(barRow(241, 83), kWindowBackground);  // not painted

  program.knockTotal = 1500;  // beyond the scale: full bar, true count
  display.frame(p.data(), true);
  EXPECT_EQ(textAt(241, kBarTop - 41), "  1500  ");
  // Row -1 is the top edge row, which 99.6 % leaves unlit; only a value at or beyond the scale's
  // end reaches it.
  EXPECT_EQ(barRow(241, -1), kGaugeRed);
}

TEST_F(MainGaugesDisplay, coldCoolantClampsTheBarButNotItsText) {
  repaint();
  Payload p;
  // 13 * 0.75 - 40 = -30.25.
  p.set(227, 13);  // -30.25 deg C
  display.frame(p.data(), true);
  // The octal escape ends after three digits, so the C stays a letter. A hexadecimal escape would
  // take it as another digit.
  EXPECT_EQ(textAt(109 + 4, kBarTop - 41), " -30 \260C ");
  // Below the scale the bar still keeps its two bottom rows, as it does for a zero value.
  EXPECT_EQ(barRow(109, 170), kNeedleColour);
  EXPECT_EQ(barRow(109, 169), kGaugePanel);
}

TEST_F(MainGaugesDisplay, fahrenheitShowsTheFahrenheitBarsOnly) {
  settings.temperScale = 0;
  Payload p;
  // 160 * 0.75 - 40 = 80 deg C, which is 176 deg F; 80 gives 20 deg C, or 68 deg F.
  p.set(227, 160).set(126, 80);  // 176 and 68 deg F
  display.frame(p.data(), true);
  EXPECT_EQ(textAt(113, kBarTop - 41), " 176 \260F ");
  EXPECT_EQ(textAt(128, kBarTop - 25), "  68 \260F ");
  for (const auto& t : canvas().texts()) EXPECT_EQ(t.text.find("\260C"), std::string::npos);

  // The scale labels belong to the static layer, so they are checked after a paint, not after a
  // frame.
  repaint();
  EXPECT_TRUE(canvas().hasText(" 245"));
  EXPECT_FALSE(canvas().hasText(" -20"));  // the Celsius scale's bottom label
}

TEST_F(MainGaugesDisplay, newBoostScaleRepaintsTheWholeWindow) {
  Payload p;
  p.sensorBars(2).boostByte(100);
  display.frame(p.data(), true);
  EXPECT_EQ(surface.invalidations().size(), 1u);  // nothing drawn yet: the first scale is new
  display.frame(p.data(), true);
  EXPECT_EQ(surface.invalidations().size(), 1u);

  p.sensorBars(3);
  // An inactive display must still ask for the repaint, or its old scale labels would remain once
  // it is shown again.
  display.frame(p.data(), false);  // also while another display is active
  EXPECT_EQ(surface.invalidations().size(), 2u);
  repaint();
  EXPECT_EQ(textAt(700 - 12, kBarTop - 8), " 30");
  EXPECT_EQ(textAt(700 - 12, kBarTop + 57 - 8), " 20");
  EXPECT_EQ(textAt(700, kBarTop - 41), " 18 ");  // 17.9 psi

  // One bar brings no boost scale of its own: nothing is invalidated, and only the value falls to
  // 0.
  p.sensorBars(1);
  display.frame(p.data(), true);
  EXPECT_EQ(surface.invalidations().size(), 2u);
  EXPECT_EQ(textAt(700, kBarTop - 41), "  0 ");
}

TEST_F(MainGaugesDisplay, lampsArePaintedOnlyWhenTheirStateChanges) {
  Payload p;
  // FuelCut works the other way round: its bit being set means off, and clearing it below lights
  // the lamp green.
  p.set(13, 0x80).set(6, 0x80).set(11, 0x01);  // PE on, FuelCut off, SES on
  display.frame(p.data(), true);
  EXPECT_EQ(canvas().pixel(448, 40), kGaugeYellow);
  // Last pixel of a 13 x 9 lamp that starts at (448, 40): 448 + 12 and 40 + 8.
  EXPECT_EQ(canvas().pixel(460, 48), kGaugeYellow);
  EXPECT_EQ(canvas().pixel(461, 49), kWindowBackground);  // 13 x 9 pixels
  EXPECT_EQ(canvas().pixel(600, 40), kLampOff);           // FuelCut
  EXPECT_EQ(canvas().pixel(220, 40), kLampOff);           // Running
  EXPECT_EQ(canvas().pixel(418, 282), kGaugeRed);         // SES, 25 x 17
  EXPECT_EQ(canvas().fills().size(), 24u);                // the first drawing: all

  canvas().clearRecords();
  display.frame(p.data(), true);
  EXPECT_TRUE(canvas().fills().empty());

  p.set(6, 0x00).set(11, 0x00);
  display.frame(p.data(), true);
  // FuelCut going on and SES going off make two fills. PE keeps its state, so it must not add a
  // third.
  ASSERT_EQ(canvas().fills().size(), 2u);
  EXPECT_EQ(canvas().pixel(600, 40), kGaugeGreen);
  EXPECT_EQ(canvas().pixel(394, 266), kSesOff);
}

TEST_F(MainGaugesDisplay, repaintRestoresLampsNeedlesAndLevelsOfTheLastFrame) {
  repaint();  // before any frame: the static layer alone
  EXPECT_TRUE(canvas().linesWith(kNeedleColour, 3).empty());
  EXPECT_TRUE(canvas().fills().size() < 24u);
  EXPECT_FALSE(canvas().textAt(770, 145).has_value());

  Payload p;
  p.set(13, 0x80).set(52, 60).set(73, 128);
  display.frame(p.data(), true);
  // Without clearing, the needle found at [0] could be the one the frame drew, and the test would
  // prove nothing about paint.
  canvas().clearRecords();
  repaint();
  EXPECT_EQ(canvas().pixel(448, 40), kGaugeYellow);
  EXPECT_EQ(canvas().linesWith(kNeedleColour, 3)[0].to, (Point{280, 146}));
  EXPECT_EQ(barRow(348, 84), kGaugeBlue);
  EXPECT_EQ(barRow(348, 83), kGaugePanel);
}

TEST_F(MainGaugesDisplay, engineValueTextsInTheValueFont) {
  Payload p;
  p.set(164, 130).set(163, 96).set(165, 125).set(187, 4);
  display.frame(p.data(), true);
  const auto integrator = canvas().textAt(770, 145);
  ASSERT_TRUE(integrator.has_value());
  EXPECT_EQ(integrator->text, "  130");
  EXPECT_EQ(integrator->font, FontId::LargeBold);
  EXPECT_EQ(integrator->align.horizontal, HorizontalAlign::Right);
  EXPECT_EQ(textAt(770, 175), "   96");
  // This value is shown in tenths: 125 becomes 12.5.
  EXPECT_EQ(textAt(770, 205), "  12.5");
  const auto gear = canvas().textAt(405, 145);
  ASSERT_TRUE(gear.has_value());
  EXPECT_EQ(gear->text, "  4  ");
  EXPECT_EQ(gear->align.horizontal, HorizontalAlign::Centre);
  // Without preferred channels there is no WB or fuel-pressure value.
  EXPECT_FALSE(canvas().textAt(770, 235).has_value());
  EXPECT_FALSE(canvas().textAt(135, 235).has_value());
}

TEST_F(MainGaugesDisplay, preferredChannelsShowWidebandAndFuelPressure) {
  channels.preferredWidebandChannel = 3;
  // Names come padded to 12 characters, and the painted line adds two blanks before "Ch:".
  channels.preferredWidebandName = "TT-1 WB     ";
  channels.preferredWideband = 13.4;
  channels.preferredFuelPressureChannel = 5;
  channels.preferredFuelPressureName = "AutoMeter   ";
  channels.preferredFuelPressure = 43.5;
  Payload p;
  // The frame draws the values only; labels, names and channel numbers are looked for after the
  // repaint below.
  display.frame(p.data(), true);
  EXPECT_EQ(textAt(770, 235), "  13.4");
  const auto fuel = canvas().textAt(135, 235);
  ASSERT_TRUE(fuel.has_value());
  EXPECT_EQ(fuel->text, "  43.5");
  EXPECT_EQ(fuel->align.horizontal, HorizontalAlign::Right);

  repaint();
  EXPECT_EQ(textAt(640, 235), "WB:   ");
  EXPECT_EQ(textAt(640, 265), "TT-1 WB       Ch: 3  ");
  EXPECT_EQ(textAt(20, 235), "Fuel:   ");
  EXPECT_EQ(textAt(20, 265), "AutoMeter     Ch: 5  ");
  EXPECT_EQ(canvas().textAt(640, 265)->font, FontId::System);
}

TEST_F(MainGaugesDisplay, panelValuesAreDrawnFirstWithEachDisplayedFrame) {
  int panels = 0;
  display.setPanelPainter([&](Canvas& c) {
    ++panels;
    c.textOut(0, 0, "panel");
  });
  // One frame is skipped for each one drawn, so four frames make two drawings and two painter
  // calls.
  settings.frameSkipCount = 1;
  Payload p;
  for (int n = 0; n < 4; ++n) display.frame(p.data(), true);
  EXPECT_EQ(panels, 2);
  // The records were never cleared, so the front text is the very first one drawn, ahead of the
  // display's own.
  EXPECT_EQ(canvas().texts().front().text, "panel");
  repaint();  // the shell paints the whole panel itself
  EXPECT_EQ(panels, 2);
}

TEST_F(MainGaugesDisplay, speedometerScaleFollowsTheRangeAndUnit) {
  settings.mphRange = 120;
  repaint();
  for (int k = 0; k <= 12; ++k) {
    // Thirteen labels run from 45 to 315 degrees in steps of 22.5, the last being 120 at full
    // scale. Each is placed 6 pixels above its dial point.
    const Point at = dialPoint(kSpeedoCentre, 91, 45 + k * 22.5);
    EXPECT_EQ(textAt(at.x, at.y - 6), std::to_string(10 * k));
  }
  EXPECT_EQ(textAt(266, 232), "MPH");
  EXPECT_EQ(canvas().textAt(266, 232)->background, kGaugePanel);

  canvas().clearRecords();
  settings.mphRange = 200;
  settings.kphOrMph = 1;
  repaint();
  // Above 180 the labels go in twenties: ten intervals of 27 degrees, so the fifth is 100 at 180
  // degrees.
  const Point top = dialPoint(kSpeedoCentre, 91, 45 + 5 * 27);
  EXPECT_EQ(textAt(top.x, top.y - 6), "100");
  const Point full = dialPoint(kSpeedoCentre, 91, 315);
  EXPECT_EQ(textAt(full.x, full.y - 6), "200");
  EXPECT_EQ(textAt(266, 232), "KPH");
}

TEST_F(MainGaugesDisplay, redlineArcOnlyWhenTheRedlineIsBelowTheRange) {
  // Only the colour tells the redline from the scale arcs, so the count filters on it.
  auto redlineArcs = [this] {
    int n = 0;
    for (const auto& a : canvas().shapesOf(ShapeKind::Arc))
      n += a.pen.colour == kNeedleColour ? 1 : 0;
    return n;
  };
  settings.rdln = 5800;
  repaint();
  ASSERT_EQ(redlineArcs(), 1);
  for (const auto& a : canvas().shapesOf(ShapeKind::Arc)) {
    if (a.pen.colour != kNeedleColour) continue;
    // The arc starts at full scale and ends at the redline, here about 268.7 degrees; the order of
    // the two points is part of the check.
    EXPECT_EQ(a.start, dialPoint(kTachoCentre, 76, 315));
    EXPECT_EQ(a.end, dialPoint(kTachoCentre, 76, 5800.0 / 7000 * 270 + 45));
  }
  canvas().clearRecords();
  // A redline equal to the range is the boundary case and draws no arc.
  settings.rdln = 7000;
  repaint();
  EXPECT_EQ(redlineArcs(), 0);
  EXPECT_EQ(canvas().shapesOf(ShapeKind::Arc).size(), 2u);  // the two scale arcs
}

}  // namespace
}  // namespace arv
