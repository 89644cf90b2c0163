// The simulated ECM's flash loader: eight calibration banks of 4096 bytes, programmed page by
// page and read back whole, and the faults a real loader or link shows, for tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/ecm_simulator.h"
#include "sim/packet_parser.h"

namespace arv::sim {

constexpr int kLoaderBanks = 8;
constexpr size_t kLoaderBankSize = 4096;
using BankArea = std::array<uint8_t, kLoaderBankSize>;
using LoaderBanks = std::vector<BankArea>;  // kLoaderBanks of them

struct LoaderOptions {
  std::string banksPath;         // 8 x 4096 bytes, bank 0 first; empty: generated banks
  bool nak = false;              // every answer is "N" in place of "A" or "C"
  bool silent = false;           // nothing is ever answered
  bool badChecksum = false;      // every answer carries a wrong sum
  bool corruptReadback = false;  // one byte of every "C" area differs from the bank
  bool streamInLoader = false;   // the ECM goes on streaming and the loader never speaks
};

// A bank's content when no banks file is given: a Flash-edition image head ("ARVF" at bytes
// 2..5) and bytes from a fixed seed per bank, the same on every run.
BankArea generatedBank(int bank);
// The banks file, or nothing with `error` set when it cannot be read or is not 32768 bytes.
std::optional<LoaderBanks> loadBanks(const std::string& path, std::string& error);

class FlashLoader {
 public:
  // `events` gets one line per message ("loader info bank 3 parameters 1 1 1 25", ...); it may be
  // null. `leave` is called when the loader has acknowledged the stop request.
  FlashLoader(LoaderOptions options, LoaderBanks banks, std::FILE* events,
              std::function<void()> leave);

  // The answer to one 'S' message whose sum the packet parser has checked; empty: none.
  std::vector<uint8_t> answer(const ReceivedPacket& message);

  const BankArea& bank(int n) const { return banks_[static_cast<size_t>(n & 7)]; }

 private:
  std::vector<uint8_t> acknowledge(uint8_t type, uint8_t bank, uint8_t page, uint8_t echo);
  std::vector<uint8_t> framed(uint8_t letter, std::vector<uint8_t> payload) const;
  // The page D[0] of the bank the last info message named, written with D's other bytes.
  std::vector<uint8_t> storePage(const std::vector<uint8_t>& d);
  // The whole bank BANK_NUMBER read back ('C'), or the NAK the options ask for.
  std::vector<uint8_t> readBack(uint8_t bankNumber);
  void event(const char* format, ...) __attribute__((format(printf, 2, 3)));

  LoaderOptions options_;
  LoaderBanks banks_;
  std::FILE* events_;
  std::function<void()> leave_;
  int infoBank_ = -1;  // the bank of the last TxSlInfo; pages go there
};

// Loads or generates the banks and has the simulator's loader hook answer from them. Nothing, or
// the reason the banks file cannot be used.
std::optional<std::string> installFlashLoader(EcmSimulator& simulator, const LoaderOptions& options,
                                              std::FILE* events, std::function<void()> leave);

}  // namespace arv::sim
