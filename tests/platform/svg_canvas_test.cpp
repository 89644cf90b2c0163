// The SVG canvas: a document an XML parser reads, texts in their code page as UTF-8 with XML's
// characters escaped, aligned by the fonts' fixed advances, and scrolls kept well-formed.
#include "platform/svg_canvas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/arvtool_process.h"
#include "support/test_files.h"

namespace arv {
namespace {

bool parsesAsXml(const std::string& document) {
  test::ScratchFolder folder;
  const std::string path = folder.path("picture.svg");
  test::writeTextFile(path, document);
  const std::string command =
      "python3 -c \"import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])\" '" + path + "'";
  return std::system(command.c_str()) == 0;
}

TEST(SvgCanvas, textsAreEscapedUtf8AndAlignedByTheirAdvance) {
  SvgCanvas canvas(200, 100);
  canvas.setFont(FontId::Fixed);
  canvas.setTextAlign({HorizontalAlign::Right, VerticalAlign::Top});
  canvas.textOut(100, 10,
                 "IAT<\xB0"
                 "F>&\"");
  canvas.setFont(FontId::OemFixed);
  canvas.textOut(100, 40, "\xDB\xDC");
  const std::string svg = canvas.document();
  EXPECT_NE(svg.find("IAT&lt;\xC2\xB0"
                     "F&gt;&amp;&quot;</text>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("\xE2\x96\x88\xE2\x96\x84</text>"), std::string::npos);  // U+2588 U+2584
  // Nine characters of the 8-pixel fixed font end just before x = 100.
  EXPECT_NE(svg.find("<text x=\"28\""), std::string::npos);
  EXPECT_NE(svg.find("textLength=\"72\""), std::string::npos);
  // The opaque background fills the text's cell.
  EXPECT_NE(
      svg.find(
          "<rect x=\"28\" y=\"10\" width=\"72\" height=\"17\" fill=\"#ffffff\" stroke=\"none\"/>"),
      std::string::npos);
  EXPECT_TRUE(parsesAsXml(svg));
}

TEST(SvgCanvas, everyPrimitiveLeavesAWellFormedDocument) {
  SvgCanvas canvas(300, 200);
  canvas.fillRect({0, 0, 300, 200}, {220, 220, 220});
  canvas.setPen({{200, 0, 0}, 3, PenStyle::Solid});
  canvas.moveTo(10, 10);
  canvas.lineTo(100, 50);
  const Point points[] = {{1, 1}, {5, 9}, {20, 3}};
  canvas.polyline(points);
  canvas.setPen({{0, 0, 0}, 1, PenStyle::Dotted});
  canvas.frameRect({5, 5, 50, 40});
  canvas.ellipse({60, 60, 90, 80});
  canvas.arc({100, 100, 160, 160}, {160, 130}, {100, 130});
  canvas.invertRect({10, 10, 30, 30});
  canvas.scroll({0, 0, 300, 100}, 0, -10, {0, 0, 300, 100});
  canvas.scroll({0, 0, 300, 100}, 4, 0);
  const std::string svg = canvas.document();
  EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);
  EXPECT_NE(svg.find("<path d=\"M1.5 1.5l4 8 15-6\""), std::string::npos);  // the polyline
  EXPECT_NE(svg.find("<path d=\"M 160.00 130.00 A"), std::string::npos);
  EXPECT_NE(svg.find("translate(4 0)"), std::string::npos);
  EXPECT_TRUE(parsesAsXml(svg));
}

}  // namespace
}  // namespace arv
