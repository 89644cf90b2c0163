// The request inbox between an asking thread and the thread that owns the shared objects.
#include "platform/request_inbox.h"

#include <chrono>

namespace arv {

// Hands work from asking threads to the one that calls serve(), with one mutex and one condition
// variable for all the state. An asker queues a pointer to an entry on its own stack, so it may
// not return before the entry is finished or out of the queue. The bound covers only the wait to
// be taken up; work that has started is waited for to its end. Without a serving thread, or on the
// owner itself, the work runs directly, outside the lock.
RequestResult RequestInbox::run(const std::function<void()>& work, int boundMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!serving_ || owner_ == std::this_thread::get_id()) {
    lock.unlock();
    work();
    return RequestResult::Done;
  }
  Entry entry{&work};
  queue_.push_back(&entry);
  changed_.notify_all();
  nudge();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  const bool answered = changed_.wait_until(
      lock, deadline, [&] { return entry.stage != Stage::Queued || !serving_; });
  if (entry.stage == Stage::Queued) {
    queue_.remove(&entry);
    if (!answered) return RequestResult::NotAnswered;
    // The owner stopped serving before it came to this one.
    lock.unlock();
    work();
    return RequestResult::Done;
  }
  // Taken up: the work runs now and ends on its own.
  changed_.wait(lock, [&] { return entry.stage == Stage::Finished; });
  return RequestResult::Done;
}

RequestResult RequestInbox::hold(int boundMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Already parked, or waiting for a thread to start; a hold not yet taken by a serving owner goes
  // on to wait below.
  if (holdWanted_ && (holdTaken_ || !serving_)) return RequestResult::Done;
  holdWanted_ = true;
  changed_.notify_all();
  if (!serving_) return RequestResult::Done;
  nudge();
  const bool taken = changed_.wait_for(lock, std::chrono::milliseconds(boundMs),
                                       [&] { return holdTaken_ || !serving_; });
  if (taken) return RequestResult::Done;
  // Withdrawn, so that the owner does not park later for an asker that has given up.
  holdWanted_ = false;
  return RequestResult::NotAnswered;
}

void RequestInbox::release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    holdWanted_ = false;
    holdTaken_ = false;
  }
  changed_.notify_all();
}

bool RequestInbox::held() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return holdWanted_;
}

int RequestInbox::waiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(queue_.size()) + (holdWanted_ && !holdTaken_ ? 1 : 0);
}

void RequestInbox::startServing() {
  std::lock_guard<std::mutex> lock(mutex_);
  serving_ = true;
  owner_ = {};
}

void RequestInbox::stopServing() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    serving_ = false;
    // holdWanted_ stays set, so a thread that starts serving again parks at its first serve().
    holdTaken_ = false;
    owner_ = {};
  }
  changed_.notify_all();
}

bool RequestInbox::serve() {
  std::unique_lock<std::mutex> lock(mutex_);
  owner_ = std::this_thread::get_id();
  while (!queue_.empty()) {
    Entry* entry = queue_.front();
    queue_.pop_front();
    entry->stage = Stage::Running;
    // Unlocked while the work runs, so that other threads can queue requests and the work can
    // itself call run().
    lock.unlock();
    (*entry->work)();
    lock.lock();
    entry->stage = Stage::Finished;
    changed_.notify_all();
  }
  if (!holdWanted_) return false;
  if (!holdTaken_) {
    holdTaken_ = true;
    changed_.notify_all();
  }
  return true;
}

void RequestInbox::waitWhileHeld(int boundMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  const uint64_t wakes = wakes_;
  // Queued work ends the wait too, since a parked owner still has to serve it.
  changed_.wait_for(lock, std::chrono::milliseconds(boundMs),
                    [&] { return !holdWanted_ || !queue_.empty() || wakes_ != wakes; });
}

void RequestInbox::wake() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++wakes_;
  }
  changed_.notify_all();
}

}  // namespace arv
