// Requests to a thread that owns shared objects: served on the owner and acknowledged, bounded
// when the owner never comes, done by the asker when no owner serves.
#include "platform/request_inbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace arv {
namespace {

// An owner that serves until stopped, the way the display thread's loop does.
class Owner {
 public:
  explicit Owner(RequestInbox& inbox) : inbox_(inbox) {
    inbox_.startServing();
    thread_ = std::thread([this] {
      while (!stop_.load()) {
        if (inbox_.serve()) {
          inbox_.waitWhileHeld(1000);
        } else {
          std::this_thread::yield();
        }
      }
    });
  }
  ~Owner() {
    stop_.store(true);
    inbox_.wake();
    thread_.join();
    inbox_.stopServing();
  }
  std::thread::id id() const { return thread_.get_id(); }

 private:
  RequestInbox& inbox_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(RequestInboxTest, workRunsOnTheOwnerAndAHoldParksItUntilReleased) {
  RequestInbox inbox;
  Owner owner(inbox);
  std::thread::id ranOn;
  ASSERT_EQ(inbox.run([&] { ranOn = std::this_thread::get_id(); }), RequestResult::Done);
  EXPECT_EQ(ranOn, owner.id());

  ASSERT_EQ(inbox.hold(), RequestResult::Done);
  EXPECT_TRUE(inbox.held());
  int served = 0;
  EXPECT_EQ(inbox.run([&] { ++served; }), RequestResult::Done);  // a held owner still serves
  EXPECT_EQ(served, 1);
  EXPECT_EQ(inbox.hold(), RequestResult::Done);  // already held: at once
  inbox.release();
  EXPECT_FALSE(inbox.held());
  EXPECT_EQ(inbox.waiting(), 0);
}

// An owner that never comes to its serving point: the asker gets a clear answer once the bound
// has passed, and nothing it asked for is done later behind its back.
TEST(RequestInboxTest, anOwnerThatNeverServesLeavesRequestsUnansweredAndWithdrawn) {
  RequestInbox inbox;
  inbox.startServing();
  bool ran = false;
  EXPECT_EQ(inbox.run([&] { ran = true; }, 20), RequestResult::NotAnswered);
  EXPECT_EQ(inbox.hold(20), RequestResult::NotAnswered);
  EXPECT_FALSE(inbox.held());
  EXPECT_EQ(inbox.waiting(), 0);
  EXPECT_FALSE(inbox.serve());  // nothing left to serve or to hold
  EXPECT_FALSE(ran);
  inbox.stopServing();
}

TEST(RequestInboxTest, withoutAServingOwnerTheAskerActsAtOnce) {
  RequestInbox inbox;
  int served = 0;
  EXPECT_EQ(inbox.run([&] { ++served; }), RequestResult::Done);
  EXPECT_EQ(served, 1);
  EXPECT_EQ(inbox.hold(), RequestResult::Done);  // the owner parks as it starts
  EXPECT_TRUE(inbox.serve());
  inbox.release();
  EXPECT_FALSE(inbox.serve());

  // An owner that stops while a request waits: the asker does the work itself.
  inbox.startServing();
  std::thread stopper([&] {
    while (inbox.waiting() == 0) std::this_thread::yield();
    inbox.stopServing();
  });
  EXPECT_EQ(inbox.run([&] { ++served; }), RequestResult::Done);
  stopper.join();
  EXPECT_EQ(served, 2);
}

}  // namespace
}  // namespace arv
