// arvtool config FILE: loads FILE over the built-in settings as the program does and prints the
// configuration file that a save would then write. FILE is only read, never created.
#include <cstdio>

#include "command.h"
#include "config/config_file.h"
#include "config/settings.h"

namespace arv::tool {

namespace {

constexpr Operand kOperands[] = {{"FILE"}};

int runConfig(const ParsedArgs& args) {
  Settings settings;
  const ConfigResult loaded = loadConfig(settings, args.operands.at(0), ConfigCreate::Never);
  if (!loaded.read() || loaded.status == ConfigStatus::Missing) return fail(loaded.oneLine());
  if (writeConfigLines(settings, stdout) != 0 || std::fflush(stdout) != 0) {
    return fail("cannot write the configuration to standard output");
  }
  return 0;
}

}  // namespace

ARV_COMMAND("config", kOperands, {},
            "print the configuration file that FILE loads into (CR LF lines)", runConfig);

}  // namespace arv::tool
