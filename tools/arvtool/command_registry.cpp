// The registry the commands add themselves to, and the helpers they share for messages.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "command.h"
#include "platform/stderr_print.h"

namespace arv::tool {

namespace {

// Holds the commands in one vector that static initialisers fill through registerCommand. Being
// local to the function, it is constructed on first use, whichever source file's initialisers run
// first. Lookups by name walk the same vector.
std::vector<Command>& registry() {
  static std::vector<Command> all;
  return all;
}

}  // namespace

bool registerCommand(const Command& command) {
  std::vector<Command>& all = registry();
  // Inserting before the first greater name keeps the vector sorted. Insertion can move the
  // elements, so pointers from commandNamed hold only while nothing more is registered.
  const auto at = std::find_if(all.begin(), all.end(), [&](const Command& c) {
    return std::strcmp(c.name, command.name) > 0;
  });
  all.insert(at, command);
  return true;
}

const std::vector<Command>& commands() { return registry(); }

const Command* commandNamed(const std::string& name) {
  for (const Command& c : commands()) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

int fail(const std::string& message) {
  printStderr("arvtool: %s\n", message.c_str());
  return 2;
}

bool parseNonNegative(const std::string& text, double& out) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // Written as !(v >= 0) so that NaN is refused too.
  if (errno != 0 || end == text.c_str() || *end != '\0' || !(v >= 0)) return false;
  out = v;
  return true;
}

}  // namespace arv::tool
