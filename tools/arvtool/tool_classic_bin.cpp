// The Classic BIN check of "arvtool ve-learn" and "ve-smooth".
#include "tool_classic_bin.h"

#include "command.h"
#include "tool_dialogs.h"
#include "velearn/classic_bin.h"

namespace arv::tool {

// Both checks report their own problem and return a plain result; exitStatus is written only on
// failure, so a caller reads it only when no revision comes back.
std::optional<int> classicBinRevision(const std::string& path, int& exitStatus) {
  const ClassicBinCheck check = checkClassicBin(path);
  // Tested before ok(), so an unreadable file gets fail()'s status instead of the message and
  // status 1.
  if (check.revision == -1) {
    exitStatus = fail("cannot read " + path + ": " + check.reason);
    return std::nullopt;
  }
  if (!check.ok()) {
    printMessage(check.caption, check.text);
    exitStatus = 1;
    return std::nullopt;
  }
  return check.revision;
}

bool checkNewImage(const std::string& sourcePath, const std::string& newPath) {
  const std::string problem = newImageProblem(sourcePath, newPath);
  if (!problem.empty()) fail("cannot write " + newPath + ": " + problem);
  return problem.empty();
}

}  // namespace arv::tool
