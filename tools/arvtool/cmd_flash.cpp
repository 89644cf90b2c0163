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
#include "tool_files.h"

namespace arv::tool {
namespace {

constexpr int kOpenWaitMs = 5000;
// The link sends the start command as it opens; it must be out of the one outgoing slot before
// the first flash step hands over its own packet.
constexpr int kSettleMs = 150;

struct FlashArgs {
  FlashAction action = FlashAction::None;
  std::string port;
  std::string file;
  int bank = -1;
  bool verify = true;
  bool setActive = true;
};

std::optional<std::string> parseArgs(const Args& args, FlashArgs& f) {
  if (args.empty() || (args[0] != "program" && args[0] != "read")) {
    return std::string("flash needs program or read");
  }
  f.action = args[0] == "program" ? FlashAction::Program : FlashAction::Read;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--no-verify") {
      f.verify = false;
    } else if (a == "--no-set-active") {
      f.setActive = false;
    } else if (a == "--port" || a == "--bank") {
      if (i + 1 >= args.size()) return a + " needs a value";
      const std::string& v = args[++i];
      if (a == "--port") {
        f.port = v;
        continue;
      }
      char* end = nullptr;
      errno = 0;
      long bank = std::strtol(v.c_str(), &end, 10);
      if (errno != 0 || end == v.c_str() || *end != '\0' || bank < 0 || bank > 7) {
        return "bad --bank '" + v + "' (0 to 7)";
      }
      f.bank = static_cast<int>(bank);
    } else if (a.rfind("--", 0) == 0 || !f.file.empty()) {
      return "unknown argument '" + a + "'";
    } else {
      f.file = a;
    }
  }
  if (f.port.empty() || f.bank < 0 || f.file.empty()) {
    return std::string("flash needs --port PORT, --bank N and FILE");
  }
  return std::nullopt;
}

// Each line as the flash display adds it, with the name of its colour.
class PrintedMessages : public FlashMessages {
 public:
  void addMessage(Rgb colour, std::string_view text) override {
    std::string name = messageColourName(colour);
    if (text.empty()) {
      std::printf("%s:\n", name.c_str());
    } else {
      std::printf("%s: %.*s\n", name.c_str(), static_cast<int>(text.size()), text.data());
    }
    std::fflush(stdout);
  }
  void clearMessages() override {}
};

bool waitFor(Clock& clock, int timeoutMs, const auto& condition) {
  for (int waited = 0; waited < timeoutMs; waited += 5) {
    if (condition()) return true;
    clock.sleepMs(5);
  }
  return condition();
}

int runFlash(const Args& args) {
  FlashArgs f;
  if (auto error = parseArgs(args, f)) return fail(*error);
  if (f.action == FlashAction::Program) {
    if (!checkInputFile(f.file)) return 2;
    const FlashBinFile bin = inspectFlashBinFile(f.file);
    if (bin.check == BinCheck::CannotOpen) {
      return fail("cannot open " + f.file + ": " + std::strerror(bin.error));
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
  if (!waitFor(clock, kOpenWaitMs, [&comm] { return comm.running(); })) {
    comm.stop();
    return fail("cannot open " + f.port);
  }
  clock.sleepMs(kSettleMs);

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
  waitFor(clock, 1000, [&comm] { return !comm.portOpen() && !comm.reconnectPending(); });
  comm.stop();
  return result == 0 ? 0 : 1;
}

}  // namespace

ARV_COMMAND("flash", "program|read --port PORT --bank N [--no-verify] [--no-set-active] FILE",
            "program a bank of a Flash-edition ECM from a BIN image, or read one into FILE "
            "(status 1 when the run fails)",
            runFlash);

}  // namespace arv::tool
