// What every command says about the files and ports it is given: a folder, a device or a missing
// file as input is refused with one line naming it and the system's reason; outputs that cannot
// be written get the real reason; every command answers --help.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/tool_runner.h"

namespace arv {
namespace {

class ToolFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(path("folder"));
    test::writeTextFile(path("plain.txt"), "not a log\r\n");
  }
  std::string path(const std::string& name) const { return runner.path(name); }
  int run(const std::string& args) { return runner.run(args); }
  // The one line of stderr, without its line end; empty when there was not exactly one.
  std::string oneLine() const {
    const std::string& e = runner.err;
    // The first newline must also be the last character: "a\nb\n" has its first at 1, not 3, and
    // gives an empty string. Text without any newline fails the same test, and callers comparing
    // with real text then fail.
    if (e.empty() || e.find('\n') != e.size() - 1) return {};
    return e.substr(0, e.size() - 1);
  }

  test::ToolRunner runner;
};

// Each file-reading command with INPUT standing for the file it reads.
const std::vector<std::string> kReadingCommands = {
    "analyze INPUT",
    "dump INPUT",
    "quarter INPUT --start 0",
    "knock INPUT",
    "trip INPUT",
    "decode INPUT",
    "ve-learn --bin INPUT --log INPUT -o OUT",
    "ve-smooth INPUT OUT",
    "flash program --port /dev/null --bank 0 INPUT",
    "config INPUT",
};

// Fills a template from kReadingCommands, quoting the paths for the shell. The template must
// contain INPUT, since replacing at a position that was not found throws. Every search starts
// again at the beginning, so the input path itself must contain neither INPUT nor OUT.
std::string with(std::string command, const std::string& input, const std::string& out) {
  command.replace(command.find("INPUT"), 5, "'" + input + "'");
  // The second INPUT occurs in ve-learn, where image and log both get the same unusable path, so
  // the test holds whichever is opened first.
  if (size_t at = command.find("INPUT"); at != std::string::npos) {
    command.replace(at, 5, "'" + input + "'");
  }
  if (size_t at = command.find("OUT"); at != std::string::npos) {
    command.replace(at, 3, "'" + out + "'");
  }
  return command;
}

TEST_F(ToolFilesTest, aFolderADeviceOrAMissingFileIsRefusedAsInput) {
  struct Input {
    std::string path;
    std::string reason;
  };
  const Input inputs[] = {{path("folder"), "Is a directory"},
                          {"/dev/null", "a device, not a regular file"},
                          {path("absent.dat"), "No such file or directory"}};
  for (const std::string& command : kReadingCommands) {
    for (const Input& input : inputs) {
      const std::string args = with(command, input.path, path("out.bin"));
      SCOPED_TRACE(args);
      EXPECT_EQ(run(args), 2);
      const std::string line = oneLine();
      // In the flash command the port is /dev/null, which is no terminal either; expecting the
      // input's own reason shows that the file is examined before the port. An empty line from
      // oneLine fails here as well.
      EXPECT_NE(line.find(input.path + ": " + input.reason), std::string::npos) << runner.err;
      EXPECT_EQ(line.rfind("arvtool: ", 0), 0u) << runner.err;
      EXPECT_FALSE(std::filesystem::exists(path("out.bin")));
    }
  }
}

TEST_F(ToolFilesTest, everyCommandAnswersHelpWithItsOptions) {
  ASSERT_EQ(run("--help"), 0);
  std::vector<std::string> names;
  const std::string list = runner.out.substr(runner.out.find("commands:"));
  // Command names stand on lines indented by exactly two spaces. A third space marks a deeper
  // line, which is skipped; otherwise the name runs to the next space.
  for (size_t at = list.find("\n  "); at != std::string::npos; at = list.find("\n  ", at + 1)) {
    const size_t begin = at + 3;
    if (list[begin] == ' ') continue;  // a summary line
    names.push_back(list.substr(begin, list.find(' ', begin) - begin));
  }
  // Without this floor a change in the list's layout could leave names empty, and the loop below
  // would pass without running anything.
  ASSERT_GE(names.size(), 13u) << runner.out;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(run(name + " --help"), 0);
    // The space after the name keeps a longer name with the same beginning from matching.
    EXPECT_EQ(runner.out.rfind("usage: arvtool " + name + " ", 0), 0u) << runner.out;
    EXPECT_EQ(runner.err, "");
  }
  EXPECT_EQ(run("flash -h"), 0);
  EXPECT_NE(runner.out.find("--no-verify"), std::string::npos);
  EXPECT_NE(runner.out.find("--port PORT"), std::string::npos);
}

TEST_F(ToolFilesTest, flashSaysWhyAPortCannotServe) {
  const std::string bin = path("image.bin");
  // The image has full size and its signature at offset 2, so the complaint that follows is about
  // the port and not about the file.
  std::string image(16384, '\xFF');
  image.replace(2, 4, "ARVF");
  test::writeTextFile(bin, image);
  // An ordinary file is then given as the port; its content must survive, which shows that the
  // refusal neither truncates nor writes to it.
  test::writeTextFile(path("victim.dat"), "keep me");

  EXPECT_EQ(run("flash program --port '" + path("none") + "' --bank 0 '" + bin + "'"), 2);
  EXPECT_EQ(oneLine(), "arvtool: cannot open " + path("none") + ": No such file or directory");
  EXPECT_EQ(run("flash read --port '" + path("victim.dat") + "' --bank 0 '" + path("r.bin") + "'"),
            2);
  EXPECT_EQ(oneLine(), "arvtool: cannot use " + path("victim.dat") +
                           ": not a terminal device (a serial port)");
  EXPECT_EQ(test::readTextFile(path("victim.dat")), "keep me");
  EXPECT_FALSE(std::filesystem::exists(path("r.bin")));
}

TEST_F(ToolFilesTest, aShortFlashImageIsRefusedBeforeConnecting) {
  // Six bytes is the shortest image that holds the whole signature, at bytes 2 to 5; 4095 is one
  // byte below the limit.
  for (size_t size : {size_t{6}, size_t{100}, size_t{4095}}) {
    std::string image(size, '\0');
    image.replace(2, 4, "ARVF");
    test::writeTextFile(path("short.bin"), image);
    EXPECT_EQ(
        run("flash program --port '" + path("none") + "' --bank 0 '" + path("short.bin") + "'"), 2);
    // The port does not exist, so a message about the length proves that the size is checked
    // before the port is opened.
    EXPECT_EQ(oneLine(), "arvtool: cannot program " + path("short.bin") + ": " +
                             std::to_string(size) +
                             " bytes, shorter than the 4096-byte calibration area");
  }
}

// Runs arvtool as a user without privileges, for whom permissions hold; false when that user
// cannot run the tool from where it was built.
bool runUnprivileged(const test::ToolRunner& runner, const std::string& args, std::string& err) {
  // Its own configuration is looked for under a home it may read.
  const std::string prefix =
      "HOME='" + runner.path("") + "' XDG_CONFIG_HOME= " +
      (::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "");
  // The calling shell opens this file for the redirection before setpriv drops the privileges, so
  // the unprivileged user needs no write access to the folder.
  const std::string errPath = runner.path("unprivileged.err");
  const std::string probe = prefix + "'" + runner.tool() + "' --help >/dev/null 2>&1";
  // The probe fails when setpriv is not installed or the other user cannot reach the tool. It
  // returns with err untouched, which the caller takes as the sign to skip.
  if (std::system(probe.c_str()) != 0) return false;
  const std::string command =
      prefix + "'" + runner.tool() + "' " + args + " >/dev/null 2>'" + errPath + "' </dev/null";
  const int status = std::system(command.c_str());
  err = test::readTextFile(errPath);
  // The exit status has a meaning only if the process ended normally, so that is tested first.
  return WIFEXITED(status) && WEXITSTATUS(status) == 2;
}

TEST_F(ToolFilesTest, aReadOnlyOutputFolderGetsTheRealReason) {
  const std::string synth = "synth -o '" + path("run.dat") + "' --seconds 2";
  ASSERT_EQ(run(synth), 0) << runner.err;
  const std::string locked = path("locked");
  std::filesystem::create_directory(locked);
  // The other user must be able to pass through the scratch folder and read the log; otherwise the
  // command would fail on its input before it reached the output. The locked folder then denies
  // writing to everyone but root, who is not bound by these bits.
  ASSERT_EQ(::chmod(runner.path("").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(path("run.dat").c_str(), 0644), 0);
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  struct Case {
    std::string args;
    std::string output;
  };
  const Case cases[] = {
      {"dump '" + path("run.dat") + "' -o '" + locked + "/run.ARV'", locked + "/run.ARV"},
      {"dump '" + path("run.dat") + "' --csv -o '" + locked + "/run.csv'", locked + "/run.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string err;
    // False with an empty err means there is nothing to judge, so the test is skipped. False with
    // a message goes on to the comparison, so an unexpected error text fails instead of being
    // skipped.
    if (!runUnprivileged(runner, c.args, err) && err.empty()) {
      GTEST_SKIP() << "an unprivileged user cannot run " << runner.tool();
    }
    EXPECT_EQ(err, "arvtool: cannot create " + c.output + ": Permission denied\n");
  }
}

}  // namespace
}  // namespace arv
