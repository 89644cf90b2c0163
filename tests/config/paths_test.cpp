// The program folder and the per-user fallback when it is not writable.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config_test_files.h"

namespace arv {
namespace {

// Folder + name is the path again, whatever its shape.
TEST(PathsTest, splitPathGivesTheFolderWithItsSeparatorAndTheName) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  // The cut comes after the last '/', which stays with the folder. A path ending in '/' has an
  // empty name, and the dot in "a.d/b" plays no part. Backslashes do not separate, so a Windows
  // path is all name.
  const Case cases[] = {
      {"/logs/run.dat", "/logs/", "run.dat"},
      {"run.dat", "", "run.dat"},
      {"/logs/", "/logs/", ""},
      {"/run", "/", "run"},
      {"", "", ""},
      {"a.d/b", "a.d/", "b"},
      {"C:\\logs\\run.dat", "", "C:\\logs\\run.dat"},  // a stored Windows default
  };
  for (const Case& c : cases) {
    const PathParts parts = splitPath(c.path);
    EXPECT_EQ(parts.folder, c.folder) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
  }
}

TEST(PathsTest, programFolderHoldsTheRunningExecutable) {
  const std::string folder = programFolder();
  // Fatal, because back() on an empty string is undefined.
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + "test_config"));
}

TEST(PathsTest, writableProgramFolderIsTheDataFolder) {
  test::ConfigFolder files;
  // Drops the trailing separator to show that the result gets one even when the argument had none.
  const std::string bare = files.folder().substr(0, files.folder().size() - 1);
  EXPECT_EQ(dataFolderFor(bare, files.folder() + "xdg", files.folder() + "home"), files.folder());
  // While the program folder can be used, the fallback folder must not be created.
  EXPECT_FALSE(std::filesystem::exists(files.folder() + "xdg"));
}

TEST(PathsTest, theFolderItIsInstalledToIsNotTheDataFolderEvenWhenWritable) {
  test::ConfigFolder files;
  const std::string bin = files.folder() + "bin";
  std::filesystem::create_directory(bin);
  const std::string xdg = files.folder() + "config";
  // The two spellings of the folder differ by a trailing '/', and they still count as the same
  // one. Below, another installation folder is given, and the same bin becomes the data folder.
  EXPECT_EQ(dataFolderFor(bin + "/", xdg, files.folder() + "home", bin), xdg + "/vantix/");
  EXPECT_EQ(dataFolderFor(bin, xdg, files.folder() + "home", files.folder() + "elsewhere/"),
            bin + "/");
}

TEST(PathsTest, unusableProgramFolderFallsBackToXdgConfigHome) {
  test::ConfigFolder files;
  const std::string missing = files.folder() + "not-there/";
  // Neither this folder nor "vantix" in it exists yet, so both levels have to be created.
  const std::string xdg = files.folder() + "config";
  const std::string folder = dataFolderFor(missing, xdg, files.folder() + "home");
  EXPECT_EQ(folder, xdg + "/vantix/");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(PathsTest, withoutAbsoluteXdgConfigHomeTheHomeConfigFolderIsUsed) {
  test::ConfigFolder files;
  const std::string home = files.folder() + "home";
  std::filesystem::create_directory(home);
  // An empty or relative XDG value is passed over in favour of home. The second round finds the
  // folder left by the first and must accept it as it is.
  for (const std::string& xdg : {std::string(), std::string("relative/config")}) {
    const std::string folder = dataFolderFor(files.folder() + "not-there", xdg, home);
    EXPECT_EQ(folder, home + "/.config/vantix/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
  }
}

TEST(PathsTest, aFileIsNotAProgramFolder) {
  test::ConfigFolder files;
  // Content comes first and the name second: this makes a file called "plain" holding "x". The
  // empty home does not matter, since the XDG folder is absolute.
  files.write("x", "plain");
  EXPECT_EQ(dataFolderFor(files.path("plain"), files.folder() + "c", ""),
            files.folder() + "c/vantix/");
}

TEST(PathsTest, configFileLivesInTheDataFolder) {
  const std::string path = configFilePath();
  // Compared with dataFolder() and not with a fixed path, because the folder depends on where the
  // test program runs.
  EXPECT_EQ(path, dataFolder() + "ARV_Vantix.cfg");
}

}  // namespace
}  // namespace arv
