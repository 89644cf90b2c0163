// The log graph laid out by distance: a pass from its launch line, each line at the feet the
// quarter-mile timing counts for it, an overlay's pass from its own launch on the same axis.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/log_graph/log_graph_painter_parts.h"

namespace arv {

using namespace log_graph_parts;

namespace {

// Lays a pass out by its distance from the launch, with the overlay's pass starting at the same
// left edge. paintByDistance writes the legend first, then turns each line of a pass into feet and
// the feet into a pixel through xOfFeet, so bands, ticks, curves, knock dots and cursor share one
// mapping. The axis is as long as the longer pass, and the scales cover the whole pass, whatever
// part of the log the time view shows. An overlay without a usable pass is treated as having none:
// it stays out of span, scales and curves, and the legend says so.
const LogGraphPass* overlayPass(const LogGraphPicture& picture) {
  const LogGraphOverlay* overlay = picture.overlay;
  if (overlay == nullptr || overlay->pass == nullptr || !overlay->pass->usable()) return nullptr;
  return overlay->pass;
}

ValueExtent passExtent(const std::vector<float>& values, const LogGraphPass& pass) {
  if (!pass.usable() || pass.lastLine() >= static_cast<long>(values.size())) return {};
  const auto begin = values.begin() + pass.launch;
  const auto [low, high] = std::minmax_element(begin, values.begin() + pass.lastLine() + 1);
  return {*low, *high, true};
}

std::string secondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

// The cursor's distance and time from the launch; the overlay's line at the same distance and
// how much sooner or later it got there.
LegendReadout distanceReadout(const LogGraphSeries& series, const LogGraphView& view,
                              const LogGraphPicture& picture) {
  LegendReadout readout;
  const LogGraphPass& pass = *picture.pass;
  const LogGraphPass* second = overlayPass(picture);
  // Must come before the launch line is used to look up a time. The readout's line stays -1, so
  // the legend shows names without values.
  if (!pass.usable()) {
    readout.second = "No launch in this log: nothing to lay out by distance";
    return readout;
  }
  // Holds a distance only while the cursor is on a line of the pass; the readout's line is set
  // only then.
  const std::optional<double> feet = pass.feetOf(view.cursor());
  const double sinceLaunch = series.seconds(view.cursor()) - series.seconds(pass.launch);
  if (picture.readout && feet) {
    readout.line = view.cursor();
    readout.second =
        "Cursor " + distanceLabel(*feet, 1) + ", " + secondsText(sinceLaunch) + " from the launch";
  } else if (picture.readout) {
    readout.second =
        view.cursor() < pass.launch ? "Cursor before the launch" : "Cursor beyond the 1/4 mile";
  }
  if (picture.overlay == nullptr) return readout;
  if (!readout.second.empty()) readout.second += "   ";
  const LogGraphOverlay& overlay = *picture.overlay;
  readout.second +=
      "Lighter: " + (overlay.name.empty() ? overlay.label : overlay.name + " from its launch");
  // The overlay is still named in the legend, with the reason why no curve of it is to be seen.
  if (second == nullptr) {
    readout.second += " (no launch: not shown)";
  } else if (readout.line >= 0 && *feet <= second->length()) {
    readout.overlayLine = second->lineAt(*feet);
    const LogGraphSeries& other = *picture.overlay->series;
    // Each time is counted from its own log's launch, so the logs' alignment plays no part. If
    // this log needs 6.20 s to the cursor's distance and the overlay 6.45 s, the legend adds ",
    // +0.25 s": the overlay got there later.
    const double otherSince = other.seconds(readout.overlayLine) - other.seconds(second->launch);
    char text[32];
    std::snprintf(text, sizeof text, ", %+.2f s", otherSince - sinceLaunch);
    readout.second += text;
  }
  return readout;
}

// The one place where distances are rounded to pixels, so a knock dot or the cursor falls on the
// same column as the curve's point for that line.
int xOfFeet(double feet, double span, const Rect& plot) {
  return static_cast<int>(std::lround(logGraphFeetX(feet, span, plot)));
}

// Labels at whole multiples of a round step from 0 ft, each whole inside the window.
void paintDistanceAxis(Canvas& canvas, double span, const Rect& plot, const Rect& area) {
  canvas.setFont(FontId::SmallFixed);
  canvas.setTextColour(kFrameColour);
  canvas.setTextAlign({HorizontalAlign::Centre, VerticalAlign::Top});
  const int width = plotColumns(plot);
  // The step decides how wide the labels are and their width decides the step, so it starts from a
  // guess of 40 pixels a label and is worked out twice more with measured widths.
  double step = roundDistanceStep(span, std::max(1, width / 40));
  for (int pass = 0; pass < 2; ++pass) {
    // Measured on the span, the longest distance the axis has to label.
    const int labelWidth = canvas.textExtent(distanceLabel(span, step)).width + kLabelGap;
    step = roundDistanceStep(span, std::max(1, width / labelWidth));
  }
  canvas.setPen({kGridColour, 1, PenStyle::Dotted});
  // The axis starts at the launch, so the first multiple is simply 0. Multiplying k by the step
  // keeps rounding errors from adding up.
  for (double k = 0; k * step <= span + 1e-9; k += 1) {
    const int x = xOfFeet(k * step, span, plot);
    const std::string text = distanceLabel(k * step, step);
    const int half = canvas.textExtent(text).width / 2 + 1;
    if (x - half >= area.left && x + half <= area.right) canvas.textOut(x, plot.bottom + 2, text);
    if (k == 0) continue;  // the launch line is the frame's own edge
    canvas.moveTo(x, plot.top + 1);
    canvas.lineTo(x, plot.bottom - 1);
  }
}

void paintPassCurve(Canvas& canvas, const std::vector<float>& values, const LogGraphPass& pass,
                    double span, const LogGraphScale& scale, Rgb colour, const Rect& plot) {
  std::vector<Point> points;
  points.reserve(pass.feet.size() + 1);
  for (long line = pass.launch; line <= pass.lastLine(); ++line) {
    points.push_back({xOfFeet(pass.feet[static_cast<size_t>(line - pass.launch)], span, plot),
                      logGraphValueY(scale, values[static_cast<size_t>(line)], plot)});
  }
  paintPoints(canvas, points, colour);
}

// Lines outside the pass have no distance and are left out, so records from before the launch do
// not pile up at the left edge.
void paintPassTicks(Canvas& canvas, const std::vector<long>& lines, const LogGraphPass& pass,
                    double span, Rgb colour, const Rect& plot) {
  canvas.setPen({colour, 1, PenStyle::Solid});
  for (const long line : lines) {
    const std::optional<double> feet = pass.feetOf(line);
    if (!feet) continue;
    const int x = xOfFeet(*feet, span, plot);
    canvas.moveTo(x, plot.top + 1);
    canvas.lineTo(x, plot.top + 1 + kTickHeight);
  }
}

void paintPassBands(Canvas& canvas, std::span<const LogGraphBand> bands, const LogGraphPass& pass,
                    double span, const Rect& plot) {
  for (const LogGraphBand& band : bands) {
    const long first = std::max(band.first, pass.launch);
    const long last = std::min(band.last, pass.lastLine());
    if (first > last) continue;
    const int left = xOfFeet(*pass.feetOf(first), span, plot);
    // A band of one line has both ends on one pixel and is widened to stay visible.
    const int right = std::max(left + 1, xOfFeet(*pass.feetOf(last), span, plot));
    canvas.fillRect({left, plot.top + 1, right, plot.bottom - 1}, kLogGraphBandColour);
  }
}

}  // namespace

// The span is used as a divisor, so without any length it becomes 1 instead of 0.
double logGraphDistanceSpan(const LogGraphPicture& picture) {
  double span = picture.pass != nullptr ? picture.pass->length() : 0;
  if (const LogGraphPass* second = overlayPass(picture)) span = std::max(span, second->length());
  return span > 0 ? span : 1;
}

// Three columns are held back so both ends stay clear of the frame: in a plot 503 wide, 500 are
// usable, and 660 ft of 1320 lies at plot.left + 1 + 250.
double logGraphFeetX(double feet, double span, const Rect& plot) {
  const int usable = std::max(1, plotColumns(plot) - 3);
  return plot.left + 1 + feet / span * usable;
}

// The inverse of logGraphFeetX, which needs the same span and plot. Pixels left or right of the
// usable part give 0 ft or the whole span.
double logGraphFeetAt(int x, double span, const Rect& plot) {
  const int usable = std::max(1, plotColumns(plot) - 3);
  return std::clamp(static_cast<double>(x - plot.left - 1) / usable, 0.0, 1.0) * span;
}

namespace log_graph_parts {

// One scale per drawn channel in their order, so a fixed range must also add its entry before
// going on to the next channel.
std::vector<LogGraphScale> distanceScales(const LogGraphSeries& series,
                                          const LogGraphPicture& picture) {
  std::vector<LogGraphScale> scales;
  const LogGraphPass* second = overlayPass(picture);
  const size_t count = std::min<size_t>(picture.channels.size(), kMaxLogGraphChannels);
  for (size_t i = 0; i < count; ++i) {
    const LogGraphChannel channel = picture.channels[i];
    if (const std::optional<LogGraphScale> fixed = fixedScale(picture, channel)) {
      scales.push_back(*fixed);
      continue;
    }
    ValueExtent extent = passExtent(series.values(channel), *picture.pass);
    // A second pass can only come from an overlay, so picture.overlay is set here.
    if (second != nullptr)
      extent = extent.joined(passExtent(picture.overlay->series->values(channel), *second));
    scales.push_back(dataScale(channel, extent));
  }
  return scales;
}

void paintByDistance(Canvas& canvas, const LogGraphSeries& series, const LogGraphView& view,
                     const LogGraphPicture& picture, const Rect& area, const Rect& plot) {
  paintLegend(canvas, series, picture, distanceReadout(series, view, picture), area);
  const LogGraphPass& pass = *picture.pass;
  // The legend is already painted, so its message about a missing launch stays in sight. The check
  // of the last line guards the values read by line below, and 3 columns or fewer leave none
  // usable.
  if (!pass.usable() || pass.lastLine() >= series.lineCount() || plotColumns(plot) <= 3) return;
  const double span = logGraphDistanceSpan(picture);
  paintPassBands(canvas, picture.bands, pass, span, plot);
  const std::vector<LogGraphScale> scales = distanceScales(series, picture);
  paintScales(canvas, picture, scales, plot);
  paintDistanceAxis(canvas, span, plot, area);
  paintPassTicks(canvas, series.timeLines(), pass, span, kLogGraphTimeColour, plot);
  paintPassTicks(canvas, series.markLines(), pass, span, kLogGraphMarkColour, plot);
  // The overlay's curves go down first, so this log's own curves lie over them.
  if (const LogGraphPass* second = overlayPass(picture)) {
    for (size_t i = scales.size(); i-- > 0;) {
      const LogGraphChannel channel = picture.channels[i];
      paintPassCurve(canvas, picture.overlay->series->values(channel), *second, span, scales[i],
                     curveColour(channel, true), plot);
    }
  }
  // Knock dots lie on the RPM curve's scale, or where it would be when it is not drawn.
  LogGraphScale rpmScale =
      fixedScale(picture, LogGraphChannel::Rpm)
          .value_or(dataScale(LogGraphChannel::Rpm,
                              passExtent(series.values(LogGraphChannel::Rpm), pass)));
  for (size_t i = scales.size(); i-- > 0;) {
    const LogGraphChannel channel = picture.channels[i];
    // The drawn scale may also take in the overlay's values, and the dots have to follow it to sit
    // on the curve.
    if (channel == LogGraphChannel::Rpm) rpmScale = scales[i];
    paintPassCurve(canvas, series.values(channel), pass, span, scales[i],
                   curveColour(channel, false), plot);
  }
  canvas.setPen({kLogGraphKnockColour, 1, PenStyle::Solid});
  canvas.setBrush({kLogGraphKnockColour, false});
  // Knock events outside the pass have no distance and get no dot.
  for (const long line : series.knockLines()) {
    if (const std::optional<double> feet = pass.feetOf(line)) {
      paintKnockDot(canvas, xOfFeet(*feet, span, plot),
                    logGraphValueY(rpmScale, series.value(LogGraphChannel::Rpm, line), plot));
    }
  }
  // No cursor line is drawn while the cursor is before the launch or past the end of the pass; the
  // legend's second row tells which.
  if (const std::optional<double> feet = pass.feetOf(view.cursor())) {
    const int x = xOfFeet(*feet, span, plot);
    canvas.setPen({kFrameColour, 1, PenStyle::Dotted});
    canvas.moveTo(x, plot.top + 1);
    canvas.lineTo(x, plot.bottom - 1);
  }
}

}  // namespace log_graph_parts

}  // namespace arv
