// Where the program keeps its files: the folder of its executable, or a per-user folder when
// that one is not writable (an installed program).
#pragma once

#include <string>

namespace arv {

constexpr const char* kConfigFileName = "ARV_Vantix.cfg";

// A path's folder (with the trailing separator, so folder + name is the path; empty for a bare
// name) and its file name (empty for a path ending in '/').
struct PathParts {
  std::string folder;
  std::string name;
};
PathParts splitPath(const std::string& path);

// The folder of the running executable (/proc/self/exe) with a trailing '/'; empty when it
// cannot be determined.
std::string programFolder();

// PROGRAM_FOLDER when it is a writable folder other than INSTALLED_FOLDER; otherwise
// XDG_CONFIG_HOME + "/vantix/" (an empty or relative XDG_CONFIG_HOME counts as unset), else
// HOME + "/.config/vantix/", created when missing. With neither variable usable, PROGRAM_FOLDER.
// Always ends with '/' unless empty.
std::string dataFolderFor(const std::string& programFolder, const std::string& xdgConfigHome,
                          const std::string& home, const std::string& installedFolder = "");

// dataFolderFor with the running program's folder and environment; the folder the build installs
// the program to counts as not writable, since root may write there but users' files do not
// belong in it.
std::string dataFolder();

// dataFolder() + "ARV_Vantix.cfg".
std::string configFilePath();

}  // namespace arv
