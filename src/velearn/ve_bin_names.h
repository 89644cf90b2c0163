// The names VE learning proposes and stores for the new calibration image.
#pragma once

#include <string>

namespace arv {

// The proposal for the new image made from the image named sourceName (no folder) of revision
// `revision`: the name without its extension, less a trailing "_digits" part, then "_%05d" of
// revision + 1 and the source's extension (".bin" when it has none).
// "Mycal_00007.bin" of revision 7 gives "Mycal_00008.bin".
std::string proposeNewBinName(const std::string& sourceName, int revision);

// The path and name stored for a chosen new image: a trailing full stop is dropped and a name
// without extension gets ".bin" ("Out" and "Out." both become "Out.bin").
struct NewBinNames {
  std::string path;
  std::string name;
  std::string folder;  // with its trailing separator
};
NewBinNames newBinNames(const std::string& chosenPath);

}  // namespace arv
