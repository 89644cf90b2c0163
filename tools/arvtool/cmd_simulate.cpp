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

// Declared as the upper limit of --hangup-after, --hangup-every and --down, all of which reach the
// simulator as seconds.
constexpr int kMaxFaultSeconds = 86400;  // a day: beyond it the times would not fit the clock

// What the command line turns into. A non-empty logPath takes precedence over scenario, and loader
// is used only when options.flashEdition is set.
struct SimulateArgs {
  sim::SimulatorOptions options;
  std::string logPath;
  std::string scenario = "drive";
  sim::LoaderOptions loader;
};

// The limits follow from how parseArgs converts the values. number() yields a double, which holds
// every whole number only up to 2^53 = 9007199254740992, hence the seed's limit; --corrupt-every
// ends at 2147483647 because it is cast to an int.
constexpr Option kOptions[] = {
    {"link", 0, ValueKind::File, "PATH", "also reach the terminal through a link at PATH"},
    {"log", 0, ValueKind::File, "LOG", "stream the good frames of LOG, over and over", 0, 0,
     nullptr, FileKind::Log},
    {"scenario", 0, ValueKind::Choice, "NAME", "what the engine model does (default drive)", 0, 0,
     "drive|idle|wot"},
    {"seed", 0, ValueKind::Integer, "N", "the engine model's random seed", 0, 9007199254740992.0},
    {"bank", 0, ValueKind::Integer, "N", "the active flash bank (default 0)", 0, 7},
    {"flash-edition", 0, ValueKind::Flag, nullptr, "answer as a Flash-edition ECM"},
    {"hangup-after", 0, ValueKind::Number, "S", "hang the line up once after S seconds", 0,
     kMaxFaultSeconds},
    {"hangup-every", 0, ValueKind::Number, "S", "hang the line up every S seconds", 0,
     kMaxFaultSeconds},
    {"down", 0, ValueKind::Number, "S", "stay hung up for S seconds each time", 0,
     kMaxFaultSeconds},
    {"garbage", 0, ValueKind::Flag, nullptr, "send noise between the frames"},
    {"corrupt-every", 0, ValueKind::Integer, "N", "give every Nth frame a bad checksum", 0,
     2147483647},
    {"sent-log", 0, ValueKind::File, "FILE", "keep every byte sent in FILE"},
    {"banks", 0, ValueKind::File, "FILE", "the flash banks (8 x 4096 bytes, bank 0 first)", 0, 0,
     nullptr, FileKind::Bin},
    {"loader-nak", 0, ValueKind::Flag, nullptr, "the loader refuses every packet"},
    {"loader-silent", 0, ValueKind::Flag, nullptr, "the loader never answers"},
    {"loader-bad-checksum", 0, ValueKind::Flag, nullptr, "the loader's answers carry a wrong sum"},
    {"loader-corrupt-readback", 0, ValueKind::Flag, nullptr,
     "one byte of every area read back differs"},
    {"stream-in-loader", 0, ValueKind::Flag, nullptr,
     "keep streaming in loader mode; the loader never speaks"},
};

// Each option with a value falls back on what the field already holds, so the defaults stay in the
// structs and are not repeated here. Flags have no such fallback: an absent one sets its field to
// false.
SimulateArgs parseArgs(const ParsedArgs& args) {
  SimulateArgs s;
  sim::SimulatorOptions& o = s.options;
  o.linkPath = args.text("--link").value_or(o.linkPath);
  s.logPath = args.text("--log").value_or("");
  s.scenario = args.text("--scenario").value_or(s.scenario);
  o.sentLogPath = args.text("--sent-log").value_or(o.sentLogPath);
  o.flashEdition = args.has("--flash-edition");
  o.garbage = args.has("--garbage");
  o.hangupAfterSeconds = args.number("--hangup-after").value_or(o.hangupAfterSeconds);
  o.hangupEverySeconds = args.number("--hangup-every").value_or(o.hangupEverySeconds);
  o.downSeconds = args.number("--down").value_or(o.downSeconds);
  o.corruptEvery = static_cast<int>(args.number("--corrupt-every").value_or(o.corruptEvery));
  o.bank = static_cast<int>(args.number("--bank").value_or(o.bank));
  // The default seed makes the same trip through double as a given one, so it too must stay within
  // 2^53 to come back unchanged.
  o.seed = static_cast<uint64_t>(args.number("--seed").value_or(static_cast<double>(o.seed)));
  sim::LoaderOptions& l = s.loader;
  l.banksPath = args.text("--banks").value_or("");
  l.nak = args.has("--loader-nak");
  l.silent = args.has("--loader-silent");
  l.badChecksum = args.has("--loader-bad-checksum");
  l.corruptReadback = args.has("--loader-corrupt-readback");
  l.streamInLoader = args.has("--stream-in-loader");
  return s;
}

// Runs in a fixed order: check the files, choose where frames come from, install the stop signals,
// build the simulator, add the loader, then stay in run until it returns. A file that fails its
// check gives status 2.
int runSimulate(const ParsedArgs& args) {
  SimulateArgs s = parseArgs(args);
  // Every file is checked before the link appears: a pipe or a device would hold it up.
  for (const std::string* input : {&s.logPath, &s.loader.banksPath}) {
    // An empty path means the option was not given, so there is nothing to check.
    if (!input->empty() && !checkInputFile(*input)) return 2;
  }
  if (!s.options.sentLogPath.empty() && !checkOutputFile(s.options.sentLogPath)) return 2;

  sim::PayloadSource payloads;
  // With --log the scenario is never looked up, so a --scenario given beside it has no effect.
  if (!s.logPath.empty()) {
    auto frames = readGoodFrames(s.logPath);
    if (!frames) return fail("cannot read " + s.logPath);
    // An empty list must not reach the source below: it would index all[0] and take a remainder by
    // zero.
    if (frames->empty()) return fail(s.logPath + " holds no good frame");
    // The source owns the frames and its position, and never runs out: with three frames, next
    // goes 0, 1, 2 and back to 0.
    payloads = [all = std::move(*frames), next = size_t{0}]() mutable {
      DataFrame f = all[next];
      next = (next + 1) % all.size();
      return f;
    };
  } else {
    auto scenario = sim::EngineModel::scenarioByName(s.scenario);
    if (!scenario) return fail("unknown scenario '" + s.scenario + "' (drive, idle, wot)");
    // The model lives inside the lambda, which is mutable because each call to next() may advance
    // the model's state.
    payloads = [model = sim::EngineModel(s.options.seed, *scenario)]() mutable {
      return model.next();
    };
  }

  const std::atomic<bool>& stop = installStopSignals();
  // The source is moved in, so payloads must not be used after this.
  sim::EcmSimulator simulator(s.options, std::move(payloads), stdout, systemClock());
  // Without --flash-edition the loader options are ignored, though a --banks file has still been
  // checked above.
  if (s.options.flashEdition) {
    simulator.setStreamInLoader(s.loader.streamInLoader);
    // The callback holds a reference to simulator, so the loader may call it only while this
    // function's local is alive, which covers the whole of run.
    if (auto error = sim::installFlashLoader(simulator, s.loader, stdout,
                                             [&simulator] { simulator.leaveLoaderMode(); })) {
      return fail(*error);
    }
  }
  return simulator.run(stop) == 0 ? 0 : 1;
}

}  // namespace

ARV_COMMAND("simulate", {}, kOptions,
            "an ECM on a pseudo-terminal (prints its path first); streams after 'R' X 1",
            runSimulate);

}  // namespace arv::tool
