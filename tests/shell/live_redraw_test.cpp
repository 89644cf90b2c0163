// Every live display drawn frame by frame through the Qt canvas ends as a fresh paint of the
// same values would show it: no pixel of an older value stays, and no label is cut.
#include <gtest/gtest.h>

#include <QImage>
#include <iterator>
#include <string>
#include <vector>

#include "desktop_rig.h"
#include "support/dispatch_payloads.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::DesktopRig;
using test::Payload;

// Frames whose every value differs from the other's: wide values first, then narrow ones, so
// that a redraw must cover more than its own new text.
Payload framePattern(int seed) {
  Payload p;
  for (int offset = 0; offset < kPayloadSize; ++offset) {
    p.set(offset, (offset * 37 + seed * 101) & 0xFF);
  }
  return p.running().runtime(400 + seed).rpm(seed % 2 == 0 ? 6175 : 800).cylinders(8).sensorBars(1);
}

struct Label {
  int x, y;
  const char* text;
  FontId font;
};

struct LiveDisplay {
  int command;
  const char* name;
  std::vector<Label> labels;  // beside right-aligned values that are padded with blanks
};

const std::vector<LiveDisplay>& liveDisplays() {
  static const std::vector<LiveDisplay> displays = {
      {id::kVantix,
       "main",
       {{640, 145, "INT:", FontId::LargeBold},
        {640, 175, "BLM:", FontId::LargeBold},
        {640, 205, "cAFR:", FontId::LargeBold}}},
      {id::kTripInfo, "trip", {}},
      {id::kVeLearn, "ve", {}},
      {id::kSpkKnock, "knock", {}},
      {id::kDiagnostic,
       "diagnostics",
       {{280, 60, "RPM:", FontId::LargeBold},
        {540, 60, "MPH:", FontId::LargeBold},
        {280, 112, "MAP:", FontId::LargeBold}}},
  };
  return displays;
}

// The status panel's labels, on every live display.
constexpr Label kPanelLabels[] = {
    {10, 10, "RunTime:", FontId::System},
    {10, 48, "PromId:", FontId::System},
    {10, 66, "Inject/Cyl:", FontId::System},
    {10, 120, "Port:", FontId::System},
};

// The differing pixels of two images, as "x,y" texts (the first few).
std::string differences(const QImage& a, const QImage& b, int* count) {
  std::string where;
  *count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      if (++*count <= 12) where += std::to_string(x) + "," + std::to_string(y) + " ";
    }
  }
  return where;
}

TEST(LiveRedraw, framesDrawnOneAfterAnotherEndAsAFreshPaintOfTheLastValues) {
  for (const LiveDisplay& display : liveDisplays()) {
    SCOPED_TRACE(display.name);
    // A port named by a path longer than "COM2": the panel shows its last part.
    DesktopRig rig("[UPDATERATE] 3\r\n[PORT] /dev/ecm-link\r\n");
    Program& p = rig.program();
    rig.shell().switchDisplay(display.command);
    rig.image();
    for (int seed : {0, 1, 2, 3, 5, 8, 13, 4}) {
      test::pushFrame(p.ring, framePattern(seed));
      ASSERT_EQ(p.dispatch.dispatch(), FrameStatus::Good);
    }
    const QImage drawn = rig.image();
    rig.surface().invalidate(true);
    const QImage fresh = rig.image();
    int count = 0;
    const std::string where = differences(drawn, fresh, &count);
    EXPECT_EQ(count, 0) << "differs at " << where;
    std::vector<Label> labels = display.labels;
    labels.insert(labels.end(), std::begin(kPanelLabels), std::end(kPanelLabels));
    for (const Label& label : labels) {
      EXPECT_TRUE(
          test::showsText(drawn, label.x, label.y, label.text, label.font, HorizontalAlign::Left))
          << label.text;
    }
  }
}

}  // namespace
}  // namespace arv
