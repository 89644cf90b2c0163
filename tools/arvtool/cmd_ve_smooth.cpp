// arvtool ve-smooth: smooths the VE table of a Classic image as writing a learned table does and
// writes it into another image with the next revision number and a correct checksum.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "command.h"
#include "tool_classic_bin.h"
#include "tool_dialogs.h"
#include "tool_files.h"
#include "tool_settings.h"
#include "velearn/classic_bin.h"
#include "velearn/ve_learn_run.h"
#include "velearn/ve_learn_state.h"

namespace arv::tool {

namespace {

// Passes an image's VE table through the learning code with nothing learned. The smoothing factor
// travels in a local copy of the settings, from which the VeLearnState is built. runVeSmooth
// checks the paths and reads the revision before it loads the table, then clears the learning and
// hands the state to writeBinVe. Bad settings or paths end with status 2, a failed read or write
// of the table with 1.
constexpr int kMaxSmoothFactor = 20;
constexpr Operand kOperands[] = {{"IN.bin", FileKind::Bin}, {"OUT.bin", FileKind::Bin}};
constexpr Option kOptions[] = {
    {"factor", 0, ValueKind::Integer, "N",
     "the smoothing factor (default: the settings' SMOOTHFAC)", 0, kMaxSmoothFactor},
    kConfigOption,
};

struct VeSmoothArgs {
  std::string in, out;
  std::optional<int> factor;
  std::optional<std::string> config;
};

// at() throws when an operand is absent, so both must be present by the time this runs.
std::optional<VeSmoothArgs> parseArgs(const ParsedArgs& args) {
  VeSmoothArgs out{args.operands.at(0), args.operands.at(1), std::nullopt, args.text("--config")};
  if (const std::optional<double> factor = args.number("--factor")) {
    out.factor = static_cast<int>(*factor);
  }
  return out;
}

int runVeSmooth(const ParsedArgs& args) {
  const std::optional<VeSmoothArgs> parsed = parseArgs(args);
  if (!parsed) return 2;
  const std::optional<Settings> loaded = loadToolSettings(parsed->config);
  if (!loaded) return 2;
  Settings settings = *loaded;
  // Must come before the VeLearnState is built from these settings. The factor is optional rather
  // than 0 by default, so that --factor 0 still overrides SMOOTHFAC.
  if (parsed->factor) settings.smoothFac = *parsed->factor;

  if (!checkInputFile(parsed->in)) return 2;
  if (!checkOutputFile(parsed->out, {parsed->in, parsed->config.value_or("")})) return 2;

  // classicBinRevision sets this on failure, and it becomes the exit status as it stands.
  int status = 0;
  const std::optional<int> revision = classicBinRevision(parsed->in, status);
  if (!revision) return status;
  if (!checkNewImage(parsed->in, parsed->out)) return 2;
  auto ve = std::make_unique<VeLearnState>(settings);
  if (readBinVe(*ve, parsed->in) != 0) {
    printMessage(kVeReadErrorCaption, kVeReadErrorText);
    return 1;
  }
  clearVeLearn(*ve);  // the learned table is the image's own
  const BinVeWrite written = writeBinVe(*ve, parsed->in, parsed->out, *revision);
  if (!written.text.empty()) printMessage(written.caption, written.text);
  if (written.status != 0) {
    printMessage(kVeWriteErrorCaption, std::string(kVeWriteErrorText) + ": " + written.reason +
                                           " (the old file is kept)");
    return 1;
  }
  // A message that came with status 0 still gives 1, so 0 means the write had nothing to report.
  return written.text.empty() ? 0 : 1;
}

}  // namespace

ARV_COMMAND("ve-smooth", kOperands, kOptions,
            "smooth IN's VE table (factor N, default [SMOOTHFAC]) into OUT (a copy of IN unless "
            "OUT exists) with revision + 1",
            runVeSmooth);

}  // namespace arv::tool
