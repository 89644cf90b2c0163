// Requests one thread makes of another that owns the shared objects: the owner serves them at a
// point of its own choosing (the display thread: between two frames) and acknowledges each, and
// the asker waits on that acknowledgement with a bound instead of sleeping a guessed time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <utility>

namespace arv {

enum class RequestResult {
  Done,         // served (or, with no serving thread, done by the asker at once)
  NotAnswered,  // the owner did not come to a serving point within the bound; nothing was done
};

// Long enough for a frame drawn under a sanitizer on a loaded machine; a thread that keeps a
// request waiting longer is stuck.
constexpr int kRequestAnswerMs = 5000;

class RequestInbox {
 public:
  // --- asking threads ---

  // Runs `work` on the owner at its next serving point and returns once it ran. While no thread
  // serves (before it starts, after it stopped), and on the owner itself, it runs at once.
  RequestResult run(const std::function<void()>& work, int boundMs = kRequestAnswerMs);

  // Parks the owner at its next serving point until release(); Done once it is parked (at once
  // while no thread serves, which then parks as it starts). A hold already on stays on.
  RequestResult hold(int boundMs = kRequestAnswerMs);
  void release();
  bool held() const;

  // Requests made so far and not yet taken up by the owner: for tests that sequence threads.
  int waiting() const;

  // --- the owning thread ---

  // Before serving starts: called on every new request, to end the owner's other waits.
  void setNudge(std::function<void()> nudge) { nudge_ = std::move(nudge); }
  // Around the owner's loop: while serving, askers wait for it; otherwise they act themselves.
  void startServing();
  void stopServing();

  // The serving point: runs the work asked for and acknowledges a hold. True while a hold is
  // on; the owner then does nothing of its own and waits with waitWhileHeld().
  bool serve();
  // Returns after boundMs, or sooner when the hold ends or wake() is called.
  void waitWhileHeld(int boundMs);
  // Any thread: ends a waitWhileHeld at once (the owner is being stopped).
  void wake();

 private:
  enum class Stage { Queued, Running, Finished };
  struct Entry {
    const std::function<void()>* work;
    Stage stage = Stage::Queued;
  };

  void nudge() const {
    if (nudge_) nudge_();
  }

  std::function<void()> nudge_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::list<Entry*> queue_;
  bool serving_ = false;
  std::thread::id owner_;  // the serving thread, once it has served
  bool holdWanted_ = false;
  bool holdTaken_ = false;
  uint64_t wakes_ = 0;
};

}  // namespace arv
