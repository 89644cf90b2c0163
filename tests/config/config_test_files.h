// A scratch folder for configuration-file tests, whose file is the program's configuration file
// unless another name is given.
#pragma once

#include <filesystem>
#include <string>

#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace arv::test {

class ConfigFolder : public ScratchFolder {
 public:
  static constexpr const char* kConfigName = "ARV_Vantix.cfg";

  std::string path(const std::string& name = kConfigName) const {
    return ScratchFolder::path(name);
  }
  void write(const std::string& content, const std::string& name = kConfigName) const {
    writeTextFile(path(name), content);
  }
  std::string read(const std::string& name = kConfigName) const { return readTextFile(path(name)); }
  bool exists(const std::string& name = kConfigName) const {
    return std::filesystem::exists(path(name));
  }
};

}  // namespace arv::test
