// arvtool synth: writes a synthetic data log from the engine model, with time records, marks
// anywhere in the stream and a few corrupted checksums, and reports what a reader must find.
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "command.h"
#include "sim/synth_log.h"
#include "tool_files.h"

namespace arv::tool {
namespace {

constexpr long kMaxSeconds = 24L * 3600;

struct SynthArgs {
  std::string output;
  sim::SynthLogOptions options;
};

bool parseUnsigned(const std::string& text, unsigned long long& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

// "2000:3000:40:70:1.08": the engine's true VE is 1.08 times the ECM's from 2000 to 3000 RPM at
// 40 to 70 kPa, and equal to it elsewhere.
std::optional<sim::VeErrorRegion> parseVeError(const std::string& text) {
  double v[5];
  const char* p = text.c_str();
  for (int k = 0; k < 5; ++k) {
    char* end = nullptr;
    errno = 0;
    v[k] = std::strtod(p, &end);
    if (errno != 0 || end == p || !std::isfinite(v[k])) return std::nullopt;
    if (*end != (k < 4 ? ':' : '\0')) return std::nullopt;
    p = end + (k < 4 ? 1 : 0);
  }
  if (v[0] > v[1] || v[2] > v[3] || v[4] <= 0.0 || v[4] > 4.0) return std::nullopt;
  return sim::VeErrorRegion{v[0], v[1], v[2], v[3], v[4]};
}

std::optional<std::string> parseArgs(const Args& args, SynthArgs& r) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a != "-o" && a != "--seconds" && a != "--seed" && a != "--scenario" && a != "--ve-error") {
      return "unknown argument '" + a + "'";
    }
    if (i + 1 >= args.size()) return a + " needs a value";
    const std::string& value = args[++i];
    unsigned long long n = 0;
    if (a == "-o") {
      r.output = value;
    } else if (a == "--seconds") {
      if (!parseUnsigned(value, n) || n == 0 || n > kMaxSeconds) {
        return "bad --seconds '" + value + "' (1 to " + std::to_string(kMaxSeconds) + ")";
      }
      r.options.seconds = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!parseUnsigned(value, n)) return "bad --seed '" + value + "'";
      r.options.seed = n;
    } else if (a == "--ve-error") {
      std::optional<sim::VeErrorRegion> region = parseVeError(value);
      if (!region) return "bad --ve-error '" + value + "' (RPMLO:RPMHI:MAPLO:MAPHI:FACTOR)";
      r.options.veError = region;
    } else {
      std::optional<sim::Scenario> s = sim::EngineModel::scenarioByName(value);
      if (!s) return "unknown scenario '" + value + "' (drive, idle or wot)";
      r.options.scenario = *s;
    }
  }
  if (r.output.empty()) return std::string("synth needs -o LOG");
  return std::nullopt;
}

int runSynth(const Args& args) {
  SynthArgs a;
  if (std::optional<std::string> error = parseArgs(args, a)) return fail(*error);

  if (!checkOutputFile(a.output)) return 2;
  FileReplacement replacement(a.output);
  std::FILE* out = replacement.stream();
  if (out == nullptr) return fail("cannot create " + a.output + ": " + replacement.status().reason);
  sim::SynthLogWriter writer(a.options);
  if (writer.write(out) != 0 && replacement.status().ok()) {
    return fail("cannot write " + a.output + ": the log writer failed");
  }
  if (!commitOutput(replacement, a.output)) return 1;

  const sim::SynthLogStats& s = writer.stats();
  std::printf(
      "synth: %s: %d frames (%d good, %d checksum errors: %d corrupted, %d markers in checksums, "
      "%d markers at payload ends; %d skipped for markers in sync pairs), %d time records, "
      "%d marks, %" PRIu64 " bytes\n",
      a.output.c_str(), s.frames, s.goodFrames(), s.checksumErrors(), s.corruptedChecksums,
      s.markerInChecksum, s.markerAtPayloadEnd, s.markerInSync, s.timeRecords, s.markRecords,
      s.bytes);
  return 0;
}

}  // namespace

ARV_COMMAND("synth",
            "-o LOG [--seconds N] [--seed S] [--scenario drive|idle|wot] "
            "[--ve-error RPMLO:RPMHI:MAPLO:MAPHI:FACTOR]",
            "write a synthetic data log from the engine model (default 120 s, seed 1)", runSynth);

}  // namespace arv::tool
