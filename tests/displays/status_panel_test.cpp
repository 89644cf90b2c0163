// The status panel drawn on a recording canvas: labels, values for known frame states, the
// logging, playback and learning states, the port line, the edition line and the spinner.
#include "displays/status_panel/status_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "displays/status_panel/panel_colours.h"
#include "panel_rig.h"
#include "support/recording_canvas.h"

namespace arv {
namespace {

using test::RecordingCanvas;
using test::RecordingSurface;
using test::TextRecord;

// Sets the settings, program state and log state that a status panel reads, has it draw into a
// recording surface and compares the recorded texts, lines, fills and pixels. A text is looked up
// by its anchor point: labels are anchored at their left edge and the values beside them at their
// right, so (142, 120) is where the port state ends. Some tests paint through a canvas they are
// handed; others call showPortState or showSpinnerStep, which draw on the surface themselves or
// not at all, depending on the display mode. The panel remembers the edition line it drew last, so
// the order of paints matters there.
constexpr TextAlign kLeft{HorizontalAlign::Left, VerticalAlign::Top};
constexpr TextAlign kRight{HorizontalAlign::Right, VerticalAlign::Top};

// GoogleTest builds a new fixture for each test, so the settings, the states and the panel's
// memory of what it drew start afresh. The rig's members can be used by their bare names in the
// tests.
class StatusPanelTest : public ::testing::Test, protected test::PanelRig {
 protected:
  void paintPanel() {
    surface.withCanvas([&](Canvas& c) { panel.paintStatusPanel(c); });
  }
  void paintValues() {
    surface.withCanvas([&](Canvas& c) { panel.paintPanelValues(c); });
  }
};

TEST_F(StatusPanelTest, freshPanelShowsLabelsAndInitialValues) {
  paintPanel();
  // With no log the name line is still drawn, as forty blanks: on an opaque background they wipe a
  // name that stood there. The string has to outlive the table below, which keeps only its c_str()
  // pointer.
  const std::string blankLine(40, ' ');
  const struct {
    int x, y;
    const char* text;
    TextAlign align;
  } expected[] = {
      {10, 10, "RunTime: ", kLeft},     {10, 29, blankLine.c_str(), kLeft},
      {10, 48, "PromId:  ", kLeft},     {10, 66, "Inject/Cyl: ", kLeft},
      {10, 84, "MAP Sensor: ", kLeft},  {10, 102, "Flash Bank: ", kLeft},
      {10, 120, "Port: ", kLeft},       {10, 142, "Logging: ", kLeft},
      {10, 160, "Playback: ", kLeft},   {10, 178, "LearnVE: ", kLeft},
      {140, 10, "  00:00:00", kRight},  {140, 48, "         0", kRight},
      {140, 66, "   TBI,  0", kRight},  {144, 84, "1-Bar ", kRight},
      {142, 102, "      none", kRight}, {90, 120, "COM2", kRight},
      {142, 120, "Closed", kRight},     {130, 142, " OFF   ", kRight},
      {130, 160, " OFF   ", kRight},    {130, 178, " OFF   ", kRight},
  };
  for (const auto& e : expected) {
    const TextRecord t = recordAt(e.x, e.y);
    EXPECT_EQ(t.text, e.text) << "at " << e.x << ", " << e.y;
    EXPECT_EQ(t.align, e.align) << "at " << e.x << ", " << e.y;
    EXPECT_EQ(t.font, FontId::System);
    EXPECT_EQ(t.colour, kTextBlack);
    EXPECT_EQ(t.background, kPanelGrey);
    EXPECT_EQ(t.backgroundMode, BackgroundMode::Opaque);
  }
  EXPECT_EQ(textAt(10, 196), "<none>");  // "LearnFrom: " only while learning
  EXPECT_EQ(textAt(665, -1), "<none>");  // "Progress" only while playing back
}

TEST_F(StatusPanelTest, frameValuesFollowTheDispatchCopies) {
  // 3723 seconds, shown as 01:02:03 and padded on the left to ten characters.
  state.runtime = 3600 + 2 * 60 + 3;
  // Shown in decimal: 0xABCD is 43981.
  state.statusWord16 = 0xABCD;
  state.multiPort = true;
  state.cylinderCode = 8;
  state.mapSensorBars = 3;
  state.flashEdition = true;
  state.currentBank = 5;
  paintValues();
  EXPECT_EQ(textAt(140, 10), "  01:02:03");
  EXPECT_EQ(textAt(140, 48), "     43981");
  EXPECT_EQ(textAt(140, 66), "MPFI,  8");
  EXPECT_EQ(textAt(144, 84), "3-Bar ");
  EXPECT_EQ(textAt(142, 102), "         5");
}

TEST_F(StatusPanelTest, bankShowsNoneForAClassicEcmWhateverTheBankBits) {
  state.flashEdition = false;
  state.currentBank = 7;
  paintValues();
  EXPECT_EQ(textAt(142, 102), "      none");
}

// The port line's values are cleared from the end of "Port:" (five system-font cells after x 10)
// to the state's right edge, so that the label stays whole.
constexpr Rect kPortValues{10 + 5 * 7, 120, 142, 120 + 16};

TEST_F(StatusPanelTest, portLineClearsAfterItsLabelThenNameThenState) {
  settings.port = "COM7";
  paintValues();
  // The port states differ in length, so the strip has to be cleared: ending at x 142, "Closed"
  // starts at 100 and "Open" at 114, and the first two letters of the old text would stay visible.
  const auto& fills = canvas().fills();
  EXPECT_NE(std::find_if(fills.begin(), fills.end(),
                         [](const test::FillRecord& f) {
                           // The rectangle must match exactly. Its left edge is 10 + 35 = 45; a
                           // fill that began further left would cut into the label.
                           return f.rect == kPortValues && f.colour == kPanelGrey;
                         }),
            fills.end());
  const auto line = canvas().textsAt(142, 120);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0].text, "Closed");
  EXPECT_EQ(textAt(90, 120), "COM7");
}

// A port that opens but sends nothing: its name still ends a blank before "No Data" (seven
// cells of seven pixels ending at x 142), not touching it.
TEST_F(StatusPanelTest, aSilentPortsNameKeepsABlankBeforeItsState) {
  settings.port = "COM1";
  panel.showPortState(true);
  panel.showLinkSilent(true);
  paintValues();
  EXPECT_EQ(textAt(142, 120), "No Data");
  // "No Data" starts at 142 - 49 = 93, and a blank before it leaves 86 as the end of the name,
  // four pixels left of its usual 90.
  EXPECT_EQ(textAt(142 - 7 * 7 - 7, 120), "COM1");
}

TEST_F(StatusPanelTest, loggingValueShowsOffPauseInAlertRedAndOn) {
  // Each text is seven characters long, so in the fixed cells of the system font, with an opaque
  // background, a new one covers the old without a fill before it.
  const struct {
    bool logging, paused;
    const char* text;
    Rgb colour;
  } cases[] = {
      {false, false, " OFF   ", kTextBlack},
      {true, true, "  Pause", kAlertRed},
      {true, false, "  ON   ", kTextBlack},
  };
  for (const auto& c : cases) {
    log.logging = c.logging;
    log.logPaused = c.paused;
    surface.withCanvas([&](Canvas& cv) { panel.paintLoggingValue(cv); });
    // The canvas is not cleared between the cases; the lookup gives the text drawn last at the
    // point, which is this case's.
    const TextRecord t = recordAt(130, 142);
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.colour, c.colour);
    EXPECT_EQ(t.align, kRight);
  }
}

TEST_F(StatusPanelTest, playbackStatesAndTheProgressLabel) {
  log.playing = true;
  paintPanel();
  EXPECT_EQ(textAt(130, 160), "  ON   ");
  const TextRecord progress = recordAt(665, -1);
  EXPECT_EQ(progress.text, "Progress");
  EXPECT_EQ(progress.font, FontId::SmallFixed);
  EXPECT_TRUE(canvas().lines().empty()) << "no idle spokes while playing back";

  // The playing flag stays set, so the ended state has to win over "ON".
  log.playbackEnded = true;
  paintPanel();
  const TextRecord ended = recordAt(130, 160);
  EXPECT_EQ(ended.text, " EOF   ");
  EXPECT_EQ(ended.colour, kAlertRed);
}

TEST_F(StatusPanelTest, noPlaybackDrawsEveryIdleSpoke) {
  paintPanel();
  const auto spokes = spinnerSpokes();
  ASSERT_EQ(canvas().lines().size(), spokes.size());
  for (size_t k = 0; k < spokes.size(); ++k) {
    // Compared by position: the spokes must be drawn in the order spinnerSpokes() gives them, and
    // nothing else in a whole paint may be drawn as a line.
    const auto& line = canvas().lines()[k];
    EXPECT_EQ(line.from, spokes[k].inner);
    EXPECT_EQ(line.to, spokes[k].outer);
    EXPECT_EQ(line.pen, (Pen{kSpinnerEraseColour, 3, PenStyle::Solid}));
  }
}

TEST_F(StatusPanelTest, fileNameLineShowsTheRecordedOrPlayedLogCutTo20) {
  log.logName = "a_long_log_name_25_chars.";
  log.playName = "play.dat";
  paintPanel();
  // Both names are set, but a name shows only while its own flag, logging or playing, is set.
  EXPECT_EQ(textAt(10, 29), std::string(40, ' '));

  log.logging = true;
  paintPanel();
  // The first 20 of the name's 25 characters.
  EXPECT_EQ(textAt(10, 29), "a_long_log_name_25_c");

  log.logging = false;
  log.playing = true;
  paintPanel();
  // Padded to 20 characters, so that the shorter name covers all of the longer one drawn there
  // before.
  EXPECT_EQ(textAt(10, 29), "play.dat            ");
}

TEST_F(StatusPanelTest, learningShowsItsSource) {
  // The source line appears only while learning, so the flag is set before either source is tried.
  // Both source texts are seven characters, and the second covers the first.
  log.veLearning = true;
  for (const auto& [input, source] : {std::pair{0, " BLM   "}, std::pair{1, "  WB   "}}) {
    settings.lrnInp = input;
    paintPanel();
    EXPECT_EQ(textAt(130, 178), "  ON   ");
    EXPECT_EQ(textAt(10, 196), "LearnFrom: ");
    EXPECT_EQ(textAt(130, 196), source);
  }
}

TEST_F(StatusPanelTest, editionLineOnlyInTheMainDisplayWhileRunning) {
  state.displayMode = DisplayMode::Main;
  state.engineRunning = true;
  state.flashEdition = true;
  state.ecmCodeLevel = 5;
  paintValues();
  const TextRecord flash = recordAt(280, 534);
  // Code level 5 reads as version 2.5.
  EXPECT_EQ(flash.text, " ARV Flash, ECM Firmware Version: 2.5");
  EXPECT_EQ(flash.font, FontId::SmallFixed);
  EXPECT_EQ(flash.align, kLeft);

  state.flashEdition = false;
  paintValues();
  // The trailing blanks cover the end of the longer flash text that stood in the same place.
  EXPECT_EQ(textAt(280, 534), "         ARV Classic " + std::string(20, ' '));

  state.engineRunning = false;
  paintValues();
  // A stopped engine blanks the line rather than skipping it: forty blanks reach past the 37
  // characters of the flash text.
  EXPECT_EQ(textAt(280, 534), std::string(40, ' '));

  // Without this the lookup below would still find the blank line of the stopped engine. In
  // another display not even blanks may be drawn here.
  canvas().clearRecords();
  state.engineRunning = true;
  state.displayMode = DisplayMode::Diagnostics;
  paintValues();
  EXPECT_EQ(textAt(280, 534), "<none>");
}

// The line is drawn only when its text changes, like the values: a text that comes back, a whole
// paint and a visit to another display all draw it again.
TEST_F(StatusPanelTest, editionLineIsDrawnAgainOnlyWhenItsPlaceMayShowSomethingElse) {
  state.displayMode = DisplayMode::Main;
  state.engineRunning = true;
  state.flashEdition = true;
  state.ecmCodeLevel = 5;
  const std::string flash = " ARV Flash, ECM Firmware Version: 2.5";
  const std::string classic = "         ARV Classic " + std::string(20, ' ');
  // The steps run in order on one panel, and each depends on what the steps before it left drawn.
  // In "main again" the text equals the last one drawn, yet it must be drawn, because the other
  // display may have covered its place; comparing texts alone would leave the line missing.
  const struct {
    const char* step;
    std::function<void()> change;
    std::function<void()> draw;
    std::string drawn;  // empty: nothing drawn at the line's place
  } steps[] = {
      {"first frame", [] {}, [&] { paintValues(); }, flash},
      {"same values", [] {}, [&] { paintValues(); }, ""},
      {"classic", [&] { state.flashEdition = false; }, [&] { paintValues(); }, classic},
      {"flash again", [&] { state.flashEdition = true; }, [&] { paintValues(); }, flash},
      {"whole paint", [] {}, [&] { paintPanel(); }, flash},
      {"after the paint", [] {}, [&] { paintValues(); }, ""},
      {"another display", [&] { state.displayMode = DisplayMode::Diagnostics; },
       [&] { paintValues(); }, ""},
      {"main again", [&] { state.displayMode = DisplayMode::Main; }, [&] { paintValues(); }, flash},
      {"engine stopped", [&] { state.engineRunning = false; }, [&] { paintValues(); },
       std::string(40, ' ')},
      {"still stopped", [] {}, [&] { paintValues(); }, ""},
  };
  for (const auto& s : steps) {
    s.change();
    // Drops the records of earlier steps, so that only this step's drawing is counted.
    canvas().clearRecords();
    s.draw();
    const std::vector<TextRecord> drawn = canvas().textsAt(280, 534);
    // An empty entry means no drawing at all. That differs from the forty blanks of the stopped
    // engine, which are a drawing and must occur once.
    if (s.drawn.empty()) {
      EXPECT_TRUE(drawn.empty()) << s.step;
    } else {
      // Has to stop the test on a wrong count, since the next line reads the first element.
      ASSERT_EQ(drawn.size(), 1U) << s.step;
      EXPECT_EQ(drawn[0].text, s.drawn) << s.step;
    }
  }
}

TEST_F(StatusPanelTest, panelCallsLeaveTheCallersCanvasStateAlone) {
  // Learning and playback bring in the parts drawn only in those states, the source line and the
  // progress label, so their canvas changes are covered too.
  log.veLearning = true;
  log.playing = true;
  surface.withCanvas([&](Canvas& c) {
    // Each attribute gets a value unlike those the panel's own texts and spokes use, such as the
    // System font on an opaque background, so one that is not put back shows up in the checks
    // below.
    c.setFont(FontId::LargeBold);
    c.setTextAlign({HorizontalAlign::Centre, VerticalAlign::Baseline});
    c.setTextColour({1, 2, 3});
    c.setBackgroundColour({4, 5, 6});
    c.setBackgroundMode(BackgroundMode::Transparent);
    c.setPen({{7, 8, 9}, 2, PenStyle::Dotted});
    state.displayMode = DisplayMode::Main;
    panel.paintStatusPanel(c);
    panel.paintActivityIdle(c);
  });
  const RecordingCanvas& c = canvas();
  EXPECT_EQ(c.font(), FontId::LargeBold);
  EXPECT_EQ(c.textAlign(), (TextAlign{HorizontalAlign::Centre, VerticalAlign::Baseline}));
  EXPECT_EQ(c.textColour(), (Rgb{1, 2, 3}));
  EXPECT_EQ(c.backgroundColour(), (Rgb{4, 5, 6}));
  EXPECT_EQ(c.backgroundMode(), BackgroundMode::Transparent);
  EXPECT_EQ(c.pen(), (Pen{{7, 8, 9}, 2, PenStyle::Dotted}));
}

TEST_F(StatusPanelTest, showPortStateRedrawsThePortLineInTheLiveDisplays) {
  state.displayMode = DisplayMode::Trip;
  panel.showPortState(true);
  EXPECT_TRUE(panel.portOpen());
  // No paint was asked for: the call itself opened the one drawing on the surface.
  ASSERT_EQ(surface.drawings(), 1);
  EXPECT_EQ(textAt(90, 120), "COM2");
  EXPECT_EQ(textAt(142, 120), "Open");

  // The port step: a new port name shows at once as closed.
  settings.port = "COM5";
  panel.showPortState(false);
  EXPECT_FALSE(panel.portOpen());
  EXPECT_EQ(textAt(90, 120), "COM5");
  EXPECT_EQ(textAt(142, 120), "Closed");

  // A device path shows by its last part; one too long for the name's place moves right and
  // keeps a blank after the label, and one longer still ends in an ellipsis before the state.
  settings.port = "/dev/serial/by-id/ttyUSB0";
  panel.showPortState(true);
  // The name ends at 45 + 7 + 49 = 101. Ending at the usual 90, its 49 pixels would start at 41
  // and run over the label, which reaches to 45.
  EXPECT_EQ(textAt(kPortValues.left + 7 + 7 * 7, 120), "ttyUSB0");
  settings.port = "/dev/vantix-ecm-link";
  panel.showPortState(true);
  // Room: 142 - "Open" - a blank - (the label's end + a blank) = 55 pixels, seven cells.
  EXPECT_EQ(textAt(kPortValues.left + 7 + 7 * 7, 120), "vantix\x85");
  EXPECT_EQ(textAt(142, 120), "Open");
}

TEST_F(StatusPanelTest, showPortStateOutsideTheLiveDisplaysOnlyStoresTheFlag) {
  for (DisplayMode mode : {DisplayMode::Analysis, DisplayMode::Flash}) {
    state.displayMode = mode;
    panel.showPortState(true);
    EXPECT_TRUE(panel.portOpen());
    panel.showSpinnerStep(0, 1);
  }
  // Covers both modes together: two port calls and two spinner steps, none of which may draw.
  EXPECT_EQ(surface.drawings(), 0);
  // The stored flag shows at the next paint.
  state.displayMode = DisplayMode::Main;
  paintValues();
  EXPECT_EQ(textAt(142, 120), "Open");
}

TEST_F(StatusPanelTest, spinnerStepErasesOneSpokeAndDrawsTheNextDark) {
  paintPanel();
  // Drops the records of the idle spokes, so that only the step's two lines are left to count. The
  // pixels stay, and the last check reads one of them.
  canvas().clearRecords();
  // The first argument is the spoke to put back to the idle colour, the second the one to draw
  // dark; here the step goes round from 11 to 0.
  panel.showSpinnerStep(11, 0);
  const auto spokes = spinnerSpokes();
  const auto& lines = canvas().lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].from, spokes[11].inner);
  EXPECT_EQ(lines[0].to, spokes[11].outer);
  EXPECT_EQ(lines[0].pen.colour, kSpinnerEraseColour);
  EXPECT_EQ(lines[1].from, spokes[0].inner);
  EXPECT_EQ(lines[1].to, spokes[0].outer);
  EXPECT_EQ(lines[1].pen, (Pen{kSpinnerDrawColour, 3, PenStyle::Solid}));
  // Spoke 0 points down from the centre (740, 40): dark below it, idle above.
  EXPECT_EQ(canvas().pixel(739, 52), kSpinnerDrawColour);
  EXPECT_EQ(canvas().pixel(740, 28), kSpinnerEraseColour);
}

}  // namespace
}  // namespace arv
