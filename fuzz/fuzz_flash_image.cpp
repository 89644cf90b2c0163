// Arbitrary bytes as a Flash-edition BIN: the recognition rule on memory and on the file agree,
// and programming a bank from the file through a loader that accepts everything sends exactly
// the file's first 4096 bytes as 32 pages (and verifies them), or, for a file shorter than that,
// refuses before a single loader message is sent.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "flash/bank_sequences.h"
#include "flash/flash_image.h"
#include "flash/flash_link.h"
#include "fuzz_support.h"
#include "fuzz_wire.h"

namespace {

using arv::fuzz::Bytes;

using arv::fuzz::check;

// Sized first: GCC's -O2 bounds check misreads a vector grown from a short initializer list.
Bytes framed(uint8_t letter, const Bytes& payload) {
  Bytes reply(payload.size() + 4);
  reply[0] = arv::kReplyLead;
  reply[1] = letter;
  std::copy(payload.begin(), payload.end(), reply.begin() + 2);
  const uint16_t sum = arv::replyChecksum(letter, payload.data(), static_cast<int>(payload.size()));
  reply[reply.size() - 2] = static_cast<uint8_t>(sum >> 8);
  reply[reply.size() - 1] = static_cast<uint8_t>(sum & 0xFF);
  return reply;
}

Bytes acknowledge(uint8_t type, uint8_t bank, uint8_t page, uint8_t echo) {
  Bytes payload(12, 0x20);
  payload[0] = type;
  payload[1] = bank;
  payload[2] = page;
  payload[3] = 0;
  payload[4] = echo;
  payload[5] = 0;
  return framed('A', payload);
}

// A loader that programs one bank and answers every message as a healthy ECM does.
struct AcceptingLoader {
  Bytes bank = Bytes(arv::kCalibrationAreaSize, 0);
  int messages = 0;
  uint8_t infoBank = 0;

  Bytes operator()(const Bytes& packet) {
    if (packet.size() < 4 || packet[0] != arv::kSPacketLead) return {};
    ++messages;
    const uint8_t type = packet[1];
    const Bytes data(packet.begin() + 2, packet.end() - 2);
    switch (type) {
      case 0:
        infoBank = data[1];
        return acknowledge(0, data[1], 0, data[3]);
      case 7:
        std::copy(data.begin() + 1, data.end(), bank.begin() + data[0] * 128);
        return acknowledge(7, infoBank, data[0], 0);
      case 1: {
        Bytes payload(bank.size() + 1);
        payload[0] = data[0];
        std::copy(bank.begin(), bank.end(), payload.begin() + 1);
        return framed('C', payload);
      }
      default:
        return acknowledge(type, 0, 0, 0);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  const std::string path = arv::fuzz::inputFile("in.bin", data, size);

  // Accepted: a Flash-edition image that holds the whole calibration area.
  const bool accepted = arv::isFlashEditionImage(std::span<const uint8_t>(data, size)) &&
                        size >= arv::kCalibrationAreaSize;
  const arv::FlashBinFile file = arv::inspectFlashBinFile(path);
  check(file.size == size, "size of the file");
  check((file.check == arv::BinCheck::Accepted) == accepted, "the rule on the file and on memory");
  check(arv::checkFlashBinFile(path) == file.check, "the two file checks");
  check(file.programmable() == accepted, "programmable");

  arv::fuzz::VirtualWire wire;
  AcceptingLoader loader;
  wire.answer = [&loader](const Bytes& packet) { return loader(packet); };
  arv::fuzz::CountedMessages messages;
  arv::CommandSender commands(wire, wire);
  arv::FlashLink link(commands, wire.ring, wire, wire, messages);
  arv::FlashJob job;
  job.bank = size > 0 ? data[0] & 7 : 0;
  const int result = arv::programBank(link, job, path);
  if (!accepted) {
    check(result == -1, "a short or foreign file was programmed");
    check(loader.messages == 0, "a short or foreign file reached the loader");
    return 0;
  }
  check(result == 0, "a whole file was not programmed");
  check(std::equal(loader.bank.begin(), loader.bank.end(), data), "the pages are not the file's");
  return 0;
}
