// The desktop program ends as cleanly on SIGTERM, SIGINT and SIGHUP as when its window is
// closed: the stream stopped, the link closed, the configuration saved, exit status 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/arvtool_process.h"
#include "support/test_files.h"
#include "support/wait_until.h"

namespace arv {
namespace {

#ifdef ARV_TEST_VANTIX
using test::ArvtoolProcess;

int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
  return n;
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
  return test::waitUntil(condition, timeoutMs, 10);
}

// A copy of the program in a scratch folder: its configuration file lives beside the executable.
class VantixSignals : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(ARV_TEST_VANTIX, program);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt is not built with ThreadSanitizer: its event queue and pooled threads lock behind
    // futexes the sanitizer cannot see. As in the threaded shell tests, only Qt's own accesses
    // are dropped.
    const std::string suppressions = folder.path("tsan.supp");
    test::writeTextFile(suppressions,
                        "race:libQt6Core.so.6\nrace:libQt6Gui.so.6\nrace:libQt6Widgets.so.6\n"
                        "race:libglib-2.0.so.0\n");
    const char* tsan = std::getenv("TSAN_OPTIONS");
    hadOptions_ = tsan != nullptr;
    options_ = hadOptions_ ? tsan : "";
    ::setenv(
        "TSAN_OPTIONS",
        ((options_.empty() ? options_ : options_ + ":") + "suppressions=" + suppressions).c_str(),
        1);
  }
  // The suppressions go with the folder: later children must not look for them.
  void TearDown() override {
    if (hadOptions_) {
      ::setenv("TSAN_OPTIONS", options_.c_str(), 1);
    } else {
      ::unsetenv("TSAN_OPTIONS");
    }
  }

  // The start-up saves the file whole once it has asked for the link, maybe after the stream
  // began; what a test puts there must come after that.
  bool startUpSaved() {
    return waitFor([&] { return test::readTextFile(config).find("[ID] ") != std::string::npos; });
  }

  test::ScratchFolder folder;
  const std::string program = folder.path("vantix");
  const std::string config = folder.path("ARV_Vantix.cfg");

 private:
  std::string options_;
  bool hadOptions_ = false;
};

TEST_F(VantixSignals, eachStopSignalEndsTheProgramAsClosingItsWindowDoes) {
  ArvtoolProcess sim({"simulate", "--link", folder.path("ecm")}, folder.path("sim.out"),
                     folder.path("sim.err"));
  ASSERT_EQ(sim.firstLine(10000).rfind("/dev/pts/", 0), 0u) << sim.err();
  int round = 0;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    ++round;
    test::writeTextFile(config, "[PORT] " + folder.path("ecm") + "\r\n");
    ArvtoolProcess vantix(program, {}, folder.path("vantix.out"), folder.path("vantix.err"));
    ASSERT_TRUE(waitFor([&] { return countOf(sim.out(), "stream on") == round; }))
        << vantix.err() << sim.out();
    // Once the start-up has saved it, what is there after the signal the shutdown wrote.
    ASSERT_TRUE(startUpSaved());
    std::filesystem::remove(config);
    vantix.signal(signal);
    EXPECT_EQ(vantix.wait(20000), 0) << vantix.err();
    EXPECT_TRUE(waitFor([&] { return countOf(sim.out(), "stream off") == round; }, 5000))
        << sim.out();
    const std::string saved = test::readTextFile(config);
    EXPECT_NE(saved.find("[PORT] " + folder.path("ecm") + "\r\n"), std::string::npos) << saved;
  }
  sim.signal(SIGTERM);
  EXPECT_EQ(sim.wait(5000), 0);
}

// A configuration that cannot be saved does not hold a signalled program up with a message box
// nobody may see: the stream stops, the failure goes to stderr and the exit status says so.
TEST_F(VantixSignals, aStopSignalWithAFailingSaveEndsAtOnceWithTheFailureOnStderr) {
  ArvtoolProcess sim({"simulate", "--link", folder.path("ecm")}, folder.path("sim.out"),
                     folder.path("sim.err"));
  ASSERT_EQ(sim.firstLine(10000).rfind("/dev/pts/", 0), 0u) << sim.err();
  test::writeTextFile(config, "[PORT] " + folder.path("ecm") + "\r\n");
  ArvtoolProcess vantix(program, {}, folder.path("vantix.out"), folder.path("vantix.err"));
  ASSERT_TRUE(waitFor([&] { return countOf(sim.out(), "stream on") == 1; }))
      << vantix.err() << sim.out();
  ASSERT_TRUE(startUpSaved());
  // A folder where the file was: no save can replace it, not even as root.
  std::filesystem::remove(config);
  std::filesystem::create_directory(config);
  for (int i = 0; i < 2; ++i) vantix.signal(i == 0 ? SIGTERM : SIGHUP);
  EXPECT_EQ(vantix.wait(20000), 1) << vantix.err();
  EXPECT_NE(vantix.err().find("vantix: "), std::string::npos) << vantix.err();
  EXPECT_TRUE(waitFor([&] { return countOf(sim.out(), "stream off") == 1; }, 5000)) << sim.out();
  sim.signal(SIGTERM);
  EXPECT_EQ(sim.wait(5000), 0);
}

// A second program started from the same folder leaves the first one's link and configuration
// alone: it says so on stderr, and a stop signal while its message box is up ends it at once
// without a save, while the first one streams on and saves its own file at its end.
TEST_F(VantixSignals, aSecondProgramOnTheSameFolderLeavesTheFirstOnesFileAndLink) {
  ArvtoolProcess sim({"simulate", "--link", folder.path("ecm")}, folder.path("sim.out"),
                     folder.path("sim.err"));
  ASSERT_EQ(sim.firstLine(10000).rfind("/dev/pts/", 0), 0u) << sim.err();
  test::writeTextFile(config, "[PORT] " + folder.path("ecm") + "\r\n");
  ArvtoolProcess first(program, {}, folder.path("first.out"), folder.path("first.err"));
  ASSERT_TRUE(waitFor([&] { return countOf(sim.out(), "stream on") == 1; }))
      << first.err() << sim.out();
  ASSERT_TRUE(startUpSaved());
  // Marked, so that a save by the second one would show.
  test::writeTextFile(config, "[PORT] " + folder.path("ecm") + "\r\n[DLOG] first\r\n");
  ArvtoolProcess second(program, {}, folder.path("second.out"), folder.path("second.err"));
  ASSERT_TRUE(waitFor(
      [&] { return second.err().find("in use by another Vantix") != std::string::npos; }, 10000))
      << second.err();
  second.signal(SIGTERM);
  EXPECT_EQ(second.wait(10000), 0) << second.err();
  EXPECT_EQ(test::readTextFile(config), "[PORT] " + folder.path("ecm") + "\r\n[DLOG] first\r\n");
  EXPECT_EQ(countOf(sim.out(), "stream off"), 0) << sim.out();
  EXPECT_EQ(countOf(sim.out(), "stream on"), 1) << sim.out();
  first.signal(SIGTERM);
  EXPECT_EQ(first.wait(20000), 0) << first.err();
  EXPECT_TRUE(waitFor([&] { return countOf(sim.out(), "stream off") == 1; }, 5000)) << sim.out();
  // The first one's own save at its end: a whole file in place of the marked one.
  EXPECT_NE(test::readTextFile(config).find("[ID] "), std::string::npos);
  sim.signal(SIGTERM);
  EXPECT_EQ(sim.wait(5000), 0);
}

// A second program with a folder of its own and the first one's port: the port is refused as in
// use, the first one's stream goes on, and the second one ends on a stop signal with its own
// file saved.
TEST_F(VantixSignals, aSecondProgramOnTheSamePortIsRefusedAndTheFirstStreamsOn) {
  ArvtoolProcess sim({"simulate", "--link", folder.path("ecm")}, folder.path("sim.out"),
                     folder.path("sim.err"));
  ASSERT_EQ(sim.firstLine(10000).rfind("/dev/pts/", 0), 0u) << sim.err();
  test::writeTextFile(config, "[PORT] " + folder.path("ecm") + "\r\n");
  ArvtoolProcess first(program, {}, folder.path("first.out"), folder.path("first.err"));
  ASSERT_TRUE(waitFor([&] { return countOf(sim.out(), "stream on") == 1; }))
      << first.err() << sim.out();
  const std::string other = folder.path("other");
  std::filesystem::create_directory(other);
  std::filesystem::copy_file(program, other + "/vantix");
  ArvtoolProcess second(other + "/vantix", {"--port", folder.path("ecm")},
                        folder.path("second.out"), folder.path("second.err"));
  ASSERT_TRUE(waitFor(
      [&] {
        return second.err().find("vantix: " + folder.path("ecm") +
                                 ": port in use by another program") != std::string::npos;
      },
      10000))
      << second.err();
  second.signal(SIGTERM);
  EXPECT_EQ(second.wait(10000), 0) << second.err();
  EXPECT_NE(test::readTextFile(other + "/ARV_Vantix.cfg").find("[PORT] " + folder.path("ecm")),
            std::string::npos);
  EXPECT_EQ(countOf(sim.out(), "stream on"), 1) << sim.out();
  EXPECT_EQ(countOf(sim.out(), "stream off"), 0) << sim.out();
  first.signal(SIGTERM);
  EXPECT_EQ(first.wait(20000), 0) << first.err();
  EXPECT_TRUE(waitFor([&] { return countOf(sim.out(), "stream off") == 1; }, 5000)) << sim.out();
  sim.signal(SIGTERM);
  EXPECT_EQ(sim.wait(5000), 0);
}
#endif

}  // namespace
}  // namespace arv
