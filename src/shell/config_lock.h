// The claim of one running program on its configuration file: a lock on the file's folder
// (the file itself is replaced whole at every save), so that a second instance keeps its
// settings to itself instead of overwriting the first one's file.
#pragma once

#include <string>

namespace arv {

class ConfigLock {
 public:
  explicit ConfigLock(const std::string& configPath);
  ~ConfigLock();
  ConfigLock(const ConfigLock&) = delete;
  ConfigLock& operator=(const ConfigLock&) = delete;

  // False when another program holds the lock; a folder that cannot be locked counts as held.
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = true;
};

}  // namespace arv
