// ModalOpen while a dialog or file dialog of the program is up.
#pragma once

#include <atomic>

namespace arv {

class ModalScope {
 public:
  explicit ModalScope(std::atomic<bool>& flag) : flag_(flag) { flag_.store(true); }
  ~ModalScope() { flag_.store(false); }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  std::atomic<bool>& flag_;
};

}  // namespace arv
