// The dynamic layer of the main gauge display: needles and their numbers, bar levels and value
// texts, the lamps whose state changed, and the gear, INT, BLM, AFR, WB and fuel-pressure texts.
#include <cstdio>
#include <string>

#include "displays/main_gauges/gauge_palette.h"
#include "displays/main_gauges/gauge_text.h"
#include "displays/main_gauges/main_gauge_layers.h"

namespace arv {
namespace {

// Draws the changing parts of the gauges over a picture that is already there. The state remembers
// the needle ends, bar tops, texts and lamp states last drawn; each helper compares the new value
// with these, paints the difference and stores what it painted. The remembered values must
// therefore match the canvas, or stale pixels remain. The caller must keep other threads from the
// state during the call.
constexpr int kDialNumberY = 248;
constexpr int kValueRight = 770;

template <class T>
std::string formatted(const char* format, T value) {
  char text[48];
  // The type of value must suit the format, and a result over 47 characters is cut.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Whether `text` differs from what the slot shows; it then counts as shown.
bool textChanged(MainGaugeState& s, size_t slot, const std::string& text) {
  if (s.shownTexts[slot] == text) return false;
  s.shownTexts[slot] = text;
  return true;
}

// Erases the needle at its previous end, draws it at the new one and remembers that.
void moveNeedle(Canvas& c, Point centre, Point& end, Point newEnd, bool shown) {
  // Until the needles have been shown once, an equal end point does not skip the drawing.
  if (shown && newEnd == end) return;
  // The old needle is erased first, with the same width. The two lines share the centre, so
  // erasing last would cut into the new needle.
  c.setPen({kGaugePanel, 3});
  c.moveTo(centre.x, centre.y);
  c.lineTo(end.x, end.y);
  c.setPen({kNeedleColour, 3});
  c.moveTo(centre.x, centre.y);
  c.lineTo(newEnd.x, newEnd.y);
  end = newEnd;
}

void drawNeedles(Canvas& c, MainGaugeState& s, const Settings& settings) {
  moveNeedle(c, kSpeedoCentre, s.speedNeedle, needleEnd(kSpeedoCentre, s.speed, settings.mphRange),
             s.needlesShown);
  const std::string speed = formatted(" %3d   ", s.speed);
  if (textChanged(s, kSpeedTextSlot, speed)) {
    // The start position depends on the text's length. The opaque trailing spaces help to cover
    // digits left by a longer number.
    gaugeText(c, speedNumberX(static_cast<int>(speed.size())), kDialNumberY, speed, FontId::System,
              HorizontalAlign::Left, kGaugeInk, kGaugePanel);
  }

  moveNeedle(c, kTachoCentre, s.tachoNeedle, needleEnd(kTachoCentre, s.rpm, settings.rpmRange),
             s.needlesShown);
  const std::string rpm = formatted("  %4d   ", s.rpm);
  if (textChanged(s, kRpmTextSlot, rpm)) {
    gaugeText(c, rpmNumberX(static_cast<int>(rpm.size())), kDialNumberY, rpm, FontId::System,
              HorizontalAlign::Left, kGaugeInk, kGaugePanel);
  }
  // Set only after both needles are drawn, because each of the two calls above needs the old value
  // to force its first drawing.
  s.needlesShown = true;
}

void drawBarLevel(Canvas& c, BarGauge& bar, std::string& shownText) {
  bar.newTop = barNewTop(bar.value, bar.min, bar.max);
  // Only the rows between the old and new level are painted, so lastTop must describe what is on
  // the canvas.
  const BarRows rows = barRows(bar.lastTop, bar.newTop);
  c.setPen({rows.erase ? kGaugePanel : kBarColours[static_cast<size_t>(bar.colour)], 1});
  for (int row = rows.first; row <= rows.last; ++row) {
    c.moveTo(bar.x - 1, bar.y + row);
    c.lineTo(bar.x + 10, bar.y + row);
  }
  bar.lastTop = bar.newTop;
  std::string text = barValueText(bar, bar.value);
  // The level is already painted and recorded here; only the text is skipped when it reads the
  // same, as when a small change disappears in rounding.
  if (text == shownText) return;
  gaugeText(c, bar.x + bar.textDx, bar.y - bar.textDy, text, FontId::System,
            HorizontalAlign::Centre, kGaugeInk, kGaugeTextBack);
  shownText = std::move(text);
}

void drawLamp(Canvas& c, const StatusLamp& lamp, bool on, int& shown) {
  // A stored value other than 0 or 1 matches neither state and so forces the lamp to be filled.
  if (shown == static_cast<int>(on)) return;
  c.fillRect(lampRect(lamp), lampFillColour(lamp, on));
  shown = static_cast<int>(on);
}

void drawValueTexts(Canvas& c, MainGaugeState& s, const ChannelState& channels) {
  if (textChanged(s, kGearTextSlot, s.gear)) {
    gaugeText(c, 405, 145, s.gear, FontId::LargeBold, HorizontalAlign::Centre, kGaugeInk,
              kGaugeTextBack);
  }
  auto value = [&c, &s](size_t slot, int x, int y, const std::string& text) {
    if (!textChanged(s, slot, text)) return;
    // Right alignment keeps the last digit in place, while the leading spaces help to blank a
    // wider earlier text.
    gaugeText(c, x, y, text, FontId::LargeBold, HorizontalAlign::Right, kGaugeInk, kGaugeTextBack);
  };
  value(kIntegratorTextSlot, kValueRight, 145, formatted("  %3d", s.integrator));
  value(kBlockLearnTextSlot, kValueRight, 175, formatted("  %3d", s.blockLearn));
  value(kAfrTextSlot, kValueRight, 205, formatted("  %4.1f", s.afr));
  // A negative channel means that none is preferred; the text and its slot are then left
  // untouched.
  if (channels.preferredWidebandChannel >= 0) {
    value(kWidebandTextSlot, kValueRight, 235, formatted("  %3.1f", s.wideband));
  }
  if (channels.preferredFuelPressureChannel >= 0) {
    value(kFuelPressureTextSlot, 135, 235, formatted("  %3.1f", s.fuelPressure));
  }
}

}  // namespace

void drawGaugeDynamicLayer(Canvas& c, MainGaugeState& s, const Settings& settings,
                           const ChannelState& channels) {
  drawNeedles(c, s, settings);
  for (size_t n = 0; n < s.bars.size(); ++n) {
    BarGauge& bar = s.bars[n];
    // The Celsius and Fahrenheit bars for CTS and IAT occupy the same positions, so drawing both
    // would overwrite one with the other. Hidden bars still count in n, which keeps each text slot
    // tied to its bar.
    if (barShown(bar, settings.temperScale))
      drawBarLevel(c, bar, s.shownTexts[kFirstBarTextSlot + n]);
  }
  for (size_t n = 0; n < kStatusLamps.size(); ++n) {
    drawLamp(c, kStatusLamps[n], s.lampOn[n], s.lampShown[n]);
  }
  drawLamp(c, kSesLamp, s.sesOn, s.sesShown);
  drawValueTexts(c, s, channels);
}

}  // namespace arv
