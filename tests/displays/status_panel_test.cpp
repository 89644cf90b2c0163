// The status panel drawn on a recording canvas: labels, values for known frame states, the
// logging, playback and learning states, the port line, the edition line and the spinner.
#include "displays/status_panel/status_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "displays/status_panel/panel_colours.h"
#include "support/recording_canvas.h"

namespace arv {
namespace {

using test::RecordingCanvas;
using test::RecordingSurface;
using test::TextRecord;

constexpr TextAlign kLeft{HorizontalAlign::Left, VerticalAlign::Top};
constexpr TextAlign kRight{HorizontalAlign::Right, VerticalAlign::Top};

class StatusPanelTest : public ::testing::Test {
 protected:
  RecordingCanvas& canvas() { return surface_.canvas(); }

  void paintPanel() {
    surface_.withCanvas([&](Canvas& c) { panel_.PaintStatusPanel(c); });
  }
  void paintValues() {
    surface_.withCanvas([&](Canvas& c) { panel_.PaintPanelValues(c); });
  }

  // The text last drawn at (x, y), or "<none>".
  std::string textAt(int x, int y) {
    const auto t = canvas().textAt(x, y);
    return t ? t->text : "<none>";
  }
  TextRecord recordAt(int x, int y) {
    const auto t = canvas().textAt(x, y);
    EXPECT_TRUE(t.has_value()) << "no text at " << x << ", " << y;
    return t.value_or(TextRecord{});
  }

  RecordingSurface surface_;
  Settings settings_;
  ProgramState state_;
  PanelLogState log_;
  StatusPanel panel_{surface_, settings_, state_, log_};
};

TEST_F(StatusPanelTest, freshPanelShowsLabelsAndInitialValues) {
  paintPanel();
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
  state_.runtime = 3600 + 2 * 60 + 3;
  state_.statusWord16 = 0xABCD;
  state_.multiPort = true;
  state_.cylinderCode = 8;
  state_.mapSensorBars = 3;
  state_.flashEdition = true;
  state_.currentBank = 5;
  paintValues();
  EXPECT_EQ(textAt(140, 10), "  01:02:03");
  EXPECT_EQ(textAt(140, 48), "     43981");
  EXPECT_EQ(textAt(140, 66), "MPFI,  8");
  EXPECT_EQ(textAt(144, 84), "3-Bar ");
  EXPECT_EQ(textAt(142, 102), "         5");
}

TEST_F(StatusPanelTest, bankShowsNoneForAClassicEcmWhateverTheBankBits) {
  state_.flashEdition = false;
  state_.currentBank = 7;
  paintValues();
  EXPECT_EQ(textAt(142, 102), "      none");
}

// The port line's values are cleared from the end of "Port:" (five system-font cells after x 10)
// to the state's right edge, so that the label stays whole.
constexpr Rect kPortValues{10 + 5 * 7, 120, 142, 120 + 16};

TEST_F(StatusPanelTest, portLineClearsAfterItsLabelThenNameThenState) {
  settings_.port = "COM7";
  paintValues();
  const auto& fills = canvas().fills();
  EXPECT_NE(std::find_if(fills.begin(), fills.end(),
                         [](const test::FillRecord& f) {
                           return f.rect == kPortValues && f.colour == kPanelGrey;
                         }),
            fills.end());
  const auto line = canvas().textsAt(142, 120);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0].text, "Closed");
  EXPECT_EQ(textAt(90, 120), "COM7");
}

TEST_F(StatusPanelTest, loggingValueShowsOffPauseInAlertRedAndOn) {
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
    log_.logging = c.logging;
    log_.logPaused = c.paused;
    surface_.withCanvas([&](Canvas& cv) { panel_.PaintLoggingValue(cv); });
    const TextRecord t = recordAt(130, 142);
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.colour, c.colour);
    EXPECT_EQ(t.align, kRight);
  }
}

TEST_F(StatusPanelTest, playbackStatesAndTheProgressLabel) {
  log_.playing = true;
  paintPanel();
  EXPECT_EQ(textAt(130, 160), "  ON   ");
  const TextRecord progress = recordAt(665, -1);
  EXPECT_EQ(progress.text, "Progress");
  EXPECT_EQ(progress.font, FontId::SmallFixed);
  EXPECT_TRUE(canvas().lines().empty()) << "no idle spokes while playing back";

  log_.playbackEnded = true;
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
    const auto& line = canvas().lines()[k];
    EXPECT_EQ(line.from, spokes[k].inner);
    EXPECT_EQ(line.to, spokes[k].outer);
    EXPECT_EQ(line.pen, (Pen{kSpinnerEraseColour, 3, PenStyle::Solid}));
  }
}

TEST_F(StatusPanelTest, fileNameLineShowsTheRecordedOrPlayedLogCutTo20) {
  log_.logName = "a_long_log_name_25_chars.";
  log_.playName = "play.dat";
  paintPanel();
  EXPECT_EQ(textAt(10, 29), std::string(40, ' '));

  log_.logging = true;
  paintPanel();
  EXPECT_EQ(textAt(10, 29), "a_long_log_name_25_c");

  log_.logging = false;
  log_.playing = true;
  paintPanel();
  EXPECT_EQ(textAt(10, 29), "play.dat            ");
}

TEST_F(StatusPanelTest, learningShowsItsSource) {
  log_.veLearning = true;
  for (const auto& [input, source] : {std::pair{0, " BLM   "}, std::pair{1, "  WB   "}}) {
    settings_.lrnInp = input;
    paintPanel();
    EXPECT_EQ(textAt(130, 178), "  ON   ");
    EXPECT_EQ(textAt(10, 196), "LearnFrom: ");
    EXPECT_EQ(textAt(130, 196), source);
  }
}

TEST_F(StatusPanelTest, editionLineOnlyInTheMainDisplayWhileRunning) {
  state_.displayMode = DisplayMode::Main;
  state_.engineRunning = true;
  state_.flashEdition = true;
  state_.ecmCodeLevel = 5;
  paintValues();
  const TextRecord flash = recordAt(280, 534);
  EXPECT_EQ(flash.text, " ARV Flash, ECM Firmware Version: 2.5");
  EXPECT_EQ(flash.font, FontId::SmallFixed);
  EXPECT_EQ(flash.align, kLeft);

  state_.flashEdition = false;
  paintValues();
  EXPECT_EQ(textAt(280, 534), "         ARV Classic " + std::string(20, ' '));

  state_.engineRunning = false;
  paintValues();
  EXPECT_EQ(textAt(280, 534), std::string(40, ' '));

  canvas().clearRecords();
  state_.engineRunning = true;
  state_.displayMode = DisplayMode::Diagnostics;
  paintValues();
  EXPECT_EQ(textAt(280, 534), "<none>");
}

TEST_F(StatusPanelTest, panelCallsLeaveTheCallersCanvasStateAlone) {
  log_.veLearning = true;
  log_.playing = true;
  surface_.withCanvas([&](Canvas& c) {
    c.setFont(FontId::LargeBold);
    c.setTextAlign({HorizontalAlign::Centre, VerticalAlign::Baseline});
    c.setTextColour({1, 2, 3});
    c.setBackgroundColour({4, 5, 6});
    c.setBackgroundMode(BackgroundMode::Transparent);
    c.setPen({{7, 8, 9}, 2, PenStyle::Dotted});
    state_.displayMode = DisplayMode::Main;
    panel_.PaintStatusPanel(c);
    panel_.PaintActivityIdle(c);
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
  state_.displayMode = DisplayMode::Trip;
  panel_.ShowPortState(true);
  EXPECT_TRUE(panel_.portOpen());
  ASSERT_EQ(surface_.drawings(), 1);
  EXPECT_EQ(textAt(90, 120), "COM2");
  EXPECT_EQ(textAt(142, 120), "Open");

  // The port step: a new port name shows at once as closed.
  settings_.port = "COM5";
  panel_.ShowPortState(false);
  EXPECT_FALSE(panel_.portOpen());
  EXPECT_EQ(textAt(90, 120), "COM5");
  EXPECT_EQ(textAt(142, 120), "Closed");

  // A device path shows by its last part; one too long for the name's place moves right and
  // keeps a blank after the label, and one longer still ends in an ellipsis before the state.
  settings_.port = "/dev/serial/by-id/ttyUSB0";
  panel_.ShowPortState(true);
  EXPECT_EQ(textAt(kPortValues.left + 7 + 7 * 7, 120), "ttyUSB0");
  settings_.port = "/dev/vantix-ecm-link";
  panel_.ShowPortState(true);
  // Room: 142 - "Open" - a blank - (the label's end + a blank) = 55 pixels, seven cells.
  EXPECT_EQ(textAt(kPortValues.left + 7 + 7 * 7, 120), "vantix\x85");
  EXPECT_EQ(textAt(142, 120), "Open");
}

TEST_F(StatusPanelTest, showPortStateOutsideTheLiveDisplaysOnlyStoresTheFlag) {
  for (DisplayMode mode : {DisplayMode::Analysis, DisplayMode::Flash}) {
    state_.displayMode = mode;
    panel_.ShowPortState(true);
    EXPECT_TRUE(panel_.portOpen());
    panel_.ShowSpinnerStep(0, 1);
  }
  EXPECT_EQ(surface_.drawings(), 0);
  // The stored flag shows at the next paint.
  state_.displayMode = DisplayMode::Main;
  paintValues();
  EXPECT_EQ(textAt(142, 120), "Open");
}

TEST_F(StatusPanelTest, spinnerStepErasesOneSpokeAndDrawsTheNextDark) {
  paintPanel();
  canvas().clearRecords();
  panel_.ShowSpinnerStep(11, 0);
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
