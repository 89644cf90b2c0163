// Preferences changed over and over on the user-interface thread while the simulator streams and
// the displays switch: the display thread draws and learns every frame with one whole set of
// settings, and its channels match that set. Run under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>

#include "config/preferences_rules.h"
#include "live_rig.h"
#include "shell/qt_preferences_dialog.h"

namespace arv {
namespace {

using test::LiveRig;
using test::pumpFor;

// Change K of the preferences, made as the dialog's pages make it: fields that belong together
// all follow K.
void changePreferences(Settings& s, const DeviceList& devices, int k) {
  GeneralPage page = generalPageOf(s);
  const int speed = 10 + 10 * (k % 33);
  page.maxSpeed = std::to_string(speed);
  page.redline = std::to_string(speed + 5000);
  page.kph = k % 2 == 1;
  page.celsius = k % 2 == 1;
  page.minCts = std::to_string(k % 100);
  page.maxCts = std::to_string(k % 100 + 100);
  page.updateRate = k % 4;
  applyGeneralPage(page, s);
  // Channel 3: none, TT-1 or DIY (both of code 1), as the preferred wideband input.
  const DeviceEntry& device = devices.entries[static_cast<size_t>(k % 3)];
  applyAdcRow(
      {device.type, device.index, device.code, device.name, filterEntryText(0), k % 3 != 0, false},
      s.adChannels[3]);
}

bool consistent(const Settings& s, const ChannelState& channels) {
  if (s.rdln != s.mphRange + 5000 || s.lrnUpr != s.lrnLwr + 100) return false;
  if (s.kphOrMph != s.temperScale || s.frameSkipCount != frameSkipCount(s.updateRate)) {
    return false;
  }
  const bool wideband = s.adChannels[3].type == kDeviceTypeWideband;
  return channels.preferredWidebandChannel == (wideband ? 3 : -1) &&
         channels.channels[3].active == wideband &&
         (!wideband || channels.channels[3].index == s.adChannels[3].index);
}

// Sits in the knock map's place, checks the frame's settings and passes the frame on.
class SettingsCheck : public DisplayModule {
 public:
  explicit SettingsCheck(Program& program) : program_(program) {}
  using DisplayModule::frame;
  void frame(const DecodedFrame& decoded, bool draw) override {
    frames.fetch_add(1);
    if (!consistent(program_.frameSettings, program_.channels)) broken.fetch_add(1);
    program_.knockModule.frame(decoded, draw);
  }
  std::atomic<int> frames{0};
  std::atomic<int> broken{0};

 private:
  Program& program_;
};

// The same kind of change through the dialog itself: two fields typed, then "OK".
void changeInTheDialog(LiveRig& rig, int k) {
  ConfigDialogHost host = rig.shell().configDialogHost();
  QtPreferencesDialog dialog(host, &rig.window());
  dialog.show();
  const int speed = 10 + 10 * (k % 33);
  for (auto [name, value] : {std::pair{"maxSpeed", speed}, std::pair{"redline", speed + 5000}}) {
    auto* field = dialog.page()->findChild<QLineEdit*>(QString::fromLatin1(name));
    field->selectAll();
    QTest::keyClicks(field, QString::number(value));
  }
  QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
}

TEST(SettingsHandover, preferencesChangedWhileStreamingReachTheDisplayThreadWhole) {
  LiveRig rig;
  Program& p = rig.program();
  changePreferences(p.settings, p.devices, 0);
  p.handOverSettings(true);
  SettingsCheck check(p);
  p.dispatch.setModule(ModuleSlot::Knock, &check);
  ASSERT_TRUE(rig.startAndOpen()) << rig.linkReport();
  rig.window().activateWindow();

  // Each change repaints the window; the gauge, knock and VE displays, repainted that often,
  // are too slow under ThreadSanitizer, so the switching runs between these two.
  const Qt::Key displays[] = {Qt::Key_5, Qt::Key_2};
  QTest::keyClick(&rig.surface(), displays[0]);
  for (int k = 1; k <= 60; ++k) {
    if (k % 4 == 0) {
      changeInTheDialog(rig, k);
    } else {
      changePreferences(p.settings, p.devices, k);
      p.handOverSettings(true);
    }
    if (k % 5 == 0) QTest::keyClick(&rig.surface(), displays[(k / 5) % 2]);
    pumpFor(40);
  }
  // Frames were checked all along; on a loaded machine the last ones may still be coming.
  test::pumpUntil([&] { return check.frames.load() > 10; }, 10000);
  pumpFor(100);

  EXPECT_GT(check.frames.load(), 10);
  EXPECT_EQ(check.broken.load(), 0);
  // The last change is the one the display thread works with; it writes its copy under the
  // surface's lock.
  rig.surface().withCanvas([&](Canvas&) {
    EXPECT_EQ(p.frameSettings.mphRange, p.settings.mphRange);
    EXPECT_EQ(p.frameSettings.adChannels[3].index, p.settings.adChannels[3].index);
  });
  EXPECT_TRUE(rig.program().statusPanel->portOpen());
  p.stopThreads();  // the check goes before the program
}

}  // namespace
}  // namespace arv
