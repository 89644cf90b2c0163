// The flash link: the steps of a flash run, each sending one command or loader message and
// testing the reply, and the receiver of the loader's replies from the receive ring.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "acquisition/command_packets.h"
#include "acquisition/ring_buffer.h"
#include "flash/flash_messages.h"
#include "flash/flash_reply.h"
#include "flash/loader_messages.h"
#include "flash/tick_source.h"
#include "platform/clock.h"

namespace arv {

// Reply waits, in ticks of 100 ms.
constexpr uint32_t kReplyStartTicks = 20;  // no reply start at all: "RX Streaming Data Failure"
constexpr uint32_t kHeaderWaitTicks = 10;  // no two bytes to look at: "RX Timeout 1"
constexpr uint32_t kByteWaitTicks = 20;    // a payload or sum byte does not come: "RX Timeout 2/3"
constexpr int kHeaderPollMs = 20;
constexpr int kBytePollMs = 1;

// What the flash window sets before each run.
struct FlashJob {
  int bank = 0;           // 0..7
  bool verify = true;     // programming is followed by the verify pass
  bool setActive = true;  // TxMsBank in the opening of both sequences
  LoaderParameters loaderParameters = kDefaultLoaderParameters;
  int page = 0;  // the page being sent
};

// Runs on the one thread that runs the flash sequences, which is then the only reader of the
// ring (the frame reader is in its flash mode). The communication thread fills the ring and
// writes the packets handed to `commands`.
class FlashLink {
 public:
  // Installs the reply receiver into `commands` for the stop request that waits for its reply;
  // the destructor puts back the one that was there before.
  FlashLink(CommandSender& commands, RingBuffer& ring, const TickSource& ticks, Clock& clock,
            FlashMessages& messages);
  ~FlashLink();
  FlashLink(const FlashLink&) = delete;
  FlashLink& operator=(const FlashLink&) = delete;

  // 0 when a whole reply with a good sum came (the reply's letter and fields are then current);
  // -1 after one of the receiver's failure lines.
  int receiveFlashReply();
  const FlashReply& reply() const { return reply_; }

  // The running software's steps: 0 when the packets were handed over.
  int sendMsXmit();
  int sendMsBank(int bank);
  int sendMsFlash();

  // The loader's steps: send, receive and test the reply; 0 when it is the one the step expects.
  int sendSlInfo(const FlashJob& job);        // "A" for type 0 echoing parameter byte 3
  int sendSlRequestCal(const FlashJob& job);  // "C" for the job's bank
  // Page job.page from the 128 bytes at `page`: "A" for type 7, the job's bank and page.
  int sendSlPgmPage(const FlashJob& job, const uint8_t* page);
  // TxSlStop. Without wait it only sends; with it the reply must be "A" for type 4.
  int sendSlStop(bool wait);

  // A flag that, once set by any thread, ends every wait for a reply at once as a timeout, so a
  // run stops at its next step; for closing the program in the middle of a run.
  void setCancelFlag(const std::atomic<bool>* cancel) { cancel_ = cancel; }

  FlashMessages& messages() { return messages_; }
  Clock& clock() { return clock_; }
  uint32_t ticks() const { return ticks_.ticks(); }

 private:
  int sendLoaderMessage(int type, const LoaderData& data);
  // The ECM's reply, polled at its pace and bounded in ticks (an injected tick source, so tests
  // drive the timeouts); the run is on its own worker thread, never the window's.
  bool waitForBytes(int count, uint32_t limitTicks, int pollMs);
  int receiveFailed(std::string_view text);

  CommandSender& commands_;
  RingBuffer& ring_;
  const TickSource& ticks_;
  Clock& clock_;
  FlashMessages& messages_;
  FlashReply reply_;
  LoaderReplyReceiver previousReceiver_;
  const std::atomic<bool>* cancel_ = nullptr;
};

}  // namespace arv
