// The main gauge display rendered through the Qt canvas: the scale arcs run over the top of the
// dials, the redline sits at the high end, and a moved needle leaves no trace.
#include <gtest/gtest.h>

#include <QImage>

#include "displays/main_gauges/dial_geometry.h"
#include "displays/main_gauges/gauge_palette.h"
#include "displays/main_gauges/main_gauge_display.h"
#include "platform/image_probe.h"
#include "platform/qt/surface_widget.h"
#include "support/dispatch_payloads.h"

namespace arv {
namespace {

// Whether a pixel within two pixels of P has the colour.
bool colourNear(const QImage& image, Point p, Rgb colour) {
  return countPixels(image, colour, Rect{p.x - 2, p.y - 2, p.x + 3, p.y + 3}) > 0;
}

class MainGaugesRender : public ::testing::Test {
 protected:
  MainGaugesRender() { settings.frameSkipCount = 0; }
  void paint() {
    surface.withCanvas([&](Canvas& c) { display.paint(c); });
  }

  Settings settings;
  ProgramState program;
  ChannelState channels;
  SurfaceWidget surface{560, {220, 220, 220}};  // the main window's backing image
  MainGaugeDisplay display{surface, settings, program, channels};
};

TEST_F(MainGaugesRender, scaleArcsRunOverTheTopAndTheRedlineAtTheHighEnd) {
  settings.rdln = 5800;
  paint();
  const QImage img = surface.snapshot();
  for (Point centre : {kSpeedoCentre, kTachoCentre}) {
    EXPECT_TRUE(colourNear(img, dialPoint(centre, 75, 180), kScaleArcColour));  // the top
    EXPECT_TRUE(colourNear(img, dialPoint(centre, 75, 60), kScaleArcColour));
    // The open quarter below the centre has the rim but no scale.
    EXPECT_FALSE(colourNear(img, dialPoint(centre, 75, 0), kScaleArcColour));
    EXPECT_TRUE(colourNear(img, dialPoint(centre, 75, 0), kDialRim));
  }
  EXPECT_TRUE(colourNear(img, dialPoint(kTachoCentre, 75, 300), kNeedleColour));
  EXPECT_FALSE(colourNear(img, dialPoint(kTachoCentre, 75, 250), kNeedleColour));
  EXPECT_FALSE(colourNear(img, dialPoint(kSpeedoCentre, 75, 300), kNeedleColour));
}

TEST_F(MainGaugesRender, movedNeedleLeavesNoTrace) {
  paint();
  test::Payload p;
  p.set(52, 60);  // straight up
  display.frame(p.data(), true);
  const Rect upperHalf{kSpeedoCentre.x - 60, kSpeedoCentre.y - 60, kSpeedoCentre.x + 60,
                       kSpeedoCentre.y - 4};
  EXPECT_GT(countPixels(surface.snapshot(), kNeedleColour, upperHalf), 100);

  p.set(52, 0);  // down to the zero at lower left
  display.frame(p.data(), true);
  EXPECT_EQ(countPixels(surface.snapshot(), kNeedleColour, upperHalf), 0);
  EXPECT_EQ(pixelAt(surface.snapshot(), 257, 232), kNeedleColour);  // on the zero needle
}

}  // namespace
}  // namespace arv
