// The flash steps and the reply receiver.
#include "flash/flash_link.h"

#include <utility>

#include "flash/flash_steps.h"

namespace arv {

// The earlier receiver is moved out before the new one is installed. The new one captures `this`,
// which is why the link cannot be copied and must not outlive `commands`.
FlashLink::FlashLink(CommandSender& commands, RingBuffer& ring, const TickSource& ticks,
                     Clock& clock, FlashMessages& messages)
    : commands_(commands),
      ring_(ring),
      ticks_(ticks),
      clock_(clock),
      messages_(messages),
      previousReceiver_(std::move(commands.loaderReplyReceiver)) {
  commands_.loaderReplyReceiver = [this]() -> std::optional<LoaderReply> {
    // Translates the 0 or -1 of the receiver into a value or nullopt; by then the failure line is
    // already in the message list.
    if (receiveFlashReply() != 0) return std::nullopt;
    return LoaderReply{reply_.letter, reply_.acknowledgedType};
  };
}

// Links that share one sender must be destroyed in reverse order of creation, or an outdated
// receiver is put back.
FlashLink::~FlashLink() { commands_.loaderReplyReceiver = std::move(previousReceiver_); }

int FlashLink::receiveFailed(std::string_view text) {
  messages_.addMessage(kMessageFailure, text);
  return -1;
}

// Bytes already in the ring win over both the time limit and the cancel flag, which are looked at
// only while bytes are missing. Nothing is taken from the ring here.
bool FlashLink::waitForBytes(int count, uint32_t limitTicks, int pollMs) {
  const uint32_t start = ticks_.ticks();
  while (ring_.count() < count) {
    if (ticks_.ticks() - start > limitTicks) return false;
    if (cancel_ != nullptr && cancel_->load()) return false;
    clock_.sleepMs(pollMs);
  }
  return true;
}

int FlashLink::receiveFlashReply() {
  const uint32_t start = ticks_.ticks();
  uint8_t letter = 0;
  int length = 0;
  while (length == 0) {
    // This limit ends the search when bytes keep arriving but none starts a reply; the wait below
    // covers a silent line.
    if (ticks_.ticks() - start > kReplyStartTicks) return receiveFailed(kRxStreamingDataFailure);
    // Two bytes are needed because the letter is peeked at after the lead byte has been read.
    if (!waitForBytes(2, kHeaderWaitTicks, kHeaderPollMs)) return receiveFailed(kRxTimeout1);
    if (ring_.read() != kReplyLead) continue;
    // Of two "S" in a row the second one starts the reply.
    if (ring_.peek() == kReplyLead) continue;
    letter = static_cast<uint8_t>(ring_.read());
    // An unknown letter gives length 0 and the search goes on, with both bytes dropped.
    length = replyLength(letter);
  }

  // The length also counts the lead byte, the letter and the two sum bytes, so a length of 10
  // means 6 payload bytes.
  const int payloadLength = length - 4;
  reply_.payloadLength = payloadLength;
  for (int i = 0; i < payloadLength; ++i) {
    if (!waitForBytes(1, kByteWaitTicks, kBytePollMs)) return receiveFailed(kRxTimeout2);
    reply_.payload[static_cast<size_t>(i)] = static_cast<uint8_t>(ring_.read());
  }
  if (!waitForBytes(2, kByteWaitTicks, kBytePollMs)) return receiveFailed(kRxTimeout3);
  const int high = ring_.read();
  const int low = ring_.read();
  // The sum arrives high byte first: 0x01 and 0x2C make 300. The payload buffer is already
  // overwritten at this point, but the letter and fields change only after the sum matches.
  if (replyChecksum(letter, reply_.payload.data(), payloadLength) != (high << 8 | low)) {
    return receiveFailed(kRxCksumFailure);
  }
  reply_.storeFields(letter);
  return 0;
}

int FlashLink::sendMsXmit() { return commands_.streamControl(0); }

int FlashLink::sendMsBank(int bank) { return commands_.bankSelect(bank); }

int FlashLink::sendMsFlash() { return commands_.enterFlashMode(); }

// Returns 0 for any well-formed reply, including a refusal; whether it is the expected one is for
// the calling step to test.
int FlashLink::sendLoaderMessage(int type, const LoaderData& data) {
  if (commands_.sendSPacket(type, data.data(), static_cast<int>(data.size())) != 0) return -1;
  return receiveFlashReply();
}

int FlashLink::sendSlInfo(const FlashJob& job) {
  if (sendLoaderMessage(kSlInfoType, slInfoData(job.bank, job.loaderParameters)) != 0) return -1;
  // The letter has to be tested as well, since an "N" reply fills the same fields. A mismatch adds
  // no message here; the sequence reports the failed step.
  const bool accepted = reply_.letter == 'A' && reply_.acknowledgedType == kSlInfoType &&
                        reply_.echo == job.loaderParameters[1];
  return accepted ? 0 : -1;
}

int FlashLink::sendSlRequestCal(const FlashJob& job) {
  if (sendLoaderMessage(kSlRequestCalType, slRequestCalData(job.bank)) != 0) return -1;
  return reply_.letter == 'C' && reply_.bank == job.bank ? 0 : -1;
}

int FlashLink::sendSlPgmPage(const FlashJob& job, const uint8_t* page) {
  if (sendLoaderMessage(kSlPgmPageType, slPgmPageData(job.page, page)) != 0) return -1;
  // Comparing bank and page keeps an acknowledgement for another page from passing as the one for
  // this page.
  const bool accepted = reply_.letter == 'A' && reply_.acknowledgedType == kSlPgmPageType &&
                        reply_.bank == job.bank && reply_.page == job.page;
  return accepted ? 0 : -1;
}

int FlashLink::sendSlStop(bool wait) { return commands_.stopRequest(wait); }

}  // namespace arv
