// The program folder from /proc/self/exe and the per-user fallback folder.
#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#ifndef ARV_INSTALLED_BIN_FOLDER
#define ARV_INSTALLED_BIN_FOLDER ""
#endif

namespace arv {

// The folder is what remains once the name is cut off the end, so the two parts always join back
// into the path. "/usr/bin/arv" has 12 characters and a 3-character name, which leaves the first
// 9, "/usr/bin/".
PathParts splitPath(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  return {path.substr(0, path.size() - name.size()), name};
}

namespace {

// An empty folder stays empty: with a slash added, "unknown" would turn into the root folder.
std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool isWritableFolder(const std::string& folder) {
  struct stat info {};
  if (folder.empty() || ::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  // Making a file in a folder takes search permission as well as write permission.
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Creates FOLDER and its missing parents, owner-only as per-user configuration folders are.
void makeFolders(const std::string& folder) {
  // Each part that ends before a '/' is made, so FOLDER must end with one or its last part is
  // skipped. The search starts at 1 to pass over the leading '/'.
  for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

// FOLDER with symbolic links resolved, as /proc/self/exe gives the program's folder.
std::string resolved(const std::string& folder) {
  // realpath fails for a folder that does not exist; the comparison then uses the path as given.
  char* path = ::realpath(folder.c_str(), nullptr);
  if (path == nullptr) return withSlash(folder);
  std::string result = withSlash(path);
  std::free(path);
  return result;
}

std::string environment(const char* name) {
  // Nothing in the programs changes their environment, so reading it races with nothing.
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe)
  return value != nullptr ? value : "";
}

}  // namespace

std::string programFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return "";
    // readlink cuts a long path short without an error, so a completely filled buffer may hold
    // only part of it and the call is repeated with twice the room.
    if (static_cast<size_t>(n) < buffer.size()) {
      std::string path(buffer.data(), static_cast<size_t>(n));
      return splitPath(path).folder;
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string dataFolderFor(const std::string& programFolder, const std::string& xdgConfigHome,
                          const std::string& home, const std::string& installedFolder) {
  const bool installed =
      !installedFolder.empty() && resolved(programFolder) == resolved(installedFolder);
  if (!installed && isWritableFolder(programFolder)) return withSlash(programFolder);
  std::string base;
  if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/') {
    base = withSlash(xdgConfigHome);
  } else if (!home.empty()) {
    base = withSlash(home) + ".config/";
  } else {
    return withSlash(programFolder);
  }
  const std::string folder = base + "vantix/";
  // A failure here is not reported: the path is returned whether or not the folder could be made.
  makeFolders(folder);
  return folder;
}

std::string dataFolder() {
  return dataFolderFor(programFolder(), environment("XDG_CONFIG_HOME"), environment("HOME"),
                       ARV_INSTALLED_BIN_FOLDER);
}

std::string configFilePath() { return dataFolder() + kConfigFileName; }

}  // namespace arv
