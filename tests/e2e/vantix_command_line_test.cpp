// The desktop program's command line as a user meets it in a terminal: a mistake or a missing
// display is said in one line naming it, with an exit status a script can test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "support/arvtool_process.h"

namespace arv {
namespace {

#ifdef ARV_TEST_VANTIX
using test::ArvtoolProcess;

struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  const char* display;  // nullptr: DISPLAY unset; "" keeps the offscreen platform
  int status;
  std::string firstLine;  // the start of the first line on stderr (or stdout for status 0)
};

// Each case in a fresh child; the environment of this test process is only read by children.
TEST(VantixCommandLine, mistakesAndAMissingDisplayAreSaidInOneLine) {
  test::ScratchFolder folder;
  const std::string badIcon = folder.path("missing") + "/icon.png";
  const std::vector<CommandLineCase> cases = {
      {"no display", {}, nullptr, 1, "vantix: no display: DISPLAY is not set"},
      {"unreachable display", {}, ":9473", 1, "vantix: cannot open the display :9473 ("},
      {"unknown option", {"--bogus"}, nullptr, 2, "vantix: unknown option '--bogus'"},
      {"unknown option, offscreen",
       {"--quit-after", "0", "--nope"},
       "",
       2,
       "vantix: unknown option '--nope'"},
      {"icon too small",
       {"--write-icon", "8", "f.png"},
       nullptr,
       2,
       "vantix: icon size '8' is not a number of pixels from 16 to 1024"},
      {"icon not writable",
       {"--write-icon", "48", badIcon},
       nullptr,
       1,
       "vantix: cannot write " + badIcon + ": No such file or directory"},
      {"version", {"--version"}, nullptr, 0, "vantix "},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.name);
    ::unsetenv("WAYLAND_DISPLAY");
    if (c.display == nullptr) {
      ::unsetenv("DISPLAY");
      ::unsetenv("QT_QPA_PLATFORM");
    } else if (*c.display == '\0') {
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else {
      ::setenv("DISPLAY", c.display, 1);
      ::unsetenv("QT_QPA_PLATFORM");
    }
    ArvtoolProcess vantix(ARV_TEST_VANTIX, c.args, folder.path("out"), folder.path("err"));
    ASSERT_TRUE(vantix.started());
    EXPECT_EQ(vantix.wait(60000), c.status);
    const std::string text = c.status == 0 ? vantix.out() : vantix.err();
    EXPECT_EQ(text.substr(0, c.firstLine.size()), c.firstLine) << text;
    EXPECT_EQ(text.find("Reinstalling"), std::string::npos) << text;
  }
}
#endif

}  // namespace
}  // namespace arv
