// Settings for arvtool commands.
#include "tool_settings.h"

#include "command.h"
#include "config/config_file.h"
#include "platform/paths.h"

namespace arv::tool {

std::optional<Settings> loadToolSettings(const std::optional<std::string>& configPath) {
  Settings settings;
  const std::string path = configPath ? *configPath : configFilePath();
  // A command-line run only reads: a missing file is never created.
  const ConfigResult loaded = loadConfig(settings, path, ConfigCreate::Never);
  // Without --config the program's own file is used only when it is there.
  if (!configPath && loaded.status == ConfigStatus::Missing) return settings;
  if (!loaded.read() || loaded.status == ConfigStatus::Missing) {
    fail(loaded.oneLine());
    return std::nullopt;
  }
  return settings;
}

}  // namespace arv::tool
