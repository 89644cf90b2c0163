// The loader's answers: "A" acknowledging info, pages and stop, "C" with a bank's area, and the
// fault options that bend them.
#include "sim/flash_loader.h"

#include <cstdarg>
#include <memory>

#include "acquisition/command_packets.h"
#include "platform/regular_open.h"
#include "sim/event_line.h"
#include "sim/prng.h"

namespace arv::sim {

namespace {

// Answers the flash messages that the simulator passes on in loader mode, working on banks held in
// memory. An info message picks the bank, page messages then write into it, a read message returns
// a whole bank, and a stop message ends the session through the leave callback. answer() checks
// and dispatches each message, and framed() wraps every reply with lead, letter and sum. The fault
// options act at different points: some suppress the answer, others change its letter, sum or
// data.
constexpr uint8_t kReplyLead = 0x53;
constexpr size_t kAckPayload = 12;
// One leading byte, the page number in a page message, and 128 page bytes. Info, read and stop
// messages must have this length too.
constexpr size_t kMessageData = 129;
constexpr size_t kPageSize = 128;
constexpr size_t kCorruptOffset = 1000;

}  // namespace

BankArea generatedBank(int bank) {
  BankArea area;
  SplitMix64 random(0xA5F1A500u + static_cast<uint64_t>(bank));
  // Takes the top byte of each 64-bit draw. The head is written over the result afterwards, so it
  // does not shift the bytes that follow.
  for (uint8_t& b : area) b = static_cast<uint8_t>(random.next() >> 56);
  area[0] = 0x00;
  area[1] = static_cast<uint8_t>(bank);
  area[2] = 'A';
  area[3] = 'R';
  area[4] = 'V';
  area[5] = 'F';
  return area;
}

std::optional<LoaderBanks> loadBanks(const std::string& path, std::string& error) {
  std::string reason;
  const UniqueFile f = fopenForReading(path, &reason);
  if (!f) {
    error = "cannot read " + path + ": " + reason;
    return std::nullopt;
  }
  LoaderBanks banks(kLoaderBanks);
  size_t got = 0;
  for (BankArea& area : banks) got += std::fread(area.data(), 1, area.size(), f.get());
  // Tries for one byte beyond the last bank, so that a file of 32769 bytes is refused as well as a
  // short one.
  const bool longer = std::fgetc(f.get()) != EOF;
  if (got != kLoaderBanks * kLoaderBankSize || longer) {
    error = path + " must hold 8 banks of 4096 bytes (32768 bytes)";
    return std::nullopt;
  }
  return banks;
}

FlashLoader::FlashLoader(LoaderOptions options, LoaderBanks banks, std::FILE* events,
                         std::function<void()> leave)
    : options_(std::move(options)),
      banks_(std::move(banks)),
      events_(events),
      leave_(std::move(leave)) {}

void FlashLoader::event(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintEventLine(events_, format, args);
  va_end(args);
}

std::vector<uint8_t> FlashLoader::framed(uint8_t letter, std::vector<uint8_t> payload) const {
  // Sized up front: growing a two-byte vector by insert() trips GCC 12's -Warray-bounds at -O2.
  std::vector<uint8_t> reply;
  // Four more bytes than the payload: lead, letter and the two sum bytes.
  reply.reserve(payload.size() + 4);
  reply.push_back(kReplyLead);
  reply.push_back(letter);
  reply.insert(reply.end(), payload.begin(), payload.end());
  // The sum covers lead, letter and payload, and goes out high byte first: 0x1234 is sent as 12
  // 34.
  uint16_t sum = packetSum(reply.data(), static_cast<int>(reply.size()));
  if (options_.badChecksum) sum = static_cast<uint16_t>(sum + 1);
  reply.push_back(static_cast<uint8_t>(sum >> 8));
  reply.push_back(static_cast<uint8_t>(sum & 0xFF));
  return reply;
}

std::vector<uint8_t> FlashLoader::acknowledge(uint8_t type, uint8_t bank, uint8_t page,
                                              uint8_t echo) {
  std::vector<uint8_t> payload{type, bank, page, 0, echo, 0};
  // Pads the six meaningful bytes with 0x20 to the fixed length of 12.
  payload.resize(kAckPayload, 0x20);
  return framed(options_.nak ? 'N' : 'A', std::move(payload));
}

std::vector<uint8_t> FlashLoader::storePage(const std::vector<uint8_t>& d) {
  // Refuses a page when no info message has named a bank, or when its number is above 31 (4096 /
  // 128 = 32 pages). This check keeps the copy below inside the bank; an unset bank shows as 0xFF
  // in the refusal.
  if (infoBank_ < 0 || d[0] >= kLoaderBankSize / kPageSize) {
    return framed('N', {7, static_cast<uint8_t>(infoBank_), d[0], 0, 0, 0, 0x20, 0x20, 0x20, 0x20,
                        0x20, 0x20});
  }
  BankArea& area = banks_[static_cast<size_t>(infoBank_)];
  // Page 3 fills bytes 384 to 511. The length check in answer() guarantees exactly 128 bytes after
  // the page number.
  std::copy(d.begin() + 1, d.end(), area.begin() + static_cast<long>(d[0] * kPageSize));
  return acknowledge(7, static_cast<uint8_t>(infoBank_), d[0], 0);
}

std::vector<uint8_t> FlashLoader::readBack(uint8_t bankNumber) {
  // A refused read has the short 12-byte form, not a bank's area.
  if (options_.nak) return acknowledge(1, bankNumber, 0, 0);
  std::vector<uint8_t> payload{bankNumber};
  const BankArea& area = bank(bankNumber);
  payload.insert(payload.end(), area.begin(), area.end());
  // Changes only the copy in the reply, skipping the bank number in front; the stored bank stays
  // intact.
  if (options_.corruptReadback) payload[1 + kCorruptOffset] ^= 0x01;
  return framed('C', std::move(payload));
}

std::vector<uint8_t> FlashLoader::answer(const ReceivedPacket& message) {
  const std::vector<uint8_t>& d = message.data;
  // Everything below indexes d without further checks and relies on this length.
  if (message.lead != kSPacketLead || d.size() != kMessageData) {
    event("loader: message type %d with %zu data bytes ignored", message.command, d.size());
    return {};
  }
  // A quiet loader still logs each message but changes no state: no bank is chosen, no page
  // stored, and stop does not leave the loader.
  const bool quiet = options_.silent || options_.streamInLoader;
  switch (message.command) {
    case 0:
      event("loader info bank %d parameters %d %d %d %d", d[1], d[2], d[3], d[4], d[5]);
      if (quiet) return {};
      infoBank_ = d[1] & 7;
      return acknowledge(0, d[1], 0, d[3]);
    case 7: {
      event("loader page %d bank %d", d[0], infoBank_);
      if (quiet) return {};
      return storePage(d);
    }
    case 1: {
      event("loader read bank %d", d[0]);
      if (quiet) return {};
      return readBack(d[0]);
    }
    case 4: {
      event("loader stop");
      if (quiet) return {};
      std::vector<uint8_t> reply = acknowledge(4, 0, 0, 0);
      // With nak set the stop counts as refused: the chosen bank stays and the simulator remains
      // in loader mode.
      if (!options_.nak) {
        infoBank_ = -1;
        if (leave_) leave_();
      }
      return reply;
    }
    default:
      event("loader: unknown type %d", message.command);
      if (quiet) return {};
      return framed('N', {message.command, 0, 0, 0, 0, 0, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20});
  }
}

std::optional<std::string> installFlashLoader(EcmSimulator& simulator, const LoaderOptions& options,
                                              std::FILE* events, std::function<void()> leave) {
  LoaderBanks banks;
  if (options.banksPath.empty()) {
    for (int b = 0; b < kLoaderBanks; ++b) banks.push_back(generatedBank(b));
  } else {
    std::string error;
    auto loaded = loadBanks(options.banksPath, error);
    // Returns before the hook is set, so a bad banks file leaves the simulator's hook as it was.
    if (!loaded) return error;
    banks = std::move(*loaded);
  }
  // Shared ownership because a std::function needs a copyable callable; the loader and its banks
  // live as long as a copy of the hook does.
  auto loader = std::make_shared<FlashLoader>(options, std::move(banks), events, std::move(leave));
  simulator.setLoaderHook(
      [loader](const ReceivedPacket& message) { return loader->answer(message); });
  return std::nullopt;
}

}  // namespace arv::sim
