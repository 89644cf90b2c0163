// arvtool synth: writes a synthetic data log from the engine model, with time records, marks
// anywhere in the stream and a few corrupted checksums, and reports what a reader must find.
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "command.h"
#include "platform/error_text.h"
#include "sim/synth_log.h"
#include "tool_files.h"

namespace arv::tool {
namespace {

// 86400, which fits the int that parseArgs casts the seconds to.
constexpr long kMaxSeconds = 24L * 3600;

struct SynthArgs {
  std::string output;
  sim::SynthLogOptions options;
};

// Takes the whole text as a decimal number and writes out only on success. The leading sign is
// refused first because strtoull accepts "-1" and wraps it to the largest value.
bool parseUnsigned(const std::string& text, unsigned long long& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so an old error would
  // otherwise look like a new one.
  errno = 0;
  unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

// "2000:3000:40:70:1.08": the engine's true VE is 1.08 times the ECM's from 2000 to 3000 RPM at
// 40 to 70 kPa, and equal to it elsewhere.
std::optional<sim::VeErrorRegion> parseVeError(const std::string& text) {
  // Each pass reads one number and demands the separator after it: in the example, strtod stops at
  // the colon after 2000 and p moves on to 3000. The fifth number must end the text, so a sixth
  // field is refused.
  double v[5];
  const char* p = text.c_str();
  for (int k = 0; k < 5; ++k) {
    char* end = nullptr;
    errno = 0;
    v[k] = std::strtod(p, &end);
    // end == p catches an empty field, as in "2000::40", and isfinite the "inf" and "nan" that
    // strtod accepts.
    if (errno != 0 || end == p || !std::isfinite(v[k])) return std::nullopt;
    if (*end != (k < 4 ? ':' : '\0')) return std::nullopt;
    p = end + (k < 4 ? 1 : 0);
  }
  // Equal bounds are allowed, a reversed pair is not, and the factor must lie above 0 and at most
  // 4.
  if (v[0] > v[1] || v[2] > v[3] || v[4] <= 0.0 || v[4] > 4.0) return std::nullopt;
  return sim::VeErrorRegion{v[0], v[1], v[2], v[3], v[4]};
}

constexpr Option kOptions[] = {
    {"", 'o', ValueKind::Stream, "LOG", "the log to write (\"-\": standard output)", 0, 0, nullptr,
     FileKind::Log, true},
    {"seconds", 0, ValueKind::Integer, "S", "the log's length in seconds (default 120)", 1,
     kMaxSeconds},
    {"seed", 0, ValueKind::Integer, "N", "the engine model's random seed (default 1)", 0,
     18446744073709551615.0},
    {"scenario", 0, ValueKind::Choice, "NAME", "what the engine does (default drive)", 0, 0,
     "drive|idle|wot"},
    {"ve-error", 0, ValueKind::Text, "RPMLO:RPMHI:MAPLO:MAPHI:FACTOR",
     "the engine's true VE is FACTOR times the ECM's in that region"},
};

// The result is the error message, so nothing returned means success. Options not given leave the
// defaults in r.
std::optional<std::string> parseArgs(const ParsedArgs& args, SynthArgs& r) {
  // Dereferenced without a test, so -o must be known to be present before this runs.
  r.output = *args.text("-o");
  if (const std::optional<double> seconds = args.number("--seconds")) {
    r.options.seconds = static_cast<int>(*seconds);
  }
  // Read as text because a double cannot hold every 64-bit seed: 9007199254740993 would become
  // 9007199254740992. The table's limit is a double too and rounds up to 2^64, so parseUnsigned
  // does the exact overflow check.
  if (const std::optional<std::string> seed = args.text("--seed")) {
    unsigned long long n = 0;
    if (!parseUnsigned(*seed, n)) return "bad value '" + *seed + "' for --seed";
    r.options.seed = n;
  }
  if (const std::optional<std::string> value = args.text("--ve-error")) {
    std::optional<sim::VeErrorRegion> region = parseVeError(*value);
    if (!region) return "bad value '" + *value + "' for --ve-error: RPMLO:RPMHI:MAPLO:MAPHI:FACTOR";
    r.options.veError = region;
  }
  if (const std::optional<std::string> name = args.text("--scenario")) {
    // Also dereferenced untested: each choice in the option table must be a name that
    // scenarioByName knows, so change the two together.
    r.options.scenario = *sim::EngineModel::scenarioByName(*name);
  }
  return std::nullopt;
}

int runSynth(const ParsedArgs& args) {
  SynthArgs a;
  if (std::optional<std::string> error = parseArgs(args, a)) return fail(*error);

  // With the log on standard output, the report of what it holds goes to standard error.
  const bool toStdout = a.output == "-";
  sim::SynthLogWriter writer(a.options);
  if (toStdout) {
    // The flush belongs to the test, since stdio may hold the last bytes back and meet the write
    // error only then.
    if (writer.write(stdout) != 0 || std::fflush(stdout) != 0) {
      return fail(std::string("cannot write standard output: ") + errorText(errno));
    }
  } else {
    if (!checkOutputFile(a.output)) return 2;
    // The returns before commitOutput leave the replacement uncommitted, so only a log that got
    // through the writer is committed.
    FileReplacement replacement(a.output);
    std::FILE* out = replacement.stream();
    if (out == nullptr) {
      return fail("cannot create " + a.output + ": " + replacement.status().reason);
    }
    // If the replacement's own status already holds an error, this message is skipped and
    // commitOutput deals with it.
    if (writer.write(out) != 0 && replacement.status().ok()) {
      return fail("cannot write " + a.output + ": the log writer failed");
    }
    if (!commitOutput(replacement, a.output)) return 1;
  }

  // The counts are read after the write, and the reference points into writer, which must stay
  // alive until the report is out.
  const sim::SynthLogStats& s = writer.stats();
  // On stdout unless the log went there; a summary stdout did not take is told as a failure.
  std::FILE* report = toStdout ? stderr : stdout;
  const bool told =
      std::fprintf(report,
                   "synth: %s: %d frames (%d good, %d checksum errors: %d corrupted, %d markers in "
                   "checksums, %d markers at payload ends; %d skipped for markers in sync pairs), "
                   "%d time records, %d marks, %" PRIu64 " bytes\n",
                   a.output.c_str(), s.frames, s.goodFrames(), s.checksumErrors(),
                   s.corruptedChecksums, s.markerInChecksum, s.markerAtPayloadEnd, s.markerInSync,
                   s.timeRecords, s.markRecords, s.bytes) >= 0 &&
      std::fflush(report) == 0;
  // A report lost on standard error does not change the status, as the log itself has been written
  // by then.
  if (!told && report == stdout) return fail("cannot write standard output");
  return 0;
}

}  // namespace

ARV_COMMAND("synth", {}, kOptions,
            "write a synthetic data log from the engine model (default 120 s, seed 1)", runSynth);

}  // namespace arv::tool
