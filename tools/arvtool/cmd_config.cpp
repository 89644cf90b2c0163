// arvtool config FILE: loads FILE over the built-in settings as the program does and prints the
// configuration file that a save would then write. FILE is only read, never created.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "command.h"
#include "config/config_file.h"
#include "config/settings.h"

namespace arv::tool {

namespace {

int runConfig(const Args& args) {
  if (args.size() != 1) return fail("usage: arvtool config FILE");
  const std::string& path = args[0];
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return fail("cannot open " + path + ": " + std::strerror(errno));
  Settings settings;
  errno = 0;
  const int read = ReadConfigLines(settings, file);
  const int readError = errno;
  std::fclose(file);
  if (read != 0) {
    return fail("cannot read " + path + ": " + std::strerror(readError != 0 ? readError : EIO));
  }
  if (WriteConfigLines(settings, stdout) != 0 || std::fflush(stdout) != 0) {
    return fail("cannot write the configuration to standard output");
  }
  return 0;
}

}  // namespace

ARV_COMMAND("config", "FILE", "print the configuration file that FILE loads into (CR LF lines)",
            runConfig);

}  // namespace arv::tool
