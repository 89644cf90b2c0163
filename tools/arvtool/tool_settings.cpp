// Settings for arvtool commands.
#include "tool_settings.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "command.h"
#include "config/config_file.h"
#include "platform/dialogs.h"
#include "platform/paths.h"

namespace arv::tool {

std::optional<Settings> loadToolSettings(const std::optional<std::string>& configPath) {
  Settings settings;
  std::string path;
  if (configPath) {
    path = *configPath;
  } else {
    path = configFilePath();
    // Without --config the program's own file is used only when it is there.
    if (access(path.c_str(), R_OK) != 0) return settings;
  }
  // LoadConfig creates a missing file; a command-line run only reads.
  std::FILE* probe = std::fopen(path.c_str(), "rb");
  if (probe == nullptr) {
    fail("cannot open " + path + ": " + std::strerror(errno));
    return std::nullopt;
  }
  std::fclose(probe);
  RecordingDialogs dialogs;
  LoadConfig(settings, path, dialogs);
  if (!dialogs.messages.empty()) {
    fail("cannot load " + path + ": " + dialogs.messages.front().text);
    return std::nullopt;
  }
  return settings;
}

}  // namespace arv::tool
