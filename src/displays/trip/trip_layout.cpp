// Drawing the trip display's labels, MAP bar, banner and digit pictures.
#include "displays/trip/trip_layout.h"

#include <cstdio>

#include "displays/status_panel/panel_colours.h"
#include "displays/status_panel/text_style.h"

namespace arv {
namespace {

// Draws the parts of the trip display from values handed in, keeping no state and taking no lock.
// drawMapBarFrame has to come first for a bar: it draws outline and scale and fills up to the
// current top, after which drawMapBarRows adds or removes single rows inside. Both go through
// barRow, so a row is erased over the same width as it was filled. Glyphs take the font and
// colours the caller has set.
void text(Canvas& c, int x, int y, const char* s, HorizontalAlign align) {
  TextStyleScope style(c, FontId::System, kTextBlack, kPanelGrey, {align, VerticalAlign::Top});
  c.textOut(x, y, s);
}

// One bar row, from the bar's left frame to its right one.
void barRow(Canvas& c, const MapBar& bar, int row) {
  c.moveTo(bar.x - 1, bar.y + row);
  c.lineTo(bar.x + 10, bar.y + row);
}

}  // namespace

void drawTripLabelTexts(Canvas& c, bool kilometres, bool wideband) {
  for (const TripLabel& label : kTripLabels) {
    text(c, label.x, label.y, kilometres ? label.kilometres : label.miles, HorizontalAlign::Left);
  }
  if (wideband) {
    text(c, kWidebandLabel.x, kWidebandLabel.y, kWidebandLabel.miles, HorizontalAlign::Left);
  }
}

int mapBarTickOffset(int j, int n, int height) {
  // Avoids a division by zero for a scale without steps.
  if (n <= 0) return 0;
  // Adding 0.5 rounds to the nearest pixel: mark 1 of 3 on a height of 200 gives 66.67 and lands
  // at 67.
  return static_cast<int>(static_cast<double>(j) * height / n + 0.5);
}

void drawMapBarFrame(Canvas& c, const MapBar& bar, bool clearArea) {
  const Pen pen = c.setPen({kTextBlack, 2});
  if (clearArea) c.fillRect(kMapBarArea, kPanelGrey);
  const int x = bar.x, y = bar.y, h = bar.height;
  const Point outline[] = {
      {x - 3, y - 2}, {x + 11, y - 2}, {x + 11, y + h + 2}, {x - 2, y + h + 2}, {x - 2, y - 2}};
  c.polyline(outline);
  c.fillRect({x - 1, y - 1, x + 10, y + h + 1}, kPanelGrey);
  // A range of 20 to 100 in steps of 10 gives 8, so nine marks run from 100 at the top down to 20.
  // A step of 0 leaves one mark, at the top.
  const int n = bar.step > 0 ? (bar.max - bar.min) / bar.step : 0;
  for (int j = 0; j <= n; ++j) {
    const int t = mapBarTickOffset(j, n, h);
    c.moveTo(x - 8, y + t);
    c.lineTo(x - 2, y + t);
    char label[16];
    std::snprintf(label, sizeof label, "%2d", bar.max - j * bar.step);
    text(c, x - 12, y + t - 8, label, HorizontalAlign::Right);
  }
  text(c, x - 10, y + h + 8, bar.label, HorizontalAlign::Left);
  text(c, x - 8, y + h + 24, bar.units, HorizontalAlign::Left);
  c.setPen({kTextBlack, 1});
  // Row h is the bottom; a newTop greater than h fills nothing.
  for (int row = h; row >= bar.newTop; --row) barRow(c, bar, row);
  c.setPen(pen);
}

void drawMapBarRows(Canvas& c, const MapBarStroke& stroke) {
  // No bar or an empty row range leaves the canvas untouched.
  if (stroke.bar == nullptr || stroke.lastRow < stroke.firstRow) return;
  const Pen pen = c.setPen({stroke.erase ? kPanelGrey : kTextBlack, 1});
  if (stroke.erase) {
    for (int row = stroke.firstRow; row <= stroke.lastRow; ++row) barRow(c, *stroke.bar, row);
  } else {
    for (int row = stroke.lastRow; row >= stroke.firstRow; --row) barRow(c, *stroke.bar, row);
  }
  c.setPen(pen);
}

void drawTripBannerPicture(Canvas& c, TripBanner show, bool erase) {
  // Erasing is independent of the banner chosen, so None with erase set just clears the area.
  if (erase) c.fillRect(kBannerArea, kPanelGrey);
  if (show == TripBanner::None) return;
  TextStyleScope style(c, FontId::OemFixed, kPanelGrey, kPanelGrey, kLeftTop);
  // The style's text and background are the same grey, so opaque text would be a plain block. The
  // scope still restores the caller's mode.
  c.setBackgroundMode(BackgroundMode::Transparent);
  if (show == TripBanner::Pe) {
    c.fillRect(kPeBannerRect, kPeBannerColour);
    c.textOut(kPeTextAt.x, kPeTextAt.y, kPeText);
  } else {
    c.fillRect(kLeanCruiseBannerRect, kTextBlack);
    c.textOut(kLeanCruiseTextAt.x, kLeanCruiseTextAt.y, kLeanCruiseText);
  }
}

void drawGlyphs(Canvas& c, std::span<const GlyphDraw> draws) {
  for (const GlyphDraw& d : draws) {
    for (int i = 0; i < d.glyph->lines; ++i) {
      c.textOut(d.x, d.y + i * kGlyphLinePitch, d.glyph->line(i));
    }
  }
}

}  // namespace arv
