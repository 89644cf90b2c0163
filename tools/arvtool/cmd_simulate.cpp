// arvtool simulate: an ECM on a pseudo-terminal, streaming the engine model's frames or a
// recorded log's, with the faults of a real link on request.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "acquisition/log_frames.h"
#include "command.h"
#include "platform/clock.h"
#include "signal_stop.h"
#include "sim/ecm_simulator.h"
#include "sim/engine_model.h"
#include "sim/flash_loader.h"
#include "tool_files.h"

namespace arv::tool {
namespace {

constexpr int kMaxFaultSeconds = 86400;  // a day: beyond it the times would not fit the clock

struct SimulateArgs {
  sim::SimulatorOptions options;
  std::string logPath;
  std::string scenario = "drive";
  sim::LoaderOptions loader;
};

std::optional<std::string> parseArgs(const Args& args, SimulateArgs& s) {
  sim::SimulatorOptions& o = s.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::optional<std::string> loaderError;
    if (sim::parseLoaderOption(args, i, s.loader, loaderError)) {
      if (loaderError) return loaderError;
      continue;
    }
    if (a == "--flash-edition") {
      o.flashEdition = true;
      continue;
    }
    if (a == "--garbage") {
      o.garbage = true;
      continue;
    }
    if (i + 1 >= args.size()) {
      return a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument '" + a + "'";
    }
    const std::string& v = args[++i];
    double number = 0;
    if (a == "--link") {
      o.linkPath = v;
    } else if (a == "--log") {
      s.logPath = v;
    } else if (a == "--scenario") {
      s.scenario = v;
    } else if (a == "--sent-log") {
      o.sentLogPath = v;
    } else if (a == "--hangup-after" || a == "--hangup-every" || a == "--down") {
      if (!parseNonNegative(v, number) || number > kMaxFaultSeconds) {
        return "bad " + a + " '" + v + "' (0 to " + std::to_string(kMaxFaultSeconds) + " seconds)";
      }
      double& target = a == "--down"           ? o.downSeconds
                       : a == "--hangup-every" ? o.hangupEverySeconds
                                               : o.hangupAfterSeconds;
      target = number;
    } else if (a == "--corrupt-every" || a == "--bank" || a == "--seed") {
      if (!parseNonNegative(v, number) ||
          number != static_cast<double>(static_cast<long>(number))) {
        return "bad " + a + " '" + v + "'";
      }
      if (a == "--corrupt-every") o.corruptEvery = static_cast<int>(number);
      if (a == "--bank") {
        if (number > 7) return "bad --bank '" + v + "' (0 to 7)";
        o.bank = static_cast<int>(number);
      }
      if (a == "--seed") o.seed = static_cast<uint64_t>(number);
    } else {
      return "unknown argument '" + a + "'";
    }
  }
  return std::nullopt;
}

int runSimulate(const Args& args) {
  SimulateArgs s;
  if (auto error = parseArgs(args, s)) return fail(*error);
  // Every file is checked before the link appears: a pipe or a device would hold it up.
  for (const std::string* input : {&s.logPath, &s.loader.banksPath}) {
    if (!input->empty() && !checkInputFile(*input)) return 2;
  }
  if (!s.options.sentLogPath.empty() && !checkOutputFile(s.options.sentLogPath)) return 2;

  sim::PayloadSource payloads;
  if (!s.logPath.empty()) {
    auto frames = readGoodFrames(s.logPath);
    if (!frames) return fail("cannot read " + s.logPath);
    if (frames->empty()) return fail(s.logPath + " holds no good frame");
    payloads = [all = std::move(*frames), next = size_t{0}]() mutable {
      DataFrame f = all[next];
      next = (next + 1) % all.size();
      return f;
    };
  } else {
    auto scenario = sim::EngineModel::scenarioByName(s.scenario);
    if (!scenario) return fail("unknown scenario '" + s.scenario + "' (drive, idle, wot)");
    payloads = [model = sim::EngineModel(s.options.seed, *scenario)]() mutable {
      return model.next();
    };
  }

  const std::atomic<bool>& stop = installStopSignals();
  sim::EcmSimulator simulator(s.options, std::move(payloads), stdout, systemClock());
  if (s.options.flashEdition) {
    simulator.setStreamInLoader(s.loader.streamInLoader);
    if (auto error = sim::installFlashLoader(simulator, s.loader, stdout,
                                             [&simulator] { simulator.leaveLoaderMode(); })) {
      return fail(*error);
    }
  }
  return simulator.run(stop) == 0 ? 0 : 1;
}

}  // namespace

ARV_COMMAND("simulate",
            "[--link PATH] [--log LOG | --scenario drive|idle|wot] [--seed N] [--bank N] "
            "[--flash-edition] [--hangup-after S | --hangup-every S] [--down S] [--garbage] "
            "[--corrupt-every N] "
            "[--sent-log FILE] [--banks FILE] [--loader-nak | --loader-silent | "
            "--loader-bad-checksum | --loader-corrupt-readback | --stream-in-loader]",
            "an ECM on a pseudo-terminal (prints its path first); streams after 'R' X 1",
            runSimulate);

}  // namespace arv::tool
