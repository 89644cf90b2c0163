// Scratch folders made with mkdtemp and removed by the standard library, not a shell.
#include "support/scratch_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace arv::test {

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "arv-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern + "/";
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

}  // namespace arv::test
