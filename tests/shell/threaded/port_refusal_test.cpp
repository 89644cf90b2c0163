// A configured port that can never work as it is: refused without a byte written, and said once
// in a message rather than at every retry.
#include <gtest/gtest.h>

#include "../desktop_rig.h"

namespace arv {
namespace {

using test::pumpFor;
using test::pumpUntil;

TEST(PortRefusal, aFileAsThePortIsLeftAsItWasAndReportedOnce) {
  test::ScratchFolder files;
  const std::string victim = files.path("victim.dat");
  const std::string content = "a log the user keeps\r\n";
  test::writeTextFile(victim, content);
  test::DesktopRig rig(test::configLines({{"[PORT]", victim}}));
  ASSERT_EQ(rig.desktop->start(), 0);
  ASSERT_TRUE(pumpUntil([&] { return !rig.dialogs.messages.empty(); }));
  // The retries go on (the user may change the port); the message does not come again.
  pumpFor(1500);
  ASSERT_EQ(rig.dialogs.messages.size(), 1u);
  EXPECT_EQ(rig.dialogs.messages[0].caption, "Port Open Error");
  EXPECT_EQ(rig.dialogs.messages[0].text,
            victim + " is not a serial port (no terminal device); refused as the port");
  EXPECT_FALSE(rig.program().comm.portOpen());
  EXPECT_EQ(test::readTextFile(victim), content);
}

}  // namespace
}  // namespace arv
