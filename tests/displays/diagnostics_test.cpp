// The sensor diagnostics display on a recording surface: the static layer, the values for known
// frames, redrawing only what changed, the thermistor scale and the scrolling graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "displays/diagnostics/diagnostics_display.h"
#include "displays/diagnostics/diagnostics_graph.h"
#include "displays/diagnostics/thermistor_table.h"
#include "displays/status_panel/panel_colours.h"
#include "panel_rig.h"
#include "support/dispatch_payloads.h"
#include "support/recording_canvas.h"

namespace arv {
namespace {

using test::Payload;
using test::RecordingCanvas;
using test::RecordingSurface;
using test::TextRecord;

// Value texts hang from their right edge and labels from their left, so the x in a check is the
// end of a number but the start of a label.
constexpr TextAlign kLeft{HorizontalAlign::Left, VerticalAlign::Top};
constexpr TextAlign kRight{HorizontalAlign::Right, VerticalAlign::Top};
// These three are literals, unlike kPanelGrey, which comes from the panel's header. The checks
// compare exact colours, so a change of shade in the display has to be repeated here.
constexpr Rgb kInk{20, 20, 20};
constexpr Rgb kO2{240, 10, 10};
constexpr Rgb kWb{240, 10, 240};

// GoogleTest builds a new fixture for each test, so every test starts with fresh settings and a
// display that has not yet been given a frame.
class DiagnosticsTest : public ::testing::Test, protected test::PanelRig {
 protected:
  DiagnosticsTest() { state.displayMode = DisplayMode::Diagnostics; }

  void paint() {
    surface.withCanvas([&](Canvas& c) { display_.paint(c); });
  }
  // A trace needs both halves: the channel number says that a wideband sensor is preferred, the
  // value is its reading. The scale belongs to the painted layer, so call this before paint() when
  // the AFR axis is to be checked.
  void withWideband(double afr) {
    channels.preferredWidebandChannel = 2;
    channels.preferredWideband = afr;
  }
  // The display's own value texts (in its value font, right-aligned) of the last drawing.
  std::vector<Point> valuesDrawn() {
    std::vector<Point> at;
    for (const TextRecord& t : canvas().texts()) {
      if (t.font == FontId::LargeBold && t.align == kRight) at.push_back(t.at);
    }
    return at;
  }

  // Built after the PanelRig base, whose members it is given, and destroyed before it. Tests
  // change state, settings and channels afterwards and expect the next frame or paint to see the
  // change.
  DiagnosticsDisplay display_{surface, settings, state, channels, panel};
};

TEST_F(DiagnosticsTest, labelsInTheValueFontAtTheirPlaces) {
  paint();
  // The padding blanks are part of the expected text. \260 is the degree sign in Latin-1. An octal
  // escape ends after three digits, so the C or F behind it stays a letter; a hex escape would
  // swallow it as another digit.
  const struct {
    int x, y;
    const char* text;
  } labels[] = {
      {280, 60, "RPM:      "}, {540, 60, "MPH:      "}, {280, 112, "MAP: "},    {420, 112, "Cnt's"},
      {420, 142, "KPa  "},     {420, 172, "Volts"},     {280, 224, "TPS: "},    {420, 254, "Volts"},
      {540, 112, "CTS: "},     {680, 142, "\260C   "},  {680, 172, "\260F   "}, {540, 224, "IAT: "},
      {680, 284, "\260F   "},  {20, 224, "O2:  "},      {160, 224, "Cnt's"},    {160, 254, "mV   "},
  };
  for (const auto& l : labels) {
    const TextRecord t = recordAt(l.x, l.y);
    EXPECT_EQ(t.text, l.text) << "at " << l.x << ", " << l.y;
    EXPECT_EQ(t.font, FontId::LargeBold);
    EXPECT_EQ(t.align, kLeft);
    EXPECT_EQ(t.colour, kInk);
    EXPECT_EQ(t.background, kPanelGrey);
  }
  // The speed unit is part of the label, so changing the setting takes another paint before the
  // new text can be found.
  settings.kphOrMph = 1;
  paint();
  EXPECT_EQ(textAt(540, 60), "KPH:      ");
}

// The graph scrolls columns 92 to 770 and rows 330 to 521. Ink of a frame inside that area would
// be dragged left with the traces, so the frame's inner edges must lie just outside: column 771,
// rows 329 and 522.
TEST_F(DiagnosticsTest, valueFramesAndTheGraphFrameStayClearOfTheScrollingArea) {
  paint();
  std::vector<Rect> frames;
  for (const auto& s : canvas().shapes()) frames.push_back(s.rect);
  for (const Rect& r : {Rect{270, 50, 420, 96}, Rect{530, 50, 680, 96}, Rect{270, 102, 490, 206},
                        Rect{270, 214, 490, 318}, Rect{530, 102, 750, 206},
                        Rect{530, 214, 750, 318}, Rect{10, 214, 230, 290}}) {
    EXPECT_NE(std::find(frames.begin(), frames.end(), r), frames.end()) << r.left << ", " << r.top;
  }
  // Between grid lines: the frame is two pixels wide on both sides, the graph's last column is
  // background so that scrolling brings no ink in.
  const int y = 340;
  for (int x : {88, 89, 771, 772}) EXPECT_EQ(canvas().pixel(x, y), kInk) << x;
  for (int x : {90, 770}) EXPECT_EQ(canvas().pixel(x, y), kPanelGrey) << x;
  for (int x : {88, 500, 772}) {
    EXPECT_EQ(canvas().pixel(x, 329), kInk);
    EXPECT_EQ(canvas().pixel(x, 523), kInk);
  }
}

TEST_F(DiagnosticsTest, graphAxesGridAndTimeScale) {
  paint();
  const RecordingCanvas& c = canvas();
  // Scale ticks at 330 + nearest(p * 19.125): 349 for p 1, 426 for p 5 (95.625), 521 for p 10.
  for (int y : {330, 349, 426, 521}) {
    EXPECT_EQ(c.pixel(83, y), kInk);
    EXPECT_EQ(c.pixel(87, y), kInk);
    // Column 45 gets ticks when a second scale stands beside the first, which takes a wideband
    // channel.
    EXPECT_EQ(c.pixel(45, y), kPanelGrey) << "no AFR ticks without a wideband channel";
  }
  // Grid lines for p 1..9 only.
  EXPECT_EQ(c.pixel(400, 349), kInk);
  // The ninth line: 9 * 19.125 = 172.125, rounded to 172, and 330 + 172 = 502.
  EXPECT_EQ(c.pixel(400, 502), kInk);
  EXPECT_EQ(c.pixel(400, 348), kPanelGrey);
  // Time ticks below the frame, every 68 pixels from x 90.
  for (int x : {90, 158, 770}) EXPECT_EQ(c.pixel(x, 526), kInk) << x;
  EXPECT_EQ(c.pixel(91, 526), kPanelGrey);
  // Time runs from 10 seconds ago at the left to now at the right. Each number starts 7 pixels
  // left of its tick: 90 - 7 = 83, 158 - 7 = 151, and 90 + 10 * 68 - 7 = 763.
  EXPECT_EQ(textAt(83, 532), "10");
  EXPECT_EQ(textAt(151, 532), " 9");
  EXPECT_EQ(textAt(763, 532), " 0");
  EXPECT_EQ(recordAt(83, 532).align, kLeft);
  const TextRecord seconds = recordAt(78, 532);
  EXPECT_EQ(seconds.text, "Seconds:");
  EXPECT_EQ(seconds.align, kRight);
}

// Scale numbers start 7 pixels above their tick: 330 gives 323, 426 gives 419 and 521 gives 514.
// They are padded to four characters.
TEST_F(DiagnosticsTest, millivoltScaleWithoutAWidebandChannel) {
  paint();
  const TextRecord top = recordAt(83, 323);
  EXPECT_EQ(top.text, "1000");
  EXPECT_EQ(top.colour, kO2);
  EXPECT_EQ(top.align, kRight);
  EXPECT_EQ(textAt(83, 419), " 500");
  EXPECT_EQ(textAt(83, 514), "   0");
  EXPECT_EQ(textAt(83, 305), "mV");
  EXPECT_EQ(recordAt(153, 305).text, "NB O2");
  EXPECT_EQ(recordAt(153, 305).colour, kO2);
  EXPECT_EQ(textAt(218, 305), "<none>");
}

// The AFR scale takes the place next to the graph at x 83, and the millivolt numbers move 45
// pixels left to x 38. Both scales share the same ticks, so 1000 mV and 20.0 AFR are the same
// height.
TEST_F(DiagnosticsTest, widebandChannelAddsTheAfrScaleBesideTheMillivolts) {
  withWideband(14.7);
  paint();
  EXPECT_EQ(textAt(38, 323), "1000");
  EXPECT_EQ(textAt(38, 305), "mV");
  const TextRecord afr = recordAt(83, 323);
  EXPECT_EQ(afr.text, "20.0");
  EXPECT_EQ(afr.colour, kWb);
  EXPECT_EQ(textAt(83, 514), "10.0");
  EXPECT_EQ(textAt(83, 305), "AFR");
  EXPECT_EQ(recordAt(218, 305).text, "WB O2");
  EXPECT_EQ(recordAt(218, 305).colour, kWb);
  EXPECT_EQ(canvas().pixel(45, 349), kInk);
}

TEST_F(DiagnosticsTest, valuesOfAKnownFrame) {
  state.engineSpeed = 2500;
  settings.kphOrMph = 1;
  // Engine speed comes from the program state, the other readings from the payload bytes. Speed is
  // cut, not rounded: 160.9 KPH shows as 160.
  const Payload p = Payload()
                        .set(52, 100)   // 160.9 KPH
                        .set(45, 255)   // MAP count
                        .set(72, 128)   // TPS count
                        .set(37, 0)     // CTS count: code 255
                        .set(51, 255)   // IAT count: code 0
                        .set(62, 227);  // O2 count: 1003 mV
  display_.frame(p.data(), true);
  // RPM is drawn as two texts, two blanks ending at x 370 and the number ending at x 410, so it
  // has two entries.
  const struct {
    int x, y;
    const char* text;
  } values[] = {
      {370, 60, "  "},        {410, 60, "   2500"},   {670, 60, "    160"},   {410, 112, "    255"},
      {410, 142, "   104.5"}, {410, 172, "    5.0"},  {410, 224, "    128"},  {410, 254, "    2.5"},
      {670, 112, "      0"},  {670, 142, "   151.2"}, {670, 172, "   304.2"}, {670, 224, "    255"},
      {670, 254, "   -40.0"}, {670, 284, "   -40.0"}, {150, 224, "    227"},  {150, 254, "   1003"},
  };
  for (const auto& v : values) {
    const TextRecord t = recordAt(v.x, v.y);
    EXPECT_EQ(t.text, v.text) << "at " << v.x << ", " << v.y;
    EXPECT_EQ(t.font, FontId::LargeBold);
    EXPECT_EQ(t.align, kRight);
    EXPECT_EQ(t.background, kPanelGrey);
  }
}

// The payload stays the same while the sensor changes. A redraw test that looked at the MAP count
// alone would leave the old kPa on screen.
TEST_F(DiagnosticsTest, mapKpaFollowsTheSensorBars) {
  const Payload p = Payload().set(45, 80);
  for (const auto& [bars, kpa] :
       {std::pair{1, "   39.9"}, std::pair{2, "   69.6"}, std::pair{3, "   99.8"}}) {
    state.mapSensorBars = bars;
    display_.frame(p.data(), true);
    EXPECT_EQ(textAt(410, 142), kpa) << bars << " bar";
  }
}

// Counts of the coolant and intake sensors, their code and the two temperatures shown.
struct ThermistorRow {
  int count;
  int code;
  const char* celsius;
  const char* fahrenheit;
};

class DiagnosticsThermistorTest : public DiagnosticsTest,
                                  public ::testing::WithParamInterface<ThermistorRow> {};

TEST_P(DiagnosticsThermistorTest, coolantAndIntakeShowBothUnitsOfTheTableCode) {
  const ThermistorRow row = GetParam();
  // Checking the table entry separately tells a wrong code from a wrong conversion of a right one.
  EXPECT_EQ(kThermistorTable[static_cast<size_t>(row.count)], row.code);
  // Both units show whatever the temperature scale setting says.
  for (int scale : {0, 1}) {
    settings.temperScale = scale;
    display_.frame(Payload().set(37, row.count).set(51, row.count).data(), true);
    for (int y : {142, 254}) EXPECT_EQ(textAt(670, y), std::string("   ") + row.celsius);
    for (int y : {172, 284}) EXPECT_EQ(textAt(670, y), std::string("   ") + row.fahrenheit);
  }
}

// The temperatures fit 0.75 degrees Celsius per code, less 40. Code 135 gives 101.25 - 40 = 61.25,
// shown as 61.2, and 61.25 * 1.8 + 32 = 142.25 Fahrenheit, shown as 142.2. Codes fall as counts
// rise, and code 0 is -40 in both units.
INSTANTIATE_TEST_SUITE_P(KnownCounts, DiagnosticsThermistorTest,
                         ::testing::Values(ThermistorRow{0, 255, "151.2", "304.2"},
                                           ThermistorRow{12, 253, "149.8", "301.6"},
                                           ThermistorRow{13, 247, "145.2", "293.5"},
                                           ThermistorRow{100, 135, "61.2", "142.2"},
                                           ThermistorRow{200, 79, "19.2", "66.7"},
                                           ThermistorRow{254, 3, "-37.8", "-36.0"},
                                           ThermistorRow{255, 0, "-40.0", "-40.0"}));

TEST_F(DiagnosticsTest, anUnchangedFrameRedrawsOnlyTheGraphAndANewRuntimeOnlyItsPanelValue) {
  state.runtime = 100;
  const Payload p = Payload().set(45, 90).set(37, 60).set(62, 100);
  display_.frame(p.data(), true);
  canvas().clearRecords();
  display_.frame(p.data(), true);
  EXPECT_TRUE(valuesDrawn().empty());
  EXPECT_TRUE(canvas().texts().empty()) << "the panel shows these values already";
  // The graph moves on even when no reading changes, since its x axis is time. One line is drawn
  // because without a wideband channel there is just the O2 trace.
  EXPECT_EQ(canvas().scrolls().size(), 4u);
  EXPECT_EQ(canvas().lines().size(), 1u);
  canvas().clearRecords();
  state.runtime = 101;
  display_.frame(p.data(), true);
  EXPECT_EQ(textAt(140, 10), "  00:01:41");
  EXPECT_EQ(canvas().texts().size(), 1u);
}

TEST_F(DiagnosticsTest, onlyTheGroupWhoseValueChangedIsRedrawn) {
  const struct {
    const char* name;
    int offset;
    std::vector<Point> fields;
  } groups[] = {
      {"speed", 52, {{670, 60}}},
      {"MAP", 45, {{410, 112}, {410, 142}, {410, 172}}},
      {"TPS", 72, {{410, 224}, {410, 254}}},
      {"CTS", 37, {{670, 112}, {670, 142}, {670, 172}}},
      {"IAT", 51, {{670, 224}, {670, 254}, {670, 284}}},
      {"O2", 62, {{150, 224}, {150, 254}}},
  };
  Payload p;
  display_.frame(p.data(), true);
  for (const auto& g : groups) {
    canvas().clearRecords();
    // The payload keeps the bytes set in earlier rounds, so each frame differs from the one before
    // in this offset alone. A new payload per round would also change the previous group back.
    p.set(g.offset, 77);
    display_.frame(p.data(), true);
    EXPECT_EQ(valuesDrawn(), g.fields) << g.name;
  }
  canvas().clearRecords();
  state.engineSpeed = 900;
  display_.frame(p.data(), true);
  EXPECT_EQ(valuesDrawn(), (std::vector<Point>{{370, 60}, {410, 60}}));
}

TEST_F(DiagnosticsTest, framesWithoutDrawOnlyKeepTheReadings) {
  display_.frame(Payload().set(37, 60).data(), true);
  const int drawings = surface.drawings();
  // Two undrawn frames in a row show that the latest reading is the one kept, not the first that
  // was skipped.
  display_.frame(Payload().set(37, 61).data(), false);
  display_.frame(Payload().set(37, 62).data(), false);
  EXPECT_EQ(surface.drawings(), drawings);
  EXPECT_EQ(display_.values().ctsCount, 62);
  // A repaint shows the kept readings.
  paint();
  EXPECT_EQ(textAt(670, 112), "     62");
}

TEST_F(DiagnosticsTest, repaintDrawsEveryValueAgain) {
  const Payload p = Payload().set(37, 60);
  display_.frame(p.data(), true);
  canvas().clearRecords();
  paint();
  // Three for the speeds, counting RPM twice, three for MAP, two for TPS, three each for CTS and
  // IAT, and two for O2.
  EXPECT_EQ(valuesDrawn().size(), 16u);
}

// A new graph's trace starts at y 425, half way up. Without the clamp, 1003 mV would be 192 pixels
// above 521, at y 329. That is the frame's row, outside the scrolled area, so the ink would never
// move away.
TEST_F(DiagnosticsTest, o2TraceStepsFromItsLastHeightAndClampsAt1000Millivolts) {
  paint();
  canvas().clearRecords();
  display_.frame(Payload().set(62, 227).data(), true);  // 1003 mV: the top line
  ASSERT_EQ(canvas().lines().size(), 1u);
  const auto& first = canvas().lines().back();
  EXPECT_EQ(first.from, (Point{763, 425}));
  EXPECT_EQ(first.to, (Point{767, 330}));
  EXPECT_EQ(first.pen, (Pen{kO2, 1, PenStyle::Solid}));

  canvas().clearRecords();
  display_.frame(Payload().set(62, 0).data(), true);
  const auto& second = canvas().lines().back();
  EXPECT_EQ(second.from, (Point{763, 330}));
  EXPECT_EQ(second.to, (Point{767, 521}));
}

// Each single-pixel scroll leaves the last column as it was, so four of them repeat column 770
// across 767 to 770. The display may scroll in other pieces as long as the picture comes out the
// same.
TEST_F(DiagnosticsTest, graphStepLeavesThePictureOfFourSinglePixelScrollsInsideItsArea) {
  paint();
  display_.frame(Payload().set(62, 100).data(), true);  // 442 mV: y 521 - 85 = 436
  // Columns of every colour at the right edge, where the step's uncovered strip lies.
  for (int x = 760; x < 771; ++x) {
    canvas().fillRect({x, 400, x + 1, 410}, Rgb{static_cast<uint8_t>(x - 700), 1, 2});
  }
  // The copy must be taken after the coloured columns are drawn and before the step, so that both
  // pictures start out equal.
  RecordingCanvas expected(canvas().width(), canvas().height());
  for (int y = 0; y < canvas().height(); ++y) {
    for (int x = 0; x < canvas().width(); ++x) {
      expected.fillRect({x, y, x + 1, y + 1}, canvas().pixel(x, y));
    }
  }
  for (int i = 0; i < 4; ++i) expected.scroll({92, 330, 771, 522}, -1, 0);
  canvas().clearRecords();
  // This graph has its own last height, still the starting 425, whatever display_ has drawn. 502
  // mV is 96 pixels above 521, also 425, so the new segment is level and touches just the four
  // columns left out of the comparison.
  DiagnosticsGraph graph;
  graph.step(canvas(), 502, std::nullopt);  // level at y 425, where the trace starts: 763..766
  ASSERT_FALSE(canvas().scrolls().empty());
  for (const auto& s : canvas().scrolls()) {
    EXPECT_GE(s.clip.left, 92);
    EXPECT_EQ(s.clip.top, 330);
    EXPECT_EQ(s.clip.right, 771);
    EXPECT_EQ(s.clip.bottom, 522);
  }
  int differing = 0;
  for (int y = 330; y < 522; ++y) {
    for (int x = 92; x < 763; ++x) differing += canvas().pixel(x, y) != expected.pixel(x, y);
    for (int x = 767; x < 771; ++x) differing += canvas().pixel(x, y) != expected.pixel(x, y);
  }
  EXPECT_EQ(differing, 0);
  // Column 770 was given red 770 - 700 = 70, and that colour now fills the uncovered strip.
  for (int x = 767; x < 771; ++x) EXPECT_EQ(canvas().pixel(x, 405), (Rgb{70, 1, 2})) << x;
}

TEST_F(DiagnosticsTest, graphStepMovesTheTraceFourPixelsLeft) {
  paint();
  display_.frame(Payload().set(62, 100).data(), true);  // 442 mV: y 521 - 85 = 436
  canvas().clearRecords();
  display_.frame(Payload().set(62, 100).data(), true);
  // The level segment of this frame at 763..766; the previous frame's segment, which rose from
  // (763, 425), moved 4 pixels left.
  const RecordingCanvas& c = canvas();
  // A line leaves out its end point, so a segment to x 767 inks 763 to 766. Columns 767 to 770
  // stay blank, and the next step moves them under the new segment.
  for (int x = 763; x < 767; ++x) EXPECT_EQ(c.pixel(x, 436), kO2) << x;
  EXPECT_EQ(c.pixel(759, 425), kO2);
  EXPECT_EQ(c.pixel(763, 425), kPanelGrey);
  // The columns the scroll uncovered hold the graph's background, not copies of the trace.
  for (int x = 767; x <= 770; ++x) {
    EXPECT_EQ(c.pixel(x, 436), kPanelGrey) << x;
    EXPECT_EQ(c.pixel(x, 340), kPanelGrey) << x;
  }
  // The grid scrolls into itself.
  EXPECT_EQ(c.pixel(769, 349), kInk);
}

TEST_F(DiagnosticsTest, widebandTraceIsHeldBetween10And20Afr) {
  withWideband(25.5);
  paint();
  canvas().clearRecords();
  display_.frame(Payload().data(), true);
  ASSERT_EQ(canvas().lines().size(), 2u);
  // The O2 trace is drawn first, so the last line is the wideband one. Each trace keeps its own
  // last height: O2 falls to 521 in this frame, yet the next wideband segment starts from 330.
  const auto& top = canvas().lines().back();
  EXPECT_EQ(top.from, (Point{763, 425}));
  EXPECT_EQ(top.to, (Point{767, 330}));
  EXPECT_EQ(top.pen.colour, kWb);

  channels.preferredWideband = 0;
  display_.frame(Payload().data(), true);
  const auto& bottom = canvas().lines().back();
  EXPECT_EQ(bottom.from, (Point{763, 330}));
  EXPECT_EQ(bottom.to, (Point{767, 521}));

  channels.preferredWideband = 14.7;  // 4.7 * 19.125 = 89.9
  display_.frame(Payload().data(), true);
  EXPECT_EQ(canvas().lines().back().to, (Point{767, 431}));
}

TEST_F(DiagnosticsTest, noWidebandTraceWithoutAWidebandChannel) {
  channels.preferredWideband = 15;  // a value without a preferred channel is not drawn
  display_.frame(Payload().data(), true);
  for (const auto& l : canvas().lines()) EXPECT_EQ(l.pen.colour, kO2);
}

}  // namespace
}  // namespace arv
