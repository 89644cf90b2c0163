// A fresh folder under the system's temporary folder for one test, removed with everything in
// it at the end.
#pragma once

#include <string>

namespace arv::test {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder, ending with '/'; empty when it could not be made.
  const std::string& folder() const { return folder_; }
  // A file or folder NAME inside it.
  std::string path(const std::string& name) const { return folder_ + name; }

 private:
  std::string folder_;
};

}  // namespace arv::test
