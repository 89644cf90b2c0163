// Arbitrary bytes as what the ECM sends while the flash loader is awaited: all at once, or
// trickling in as the receiver waits (the first byte sets the rate). The receiver takes replies
// until the bytes run out: each good reply has a reply letter, its payload length and a sum that
// holds, and a failure always says why; every call ends within its timeouts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "flash/flash_link.h"
#include "fuzz_support.h"
#include "fuzz_wire.h"

namespace {

using arv::fuzz::check;

// Delivers the input a few bytes at every pause of the receiver.
class TricklingWire : public arv::fuzz::VirtualWire {
 public:
  TricklingWire(const uint8_t* data, size_t size, size_t perPause)
      : data_(data), size_(size), perPause_(perPause) {}
  void sleepMs(int ms) override {
    VirtualWire::sleepMs(ms);
    deliver(perPause_);
  }
  void deliver(size_t count) {
    for (; count > 0 && at_ < size_; --count) ring.write(data_[at_++]);
  }
  bool drained() const { return at_ == size_ && ring.count() == 0; }
  // Bytes not yet taken by the receiver, in the ring or still to come.
  size_t waiting() const { return size_ - at_ + static_cast<size_t>(ring.count()); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t perPause_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > arv::RingBuffer::kCapacity + 1) return 0;
  const size_t perPause = data[0] & 0x3F;
  TricklingWire wire(data + 1, size - 1, perPause);
  if (perPause == 0) wire.deliver(size - 1);
  arv::fuzz::CountedMessages messages;
  arv::CommandSender commands(wire, wire);
  arv::FlashLink link(commands, wire.ring, wire, wire, messages);

  for (size_t call = 0; call <= size && !wire.drained(); ++call) {
    const int64_t started = wire.nowMs();
    const int failuresBefore = messages.failures;
    const size_t waitingBefore = wire.waiting();
    const int result = link.receiveFlashReply();
    // The longest wait: a reply start, its header, then every byte of a 16389-byte reply.
    check(wire.nowMs() - started <= 60'000 + 16389LL * 2'000, "a receive did not end in time");
    if (result == 0) {
      const arv::FlashReply& reply = link.reply();
      const int length = arv::replyLength(reply.letter);
      check(length > 0, "a good reply without a reply letter");
      check(reply.payloadLength == length - 4, "payload length of the letter");
      check(messages.failures == failuresBefore, "a good reply reported a failure");
    } else {
      check(result == -1, "receive result");
      check(messages.failures > failuresBefore, "a failed receive said nothing");
    }
    // A timeout with too few bytes left takes none of them.
    if (wire.waiting() == waitingBefore) break;
  }
  return 0;
}
