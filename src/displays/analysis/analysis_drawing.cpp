// The analysis display's paint, through the canvas only.
#include "displays/analysis/analysis_drawing.h"

#include <array>
#include <string_view>

#include "displays/analysis/analysis_geometry.h"
#include "displays/status_panel/panel_colours.h"
#include "displays/status_panel/text_style.h"

namespace arv {
namespace {

constexpr Rgb kFramePen{10, 10, 10};
constexpr int kBlankRowWidth = 98;
constexpr int kNameBlankWidth = 30;

Rgb rgbOf(RowColour c) { return {c.r, c.g, c.b}; }

// The cell an opaque text of `text` would cover at (x, y): blanks included, so that a row keeps
// its shade across its full width whatever the canvas paints behind the glyphs themselves.
void fillCell(Canvas& canvas, int x, int y, std::string_view text, Rgb colour) {
  const Size cell = canvas.textExtent(text);
  canvas.fillRect({x, y, x + cell.width, y + cell.height}, colour);
}

void drawFrame(Canvas& canvas) {
  const Pen old = canvas.setPen({kFramePen, 1, PenStyle::Solid});
  constexpr std::array<Point, 5> outline = {{{1, 103}, {792, 103}, {792, 547}, {1, 547}, {1, 103}}};
  canvas.polyline(outline);
  canvas.moveTo(773, 103);
  canvas.lineTo(773, 547);
  canvas.setPen(old);
}

}  // namespace

AnalysisPicture analysisPictureOf(AnalysisView& view) {
  AnalysisPicture picture;
  picture.fileOpen = view.hasFile();
  picture.name = view.titleName();
  picture.header2 = view.header2();
  picture.rows = view.visibleRows();
  return picture;
}

void drawAnalysisView(Canvas& canvas, const AnalysisPicture& picture) {
  {
    TextStyleScope title(canvas, FontId::Title, kTextBlack, kPanelGrey, kLeftTop);
    canvas.textOut(320, 6, kAnalysisTitle);
  }
  TextStyleScope text(canvas, FontId::Fixed, kTextBlack, kPanelGrey, kLeftTop);
  if (picture.fileOpen) {
    fillCell(canvas, 20, 8, std::string(kNameBlankWidth, ' '), kPanelGrey);
    canvas.textOut(20, 8, picture.name);
  }
  canvas.textOut(1, 70, kAnalysisHeader1);
  canvas.textOut(1, 84, picture.header2);
  const std::string blank(kBlankRowWidth, ' ');
  const int blankRight = 2 + canvas.textExtent(blank).width;
  for (int i = 0; i < kAnalysisRows; ++i) {
    const int y = kAnalysisRowsTop + kAnalysisRowHeight * i;
    if (static_cast<size_t>(i) >= picture.rows.size()) {
      fillCell(canvas, 2, y, blank, kPanelGrey);
      continue;
    }
    // A row's own cell covers the blank between these two strips.
    const Size cell = canvas.textExtent(picture.rows[static_cast<size_t>(i)].text);
    canvas.fillRect({2, y, 3, y + cell.height}, kPanelGrey);
    canvas.fillRect({3 + cell.width, y, blankRight, y + cell.height}, kPanelGrey);
  }
  drawFrame(canvas);
  int y = kAnalysisRowsTop;
  for (const AnalysisRow& row : picture.rows) {
    fillCell(canvas, 3, y, row.text, rgbOf(row.background));
    canvas.setBackgroundColour(rgbOf(row.background));
    canvas.textOut(3, y, row.text);
    y += kAnalysisRowHeight;
  }
}

}  // namespace arv
