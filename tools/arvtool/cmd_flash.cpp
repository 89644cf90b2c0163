// arvtool flash: programs a bank of a Flash-edition ECM from a BIN image, or reads a bank into a
// new image, over the communication thread as the flash display does, printing its messages.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "acquisition/comm_thread.h"
#include "acquisition/ring_buffer.h"
#include "command.h"
#include "flash/bank_sequences.h"
#include "flash/flash_image.h"
#include "flash/flash_messages.h"
#include "flash/tick_source.h"
#include "platform/clock.h"
#include "platform/error_text.h"
#include "platform/stderr_print.h"
#include "tool_files.h"

namespace arv::tool {
namespace {

constexpr int kOpenWaitMs = 5000;
constexpr int kCloseWaitMs = 1000;
// The link sends the start command as it opens; it must be out of the one outgoing slot before
// the first flash step hands over its own packet.
constexpr int kSlotWaitMs = 1000;

struct FlashArgs {
  FlashAction action = FlashAction::None;
  std::string port;
  std::string file;
  // Stays -1 until --bank is given, which is how parseArgs notices that it is absent; 0 is a valid
  // bank.
  int bank = -1;
  bool verify = true;
  bool setActive = true;
};

constexpr Operand kOperands[] = {{"ACTION", FileKind::Any, "program|read"},
                                 {"FILE", FileKind::Bin}};
constexpr Option kOptions[] = {
    {"port", 0, ValueKind::Port, "PORT", "the serial port of the ECM", 0, 0, nullptr, FileKind::Any,
     true},
    {"bank", 0, ValueKind::Integer, "N", "the bank to program or read", 0, 7, nullptr,
     FileKind::Any, true},
    {"no-verify", 0, ValueKind::Flag, nullptr, "do not read the programmed bank back"},
    {"no-set-active", 0, ValueKind::Flag, nullptr, "leave the active bank as it was"},
};

FlashArgs parseArgs(const ParsedArgs& args) {
  FlashArgs f;
  f.action = args.operands.at(0) == "program" ? FlashAction::Program : FlashAction::Read;
  f.file = args.operands.at(1);
  f.port = *args.text("--port");
  f.bank = static_cast<int>(*args.number("--bank"));
  f.verify = !args.has("--no-verify");
  f.setActive = !args.has("--no-set-active");
  return f;
}

// Each line the flash display would add, as progress on standard error (the display's blank
// spacing lines and the padding of its closing lines left out).
class PrintedMessages : public FlashMessages {
 public:
  void addMessage(Rgb, std::string_view text) override {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) return;
    printStderr("arvtool: %.*s\n", static_cast<int>(text.size()), text.data());
  }
  void clearMessages() override {}
};

int runFlash(const ParsedArgs& args) {
  const FlashArgs f = parseArgs(args);
  if (f.action == FlashAction::Program) {
    if (!checkInputFile(f.file)) return 2;
    const FlashBinFile bin = inspectFlashBinFile(f.file);
    if (bin.check == BinCheck::CannotOpen) {
      return fail("cannot open " + f.file + ": " + errorText(bin.error));
    }
    if (bin.check == BinCheck::NotFlashEdition) {
      return fail("cannot program " + f.file + ": " + std::string(kNotFlashBinText));
    }
    if (!bin.programmable()) {
      return fail("cannot program " + f.file + ": " + std::to_string(bin.size) +
                  " bytes, shorter than the 4096-byte calibration area");
    }
  } else {
    // The read bank replaces FILE only once it was read whole (a device or a pipe never).
    if (!checkOutputFile(f.file)) return 2;
  }
  if (auto problem = portProblem(f.port)) return fail(*problem);

  Clock& clock = systemClock();
  RingBuffer ring;
  CommThread comm(ring, clock);
  comm.start();
  comm.requestLinkState(LinkState::Reopen, f.port);
  if (!comm.waitForLinkRunning(kOpenWaitMs)) {
    comm.stop();
    return fail("cannot open " + f.port);
  }
  // A packet still stuck after that makes the first step's hand-over fail, which it reports.
  (void)comm.waitForFreeSlot(kSlotWaitMs);

  int result = -1;
  {
    PrintedMessages messages;
    TimerTicks ticks;
    FlashLink link(comm.commands(), ring, ticks, clock, messages);
    FlashJob job;
    job.bank = f.bank;
    job.verify = f.verify;
    job.setActive = f.setActive;
    result = runFlashAction(link, job, f.action, f.file);
  }

  comm.requestLinkState(LinkState::Closed, std::nullopt);
  // Unclosed after the bound, the port still goes with the thread's stop.
  (void)comm.waitForLinkClosed(kCloseWaitMs);
  comm.stop();
  return result == 0 ? 0 : 1;
}

}  // namespace

ARV_COMMAND("flash", kOperands, kOptions,
            "program a bank of a Flash-edition ECM from a BIN image, or read one into FILE "
            "(status 1 when the run fails)",
            runFlash);

}  // namespace arv::tool
