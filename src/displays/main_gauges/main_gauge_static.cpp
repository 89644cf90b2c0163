// The static layer of the main gauge display: the two dials with their scales, the bar frames and
// scales with the current fill, the lamp frames and labels, and the fixed texts.
#include <cstdio>
#include <string>

#include "displays/main_gauges/gauge_palette.h"
#include "displays/main_gauges/gauge_text.h"
#include "displays/main_gauges/main_gauge_layers.h"

namespace arv {
namespace {

// Paints the background on which the needles, lamps and changing texts are later drawn. Both dials
// share the same helpers: a filled face first, then ticks and labels placed by their angle from
// the zero of the scale. Bars follow with the fill level held in the state, then the lamp frames
// and fixed labels. Since this covers what the dynamic layer drew, the pass also resets the
// state's record of what is on the screen.
constexpr int kDialLabelRise = 6;  // dial labels stand this much above their scale point
constexpr int kUnitTextY = 232;

// Text beyond 31 characters is cut, since snprintf keeps the last byte for the terminator.
std::string numberText(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void tick(Canvas& c, Point centre, double angle, double inner, double outer) {
  const Point from = dialPoint(centre, inner, angle);
  const Point to = dialPoint(centre, outer, angle);
  c.moveTo(from.x, from.y);
  c.lineTo(to.x, to.y);
}

void dialLabel(Canvas& c, Point centre, double radius, double angle, int value) {
  const Point p = dialPoint(centre, radius, angle);
  gaugeText(c, p.x, p.y - kDialLabelRise, numberText("%d", value), FontId::System,
            HorizontalAlign::Centre, kGaugeInk, kGaugeTextBack);
}

Rect dialBox(Point centre, int radius) {
  return {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
}

// The disc and the scale arc one pixel inside it, from the full scale back to the zero.
void dialFace(Canvas& c, Point centre) {
  c.setPen({kDialRim, 2});
  c.setBrush({kGaugePanel});
  // The ellipse fills the whole disc, so ticks and the redline arc must be drawn after dialFace or
  // they would be covered.
  c.ellipse(dialBox(centre, kDialRadius));
  c.setPen({kScaleArcColour, 2});
  c.arc(dialBox(centre, kDialRadius - 1), dialPoint(centre, kDialRadius, kScaleFullAngle),
        dialPoint(centre, kDialRadius, kScaleZeroAngle));
}

void dialUnit(Canvas& c, Point centre, std::string_view unit) {
  gaugeText(c, dialUnitX(centre, static_cast<int>(unit.size())), kUnitTextY, unit, FontId::System,
            HorizontalAlign::Left, kGaugeInk, kGaugePanel);
}

void paintSpeedometer(Canvas& c, const Settings& settings) {
  const Point centre = kSpeedoCentre;
  dialFace(c, centre);
  const SpeedoScale scale = speedoScale(settings.mphRange);
  c.setPen({kGaugeInk, 2});
  for (int k = 0; k <= scale.intervals; ++k) {
    tick(c, centre, kScaleZeroAngle + k * scale.intervalAngle, 66, 76);
  }
  // Half-way ticks, one fewer than the major ones because each stands between two of them: k = 0
  // lies half an interval past the zero.
  for (int k = 0; k < scale.intervals; ++k) {
    tick(c, centre, kScaleZeroAngle + (k + 0.5) * scale.intervalAngle, 70, 76);
  }
  for (int k = 0; k <= scale.intervals; ++k) {
    // The label takes the same angle as major tick k but stands at radius 91, clear of the tick's
    // outer end at 76. With a labelStep of 20, k = 3 would read 60.
    dialLabel(c, centre, 91, kScaleZeroAngle + k * scale.intervalAngle, k * scale.labelStep);
  }
  // Any value other than 1 gives MPH. This picks the unit text alone; the scale itself comes from
  // mphRange.
  dialUnit(c, centre, settings.kphOrMph == 1 ? "KPH" : "MPH");
}

void paintTachometer(Canvas& c, const Settings& settings) {
  const Point centre = kTachoCentre;
  dialFace(c, centre);
  // Without an angle there is no redline. Otherwise the arc reuses the box and full-scale end of
  // the one in dialFace and recolours the stretch down to the redline, so it has to come after
  // that call.
  if (auto redline = redlineAngle(settings.rdln, settings.rpmRange)) {
    c.setPen({kNeedleColour, 2});
    c.arc(dialBox(centre, kDialRadius - 1), dialPoint(centre, kDialRadius, kScaleFullAngle),
          dialPoint(centre, kDialRadius, *redline));
  }
  const TachoScale scale = tachoScale(settings.rpmRange);
  c.setPen({kGaugeInk, 2});
  for (int k = 0; k <= scale.thousands; ++k) {
    tick(c, centre, kScaleZeroAngle + k * scale.majorAngle, 66, 76);
  }
  for (int k = 0; k < scale.thousands; ++k) {
    tick(c, centre, kScaleZeroAngle + (k + 0.5) * scale.majorAngle, 70, 76);
  }
  c.setPen({kDialRim, 1});
  // Starts on the zero point, where a major tick already stands; that one still shows because it
  // reaches in to radius 66, this one only to 73.
  for (int j = 0; j < scale.fineTicks; ++j) {
    tick(c, centre, kScaleZeroAngle + j * scale.fineAngle, 73, 76);
  }
  for (int k = 0; k <= scale.thousands; ++k) {
    dialLabel(c, centre, 90, kScaleZeroAngle + k * scale.majorAngle, k);
  }
  dialUnit(c, centre, "RPM");
}

void paintBarScale(Canvas& c, const BarGauge& bar) {
  const int intervals = barScaleIntervals(bar);
  // Both ends of the scale get a tick, so there is one more tick than intervals.
  for (int j = 0; j <= intervals; ++j) {
    const int t = barTickOffset(j, intervals);
    c.setPen({kGaugeInk, 2});
    c.moveTo(bar.x - 8, bar.y + t);
    c.lineTo(bar.x - 2, bar.y + t);
    gaugeText(c, bar.x - 12, bar.y + t - 8, barScaleLabel(bar, j), FontId::System,
              HorizontalAlign::Right, kGaugeInk, kGaugeTextBack);
  }
}

void paintBar(Canvas& c, const BarGauge& bar) {
  const int x = bar.x, y = bar.y, bottom = y + kBarHeight + 2;
  const Point outline[] = {
      {x - 3, y - 2}, {x + 11, y - 2}, {x + 11, bottom}, {x - 2, bottom}, {x - 2, y - 2}};
  c.setPen({kGaugeInk, 2});
  c.polyline(outline);
  // Empties the inside before the fill rows are drawn, so no part of an earlier, higher level
  // remains above them.
  c.fillRect({x - 1, y - 1, x + 10, y + kBarHeight + 1}, kGaugePanel);
  if (!bar.sharesScale) paintBarScale(c, bar);
  // A bar without its own scale has its label 6 pixels further left and 14 lower than the others.
  const int labelX = bar.sharesScale ? x - 16 : x - 10;
  const int labelY = bar.sharesScale ? y + 193 : y + 179;
  gaugeText(c, labelX, labelY, bar.label, FontId::System, HorizontalAlign::Left, kGaugeInk,
            kGaugeTextBack);
  gaugeText(c, x - 6, y - 26, bar.units, FontId::System, HorizontalAlign::Left, kGaugeInk,
            kGaugeTextBack);
  c.setPen({kBarColours[static_cast<size_t>(bar.colour)], 1});
  // Rows count down from the bar's top, so a smaller newTop means a taller fill. At newTop equal
  // to kBarHeight one row is drawn, and above that none.
  for (int row = kBarHeight; row >= bar.newTop; --row) {
    c.moveTo(x - 1, y + row);
    c.lineTo(x + 10, y + row);
  }
}

void paintLampFrames(Canvas& c, MainGaugeState& state) {
  c.setPen({kGaugeInk, 1});
  for (size_t n = 0; n < kStatusLamps.size(); ++n) {
    const StatusLamp& lamp = kStatusLamps[n];
    c.frameRect(lampFrameRect(lamp));
    gaugeText(c, lamp.x - 4, lamp.y - 4, lamp.label, FontId::System, HorizontalAlign::Right,
              kLampLabel, kGaugeTextBack);
    state.lampShown[n] = kNothingShown;
  }
  c.setPen({kGaugeInk, 1});
  c.frameRect(lampFrameRect(kSesLamp));
  gaugeText(c, kSesLamp.x + kSesLamp.width, kSesLamp.y - 20, kSesLamp.label, FontId::System,
            HorizontalAlign::Right, kLampLabel, kGaugeTextBack);
  state.sesShown = kNothingShown;
  // Together with the lamp resets above, this makes the dynamic layer treat everything as undrawn.
  // If a new changing item is added to the state, its shown value must be forgotten here too, or
  // it stays missing after a repaint until it changes.
  state.shownTexts.fill(std::string());
  state.needlesShown = false;
}

// The name is cut to 12 characters to keep the line short. With the fixed text and the longest int
// that makes 31 characters, well inside the buffer.
std::string channelLine(const std::string& name, int channel) {
  char text[64];
  std::snprintf(text, sizeof text, "%s  Ch: %d  ", name.substr(0, 12).c_str(), channel);
  return text;
}

void paintFixedTexts(Canvas& c, const ChannelState& channels) {
  gaugeText(c, 387, 127, "Gear", FontId::System, HorizontalAlign::Left, kGaugeInk, kGaugeTextBack);
  auto valueLabel = [&c](int x, int y, std::string_view text) {
    gaugeText(c, x, y, text, FontId::LargeBold, HorizontalAlign::Left, kGaugeInk, kGaugeTextBack);
  };
  valueLabel(640, 145, "INT:  ");
  valueLabel(640, 175, "BLM:  ");
  valueLabel(640, 205, "cAFR: ");
  // A negative channel means none is chosen, and then both the label and the channel line are left
  // out; channel 0 counts as chosen.
  if (channels.preferredWidebandChannel >= 0) {
    valueLabel(640, 235, "WB:   ");
    gaugeText(c, 640, 265,
              channelLine(channels.preferredWidebandName, channels.preferredWidebandChannel),
              FontId::System, HorizontalAlign::Left, kGaugeInk, kGaugeTextBack);
  }
  if (channels.preferredFuelPressureChannel >= 0) {
    valueLabel(20, 235, "Fuel:   ");
    gaugeText(
        c, 20, 265,
        channelLine(channels.preferredFuelPressureName, channels.preferredFuelPressureChannel),
        FontId::System, HorizontalAlign::Left, kGaugeInk, kGaugeTextBack);
  }
}

}  // namespace

// The integer division comes first, so lengths 2 and 3 both start 5 pixels left of the centre, and
// length 1 starts on it.
int speedNumberX(int length) { return kSpeedoCentre.x - (length / 2) * 5; }
int rpmNumberX(int length) { return kTachoCentre.x - 2 - (length / 2) * 5; }
// A three-letter unit starts 14 pixels left of the centre.
int dialUnitX(Point centre, int length) { return centre.x - (length / 2) * 14; }

void paintGaugeStaticLayer(Canvas& c, MainGaugeState& state, const Settings& settings,
                           const ChannelState& channels) {
  paintSpeedometer(c, settings);
  paintTachometer(c, settings);
  for (const BarGauge& bar : state.bars) {
    if (barShown(bar, settings.temperScale)) paintBar(c, bar);
  }
  paintLampFrames(c, state);
  paintFixedTexts(c, channels);
}

}  // namespace arv
