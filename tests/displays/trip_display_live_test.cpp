// The trip display's live redraw from the frame dispatch: the panel values, only the digits that
// changed, the distance's move to whole units, the MAP bar's rows, the banner and the wideband
// AFR.
#include <gtest/gtest.h>

#include "displays/status_panel/panel_colours.h"
#include "trip_display_fixture.h"

namespace arv::test::trip {
namespace {

using Cells = std::vector<int>;

// Whether anything was drawn at the cell's top line since the records were cleared.
bool cellDrawn(const RecordingCanvas& c, int x, int y) { return c.textAt(x, y).has_value(); }

TEST_F(TripDisplayTest, liveRedrawDrawsThePanelValuesAndOnlyTheChangedDigits) {
  warmUp(frame(2400));
  paint();
  canvas().clearRecords();
  feed(frame(2425));
  EXPECT_TRUE(canvas().textAt(140, 10).has_value()) << "the panel's run time";
  EXPECT_FALSE(cellDrawn(canvas(), 26, 302));
  EXPECT_FALSE(cellDrawn(canvas(), 106, 302));
  EXPECT_EQ(digitAt(canvas(), true, 186, 302), 2);
  EXPECT_EQ(digitAt(canvas(), true, 266, 302), 5);
  // Nothing else changed: no other number's cells, and no decimal point, are drawn again.
  for (const NumberLayout* layout :
       {&kInstantLayout, &kAverageLayout, &kDistanceLayout, &kFuelLayout}) {
    for (int i = 0; i < layout->digits; ++i) {
      EXPECT_FALSE(cellDrawn(canvas(), layout->digitX[static_cast<size_t>(i)], layout->y));
    }
    if (layout->pointAfter > 0) {
      EXPECT_FALSE(cellDrawn(canvas(), layout->pointX, layout->y));
    }
  }
}

TEST_F(TripDisplayTest, distanceMovesToWholeUnitsAndBlanksItsPointOnce) {
  setTotals(9999, 10, 0, 100);  // 999.9 miles
  paint();
  EXPECT_EQ(cellsOf(canvas(), kDistanceLayout), (Cells{9, 9, 9, kPoint, 9}));
  canvas().clearRecords();
  setTotals(10000, 10, 0, 100);  // 1000.0 miles: shown as 1000
  computeTripValues(trip, 0);
  display.liveRedraw();
  EXPECT_EQ(cellsOf(canvas(), kDistanceWholeLayout), (Cells{1, 0, 0, 0}));
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(canvas().textAt(660, 302 + 12 * i)->text, "    ") << "point line " << i;
  }
  EXPECT_EQ(digitAt(canvas(), true, 700, 302), kBlank);

  canvas().clearRecords();
  setTotals(10010, 10, 0, 100);
  computeTripValues(trip, 0);
  display.liveRedraw();
  EXPECT_EQ(digitAt(canvas(), true, 680, 302), 1);
  EXPECT_FALSE(cellDrawn(canvas(), 660, 302));
  EXPECT_FALSE(cellDrawn(canvas(), 700, 302));
  EXPECT_FALSE(cellDrawn(canvas(), 440, 302));
}

TEST_F(TripDisplayTest, mapBarFillsUpToTheValueAndErasesWhenItFalls) {
  const int x = 400, y = 300;  // the 1-bar sensor's bar
  warmUp(frame());
  paint();
  feed(frame().mapByte(128));  // 60 kPa: new top 171 - 86 - 1
  EXPECT_EQ(canvas().pixel(x + 4, y + 84), kTextBlack);
  EXPECT_EQ(canvas().pixel(x + 4, y + 83), kPanelGrey);
  EXPECT_EQ(canvas().pixel(x - 1, y + 120), kTextBlack);
  EXPECT_EQ(canvas().pixel(x + 9, y + 120), kTextBlack);
  feed(frame().mapByte(64));  // 40 kPa: new top 171 - 43 - 1
  EXPECT_EQ(canvas().pixel(x + 4, y + 126), kPanelGrey);
  EXPECT_EQ(canvas().pixel(x + 4, y + 84), kPanelGrey);
  EXPECT_EQ(canvas().pixel(x + 4, y + 127), kTextBlack);
  EXPECT_EQ(canvas().pixel(x + 4, y + 171), kTextBlack);
  feed(frame().mapByte(255));  // 99.7 kPa: new top 0, up to the scale's top mark
  EXPECT_EQ(canvas().pixel(x + 4, y), kTextBlack);
  EXPECT_EQ(canvas().pixel(x + 4, y - 1), kPanelGrey);
}

TEST_F(TripDisplayTest, anotherSensorKindRepaintsTheWindowInsteadOfDrawingTheBar) {
  warmUp(frame());
  paint();
  canvas().clearRecords();
  feed(frame().sensorBars(2).rawMap(200));
  const std::vector<Rect> invalid = surface.invalidations();
  ASSERT_EQ(invalid.size(), 1u);
  EXPECT_EQ(invalid[0], (Rect{0, 0, 800, 560}));
  for (const LineRecord& line : canvas().lines()) {
    EXPECT_FALSE(line.from.x == 399 && line.to.x == 410) << "a bar row at y " << line.from.y;
  }
  // The repaint frames the 2-bar sensor's bar with its level.
  paint();
  EXPECT_EQ(canvas().textAt(388, 95 - 8)->text, "200");
  // 200 * 0.7705 + 8 = 162.1 kPa: new top 376 - trunc(142.1 / 180 * 376 + 0.5) - 1 = 78.
  EXPECT_EQ(canvas().pixel(404, 95 + 78), kTextBlack);
  EXPECT_EQ(canvas().pixel(404, 95 + 77), kPanelGrey);
}

bool mapBarAreaCleared(const RecordingCanvas& c) {
  for (const FillRecord& fill : c.fills()) {
    if (fill.rect == kMapBarArea) return true;
  }
  return false;
}

TEST_F(TripDisplayTest, paintClearsTheOldBarWhenTheSensorChangedWithoutARedraw) {
  paint();
  EXPECT_TRUE(mapBarAreaCleared(canvas())) << "no bar drawn yet";
  canvas().clearRecords();
  paint();
  EXPECT_FALSE(mapBarAreaCleared(canvas()));
  trip.mapSensorBars = 3;  // a frame that was not redrawn, e.g. while another display showed
  paint();
  EXPECT_TRUE(mapBarAreaCleared(canvas()));
  EXPECT_EQ(canvas().textAt(388, 95 - 8)->text, "300");
}

TEST_F(TripDisplayTest, bannerShowsPeBeforeLeanCruiseAndClearsWhenNeither) {
  warmUp(frame());
  paint();
  feed(frame().set(13, 0x80).set(3, 0x04));
  EXPECT_EQ(canvas().pixel(230, 515), kPeBannerColour);
  EXPECT_EQ(canvas().pixel(210, 530), kPanelGrey);
  const auto pe = canvas().textAt(kPeTextAt.x, kPeTextAt.y);
  ASSERT_TRUE(pe.has_value());
  EXPECT_EQ(pe->text, "PE MODE");
  EXPECT_EQ(pe->colour, kPanelGrey);
  EXPECT_EQ(pe->backgroundMode, BackgroundMode::Transparent);

  feed(frame().set(3, 0x04));
  EXPECT_EQ(canvas().pixel(230, 515), kPanelGrey);
  EXPECT_EQ(canvas().pixel(210, 530), kTextBlack);
  EXPECT_EQ(canvas().textAt(kLeanCruiseTextAt.x, kLeanCruiseTextAt.y)->text, "Lean Cruise");

  // An unchanged banner is not drawn again.
  canvas().clearRecords();
  feed(frame().set(3, 0x04));
  EXPECT_FALSE(canvas().textAt(kLeanCruiseTextAt.x, kLeanCruiseTextAt.y).has_value());

  feed(frame());
  EXPECT_EQ(canvas().countPixels(kPanelGrey, kBannerArea),
            (kBannerArea.right - kBannerArea.left) * (kBannerArea.bottom - kBannerArea.top));
}

TEST_F(TripDisplayTest, widebandAfrIsDrawnInSmallDigitsWithAPreferredChannel) {
  channels.preferredWidebandChannel = 1;
  channels.preferredWideband = 14.75;
  warmUp(frame());
  paint();
  feed(frame());
  EXPECT_EQ(cellsOf(canvas(), kWidebandLayout), (Cells{1, 4, kPoint, 7}));
  canvas().clearRecords();
  channels.preferredWideband = 9.25;
  feed(frame());
  EXPECT_EQ(digitAt(canvas(), false, 116, 432), kBlank);
  EXPECT_EQ(digitAt(canvas(), false, 156, 432), 9);
  EXPECT_EQ(digitAt(canvas(), false, 212, 432), 2);
  EXPECT_FALSE(cellDrawn(canvas(), 196, 432));
}

}  // namespace
}  // namespace arv::test::trip
