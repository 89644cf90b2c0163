// Drawing the status panel, its port line and the activity indicator.
#include "displays/status_panel/status_panel.h"

#include <algorithm>
#include <cstdio>

#include "displays/status_panel/panel_colours.h"
#include "displays/status_panel/text_style.h"
#include "platform/paths.h"

namespace arv {
namespace {

// Draws the panel's fixed labels on a whole paint and its changing values after each frame. The
// text of each value is remembered in shown_, so an unchanged one is not drawn again, and a whole
// paint empties that memory first. The Show calls draw through the surface instead of a handed
// canvas, and do so just while a live display is selected. The flags that threads share are
// atomics, the port name has a mutex of its own, and shown_ relies on the surface's drawing lock.
struct PanelLabel {
  int y;
  const char* text;
};

// Left-aligned at x 10; "LearnFrom: " follows only while VE learning is on.
constexpr PanelLabel kLabels[] = {
    {10, "RunTime: "},    {48, "PromId:  "},     {66, "Inject/Cyl: "},
    {84, "MAP Sensor: "}, {102, "Flash Bank: "}, {120, "Port: "},
    {142, "Logging: "},   {160, "Playback: "},   {178, "LearnVE: "},
};
constexpr PanelLabel kLearnFromLabel{196, "LearnFrom: "};

constexpr int kLabelX = 10;
constexpr int kFileNameY = 29;
// Counted in characters, not pixels.
constexpr int kFileNameWidth = 20;
constexpr int kStateValueX = 130;  // logging, playback and learning values
// Usual right edge of the port name; paintPortLine moves it further right for a wide name.
constexpr int kPortNameX = 90;
constexpr int kPortStateX = 142;
constexpr int kPortY = 120;
constexpr const char* kEllipsis = "\x85";  // Windows-ANSI "..." as one character
constexpr Point kEditionAt{280, 534};
// Everything of a display but its title and the status panel's upper part; the veil takes this
// much of the way to the panel's grey.
constexpr std::array<Rect, 2> kDisplayValueAreas = {{{160, 36, 800, 560}, {0, 206, 160, 560}}};
constexpr int kStaleVeilPercent = 65;
constexpr Point kProgressLabelAt{665, -1};

// A mode missing from this list counts as not live, so the Show calls draw no port line, spoke or
// veil over it.
bool isLiveDisplay(DisplayMode mode) {
  switch (mode) {
    case DisplayMode::Trip:
    case DisplayMode::Main:
    case DisplayMode::VeLearn:
    case DisplayMode::Knock:
    case DisplayMode::Diagnostics:
      return true;
    default:
      return false;
  }
}

// The count must not be negative: the cast would turn it into a huge size and the string would
// throw.
std::string blanks(int count) { return std::string(static_cast<size_t>(count), ' '); }

}  // namespace

// The constructing thread is remembered as the user-interface thread, and portName() reads the
// settings on that thread alone.
StatusPanel::StatusPanel(WindowSurface& surface, const Settings& settings,
                         const ProgramState& state, const PanelLogState& log)
    : surface_(surface),
      settings_(settings),
      state_(state),
      log_(log),
      spokes_(spinnerSpokes()),
      uiThread_(std::this_thread::get_id()),
      portName_(settings.port) {}

void StatusPanel::paintStatusPanel(Canvas& canvas) {
  {
    TextStyleScope style(canvas, FontId::System, kTextBlack, kPanelGrey, kLeftTop);
    paintLabels(canvas);
    paintFileName(canvas);
    shown_.fill(std::string());  // a whole paint shows every value again
    paintValues(canvas);
    paintLoggingValue(canvas);
    paintPlaybackAndLearning(canvas);
  }
  if (log_.playing) {
    // The label of the playback progress bar that the playback strip puts at the top right.
    TextStyleScope style(canvas, FontId::SmallFixed, kTextBlack, kPanelGrey, kLeftTop);
    canvas.textOut(kProgressLabelAt.x, kProgressLabelAt.y, "Progress");
  }
}

void StatusPanel::paintLabels(Canvas& canvas) {
  for (const PanelLabel& label : kLabels) canvas.textOut(kLabelX, label.y, label.text);
  if (log_.veLearning) canvas.textOut(kLabelX, kLearnFromLabel.y, kLearnFromLabel.text);
}

void StatusPanel::paintFileName(Canvas& canvas) {
  const std::string* name = nullptr;
  // Recording wins when both flags are set.
  if (log_.logging) {
    name = &log_.logName;
  } else if (log_.playing) {
    name = &log_.playName;
  }
  if (name == nullptr) {
    // Twice as many blanks as a name has characters, 40 against 20, because a blank may be
    // narrower than the letters it must cover.
    canvas.textOut(kLabelX, kFileNameY, blanks(2 * kFileNameWidth));
    return;
  }
  // A 25-character name loses its last 5; a 6-character one gains 14 blanks, which paint over the
  // tail of an earlier name.
  std::string shown = name->substr(0, kFileNameWidth);
  shown.resize(kFileNameWidth, ' ');
  canvas.textOut(kLabelX, kFileNameY, shown);
}

void StatusPanel::paintPlaybackAndLearning(Canvas& canvas) {
  TextStyleScope style(canvas, FontId::System, kTextBlack, kPanelGrey, kRightTop);
  if (!log_.playing) {
    canvas.textOut(kStateValueX, 160, " OFF   ");
    paintActivityIdle(canvas);
  } else if (log_.playbackEnded) {
    canvas.setTextColour(kAlertRed);
    canvas.textOut(kStateValueX, 160, " EOF   ");
    canvas.setTextColour(kTextBlack);
  } else {
    canvas.textOut(kStateValueX, 160, "  ON   ");
  }
  if (log_.veLearning) {
    canvas.textOut(kStateValueX, 178, "  ON   ");
    canvas.textOut(kStateValueX, kLearnFromLabel.y, settings_.lrnInp == 1 ? "  WB   " : " BLM   ");
  } else {
    canvas.textOut(kStateValueX, 178, " OFF   ");
  }
}

void StatusPanel::paintPanelValues(Canvas& canvas) {
  // A frame came: the veiled values give way to a fresh paint of the whole window.
  if (stale_.exchange(false)) surface_.invalidate(true);
  paintValues(canvas);
}

void StatusPanel::showValuesStale() {
  if (!isLiveDisplay(state_.displayMode.load())) return;
  stale_.store(true);
  surface_.withCanvas([this](Canvas& canvas) { paintStaleVeil(canvas); });
}

void StatusPanel::paintStaleVeil(Canvas& canvas) {
  for (const Rect& area : kDisplayValueAreas) canvas.veilRect(area, kPanelGrey, kStaleVeilPercent);
}

void StatusPanel::paintValues(Canvas& canvas) {
  {
    TextStyleScope style(canvas, FontId::System, kTextBlack, kPanelGrey, kRightTop);
    char text[64];
    const RunTime clock = state_.runtimeClock();
    std::snprintf(text, sizeof text, "  %02d:%02d:%02d", clock.hours, clock.minutes, clock.seconds);
    showValue(canvas, PanelValue::RunTime, {140, 10}, text);
    std::snprintf(text, sizeof text, "     %5u",
                  static_cast<unsigned>(state_.statusWord16.load() & 0xFFFF));
    showValue(canvas, PanelValue::PromId, {140, 48}, text);
    std::snprintf(text, sizeof text, "%s  %d", state_.multiPort.load() ? "MPFI," : "   TBI,",
                  state_.cylinderCode.load());
    showValue(canvas, PanelValue::Injection, {140, 66}, text);
    std::snprintf(text, sizeof text, "%d-Bar ", state_.mapSensorBars.load());
    showValue(canvas, PanelValue::MapSensor, {144, 84}, text);
    if (shown_[static_cast<size_t>(PanelValue::Port)] != portLineText()) paintPortLine(canvas);
    if (state_.flashEdition.load()) {
      std::snprintf(text, sizeof text, "     %5u",
                    static_cast<unsigned>(state_.currentBank.load()));
      showValue(canvas, PanelValue::Bank, {142, 102}, text);
    } else {
      showValue(canvas, PanelValue::Bank, {142, 102}, "      none");
    }
  }
  if (state_.displayMode.load() == DisplayMode::Main) {
    paintEditionLine(canvas);
  } else {
    // Another display owns that place: back in the main display the line is drawn again.
    shown_[static_cast<size_t>(PanelValue::Edition)].clear();
  }
}

const char* StatusPanel::portStateText() const {
  if (!portOpen_.load()) return "Closed";
  return silent_.load() ? "No Data" : "Open";
}

std::string StatusPanel::portLineText() { return portName() + '\n' + portStateText(); }

// The caller sets font, colours and alignment, and must be drawing under the surface's lock, since
// shown_ has no other guard.
void StatusPanel::showValue(Canvas& canvas, PanelValue value, Point at, const char* text) {
  std::string& shown = shown_[static_cast<size_t>(value)];
  if (shown == text) return;
  shown = text;
  canvas.textOut(at.x, at.y, text);
}

void StatusPanel::paintPortLine(Canvas& canvas) {
  // The line's values are cleared from just after the label, which stays whole, to the state's
  // right edge. A device path ("/dev/ttyUSB0") is shown by its last part, so that it fits the
  // space that a name like "COM2" was laid out for; a longer one keeps a blank after the label.
  const int labelEnd = kLabelX + canvas.textExtent("Port:").width;
  const Size cell = canvas.textExtent(" ");
  canvas.fillRect({labelEnd, kPortY, kPortStateX, kPortY + cell.height}, kPanelGrey);
  const std::string path = portName();
  std::string name = splitPath(path).name;
  const char* state = portStateText();
  // A name too long for the space between the label and the state ends in an ellipsis.
  const int room =
      kPortStateX - canvas.textExtent(state).width - cell.width - (labelEnd + cell.width);
  if (canvas.textExtent(name).width > room) {
    while (!name.empty() && canvas.textExtent(name + kEllipsis).width > room) name.pop_back();
    name += kEllipsis;
  }
  // The name's place leaves a blank before a state wider than "Closed" ("No Data").
  const int stateLeft = kPortStateX - canvas.textExtent(state).width;
  const int nameRight =
      std::min(std::max(kPortNameX, labelEnd + cell.width + canvas.textExtent(name).width),
               stateLeft - cell.width);
  canvas.textOut(nameRight, kPortY, name);
  canvas.textOut(kPortStateX, kPortY, state);
  shown_[static_cast<size_t>(PanelValue::Port)] = portLineText();
}

void StatusPanel::paintEditionLine(Canvas& canvas) {
  TextStyleScope style(canvas, FontId::SmallFixed, kTextBlack, kPanelGrey, kLeftTop);
  if (!state_.engineRunning.load()) {
    showValue(canvas, PanelValue::Edition, kEditionAt, blanks(40).c_str());
    return;
  }
  const bool flash = state_.flashEdition.load();
  char text[80];
  int n = std::snprintf(text, sizeof text, "%11s ", flash ? "ARV Flash," : "         ARV Classic");
  if (flash) {
    std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "ECM Firmware Version: 2.%d",
                  state_.ecmCodeLevel.load());
  } else {
    std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%20s", "");
  }
  showValue(canvas, PanelValue::Edition, kEditionAt, text);
}

void StatusPanel::paintLoggingValue(Canvas& canvas) {
  TextStyleScope style(canvas, FontId::System, kTextBlack, kPanelGrey, kRightTop);
  if (!log_.logging) {
    canvas.textOut(kStateValueX, 142, " OFF   ");
  } else if (log_.logPaused) {
    canvas.setTextColour(kAlertRed);
    canvas.textOut(kStateValueX, 142, "  Pause");
  } else {
    canvas.textOut(kStateValueX, 142, "  ON   ");
  }
}

void StatusPanel::showPortState(bool open) {
  portOpen_.store(open);
  silent_.store(false);
  redrawPortLine();
}

void StatusPanel::showLinkSilent(bool silent) {
  if (silent_.exchange(silent) == silent) return;
  redrawPortLine();
}

void StatusPanel::redrawPortLine() {
  if (!isLiveDisplay(state_.displayMode.load())) return;
  surface_.withCanvas([this](Canvas& canvas) {
    TextStyleScope style(canvas, FontId::System, kTextBlack, kPanelGrey, kRightTop);
    paintPortLine(canvas);
  });
}

void StatusPanel::paintActivityIdle(Canvas& canvas) {
  for (int spoke = 0; spoke < kSpinnerSpokes; ++spoke) {
    paintSpoke(canvas, spoke, kSpinnerEraseColour);
  }
}

void StatusPanel::showSpinnerStep(int erase, int draw) {
  if (!isLiveDisplay(state_.displayMode.load())) return;
  surface_.withCanvas([&](Canvas& canvas) {
    paintSpoke(canvas, erase, kSpinnerEraseColour);
    paintSpoke(canvas, draw, kSpinnerDrawColour);
  });
}

void StatusPanel::paintSpoke(Canvas& canvas, int spoke, Rgb colour) {
  // An index out of range draws nothing, which also keeps the array access below within bounds.
  if (spoke < 0 || spoke >= kSpinnerSpokes) return;
  const SpinnerSpoke& s = spokes_[static_cast<size_t>(spoke)];
  const Pen previous = canvas.setPen({colour, kSpinnerPenWidth, PenStyle::Solid});
  canvas.moveTo(s.inner.x, s.inner.y);
  canvas.lineTo(s.outer.x, s.outer.y);
  canvas.setPen(previous);
}

// Other threads get the name as of the last call on the user-interface thread, so a changed port
// reaches them after that thread's next call. It is returned by value because the copy may change
// once the lock is released.
std::string StatusPanel::portName() {
  std::lock_guard<std::mutex> lock(portNameMutex_);
  if (std::this_thread::get_id() == uiThread_) portName_ = settings_.port;
  return portName_;
}

}  // namespace arv
