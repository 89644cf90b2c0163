// The new image's names: the proposal from the source's revision, and the ".bin" a chosen
// name without an extension gets.
#include "velearn/ve_bin_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace arv::test {
namespace {

// The number comes from the revision plus one, padded to five digits, and not from the name:
// "Mycal_.bin" with revision 4 gives 00005. Only the part after the last underscore can be
// replaced, and "_v2" stays because it is no plain number. 65535 goes on to 65536 without
// wrapping.
TEST(NewBinNames, proposalReplacesTheRevisionSuffix) {
  struct Case {
    const char* source;
    int revision;
    const char* proposal;
  };
  const std::vector<Case> cases = {
      {"Mycal_00007.bin", 7, "Mycal_00008.bin"}, {"Mycal.bin", 0, "Mycal_00001.bin"},
      {"Mycal_v2.bin", 0, "Mycal_v2_00001.bin"}, {"Mycal_.bin", 4, "Mycal_00005.bin"},
      {"Mycal_00007", 7, "Mycal_00008.bin"},     {"my.cal_12.BIN", 65535, "my.cal_65536.BIN"},
      {"a_1_2.bin", 2, "a_1_00003.bin"},
  };
  for (const Case& c : cases) EXPECT_EQ(proposeNewBinName(c.source, c.revision), c.proposal);
}

// A dot in a folder name, as in "/cal.d/Out", does not count as an extension.
TEST(NewBinNames, chosenNameWithoutExtensionGetsBin) {
  struct Case {
    const char* chosen;
    const char* path;
    const char* name;
  };
  const std::vector<Case> cases = {
      {"/cal/Out", "/cal/Out.bin", "Out.bin"},
      {"/cal/Out.", "/cal/Out.bin", "Out.bin"},
      {"/cal/Out.img", "/cal/Out.img", "Out.img"},
      {"/cal.d/Out", "/cal.d/Out.bin", "Out.bin"},
  };
  for (const Case& c : cases) {
    const NewBinNames names = newBinNames(c.chosen);
    EXPECT_EQ(names.path, c.path);
    EXPECT_EQ(names.name, c.name);
    // The folder keeps its final slash: "/cal/Out" gives "/cal/".
    EXPECT_EQ(names.folder, std::string(c.chosen).substr(0, std::string(c.chosen).rfind('/') + 1));
  }
}

}  // namespace
}  // namespace arv::test
