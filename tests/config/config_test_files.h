// A temporary folder for configuration-file tests, removed with everything in it afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace arv::test {

class ConfigFolder {
 public:
  ConfigFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "arv_config_XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern + "/";
  }
  ~ConfigFolder() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  ConfigFolder(const ConfigFolder&) = delete;
  ConfigFolder& operator=(const ConfigFolder&) = delete;

  const std::string& folder() const { return folder_; }
  std::string path(const std::string& name = "ARV_Vantix.cfg") const { return folder_ + name; }

  void write(const std::string& content, const std::string& name = "ARV_Vantix.cfg") const {
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out << content;
  }
  std::string read(const std::string& name = "ARV_Vantix.cfg") const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& name = "ARV_Vantix.cfg") const {
    return std::filesystem::exists(path(name));
  }

 private:
  std::string folder_;
};

}  // namespace arv::test
