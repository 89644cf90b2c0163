// Name rules for the new calibration image.
#include "velearn/ve_bin_names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "acquisition/log_recorder.h"

namespace arv {

std::string proposeNewBinName(const std::string& sourceName, int revision) {
  const size_t dot = sourceName.find_last_of('.');
  std::string base = dot == std::string::npos ? sourceName : sourceName.substr(0, dot);
  // A revision suffix of an earlier proposal is replaced, not stacked.
  const size_t underscore = base.find_last_of('_');
  // all_of is true for an empty range, so a bare trailing underscore goes too: "Mycal_" and
  // "Mycal_00007" both leave "Mycal", while "Mycal_v2" keeps its tail.
  if (underscore != std::string::npos &&
      std::all_of(base.begin() + static_cast<long>(underscore) + 1, base.end(),
                  [](unsigned char c) { return std::isdigit(c) != 0; })) {
    base.erase(underscore);
  }
  char suffix[24];
  // The width pads but does not cut: revision 7 gives "_00008", 99999 gives "_100000".
  std::snprintf(suffix, sizeof suffix, "_%05d", revision + 1);
  if (dot == std::string::npos) return base + suffix + ".bin";
  return base + suffix + "." + sourceName.substr(dot + 1);
}

NewBinNames newBinNames(const std::string& chosenPath) {
  const PathParts parts = splitPath(chosenPath);
  NewBinNames names{chosenPath, parts.name, parts.folder};
  bool hasExtension = names.name.find('.') != std::string::npos;
  // The name is the tail of the path, so both strings lose the same character. Clearing
  // hasExtension turns "a.b." into "a.b.bin", although a full stop remains inside.
  if (!names.name.empty() && names.name.back() == '.') {
    names.name.pop_back();
    names.path.pop_back();
    hasExtension = false;
  }
  if (!hasExtension) {
    names.name += ".bin";
    names.path += ".bin";
  }
  return names;
}

}  // namespace arv
