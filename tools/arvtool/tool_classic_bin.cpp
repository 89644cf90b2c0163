// The Classic BIN check of "arvtool ve-learn" and "ve-smooth".
#include "tool_classic_bin.h"

#include <cstring>

#include "command.h"
#include "tool_dialogs.h"
#include "velearn/classic_bin.h"

namespace arv::tool {

// Turns the result of CheckClassicBin into a revision or a printed problem. The unreadable case,
// revision -1, is tested first because it reports the system's error instead of the check's own
// text; exitStatus is written only on failure.
std::optional<int> classicBinRevision(const std::string& path, int& exitStatus) {
  const ClassicBinCheck check = CheckClassicBin(path);
  if (check.revision == -1) {
    exitStatus = fail("cannot read " + path + ": " + std::strerror(check.error));
    return std::nullopt;
  }
  if (!check.ok()) {
    printMessage(check.caption, check.text);
    exitStatus = 1;
    return std::nullopt;
  }
  return check.revision;
}

}  // namespace arv::tool
