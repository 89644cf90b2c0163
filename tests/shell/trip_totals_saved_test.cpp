// The trip totals the trip computer holds reach every save made during a run and the head of
// every data log, not only the save at exit.
#include <gtest/gtest.h>

#include <mutex>

#include "desktop_rig.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::DesktopRig;

// What 12.5 miles of driving leave in the trip computer.
void drive(TripComputer& trip) {
  std::lock_guard<std::mutex> lock(trip.mutex);
  trip.totalVss = 25025.0;
  trip.totalPw = 46080.5;
  trip.bfrVssPpm = 2002;
  trip.bfrFlwCnst = 100;
}

bool holdsDrivenTotals(const std::string& text) {
  for (const char* line : {"[BFRVSSPPM] 2002\r\n", "[BFRFLWCNST] 100\r\n",
                           "[TOTALPW] 46080.500000\r\n", "[TOTALVSS] 25025.000000\r\n"}) {
    if (text.find(line) == std::string::npos) return false;
  }
  return true;
}

TEST(TripTotalsSaved, everySaveDuringARunAndEveryLogHeadHoldTheCurrentTotals) {
  DesktopRig rig(test::configLines({{"[SAVETRIP]", "1"}, {"[TOTALVSS]", "50000"}}));
  Shell& shell = rig.shell();
  shell.switchDisplay(id::kVantix);
  drive(rig.program().trip);

  shell.switchDisplay(id::kTripInfo);  // the port step saves
  EXPECT_TRUE(holdsDrivenTotals(rig.configText())) << rig.configText();

  rig.dialogs.fileAnswers = {rig.path("run.dat")};
  shell.dispatchMenuCommand(id::kDataLog);
  ASSERT_TRUE(rig.program().recorder.logging());
  shell.dispatchMenuCommand(id::kCloseDataLog);
  EXPECT_TRUE(holdsDrivenTotals(test::readTextFile(rig.path("run.dat"))));
}

}  // namespace
}  // namespace arv
