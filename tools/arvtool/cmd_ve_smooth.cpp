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

constexpr const char* kUsage = "IN.bin OUT.bin [--factor S] [--config CFG]";
constexpr int kMaxSmoothFactor = 20;

struct VeSmoothArgs {
  std::string in, out;
  std::optional<int> factor;
  std::optional<std::string> config;
};

std::optional<int> factorOf(const std::string& text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const int value = std::atoi(text.c_str());
  if (value > kMaxSmoothFactor) return std::nullopt;
  return value;
}

std::optional<VeSmoothArgs> parseArgs(const Args& args) {
  VeSmoothArgs out;
  int files = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--factor" && hasValue) {
      out.factor = factorOf(args[++i]);
      if (!out.factor) {
        fail("the smoothing factor must be a whole number from 0 to 20, not '" + args[i] + "'");
        return std::nullopt;
      }
    } else if (a == "--config" && hasValue) {
      out.config = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      fail("unknown or incomplete option '" + a + "'; usage: " + kUsage);
      return std::nullopt;
    } else if (files < 2) {
      (files++ == 0 ? out.in : out.out) = a;
    } else {
      fail(std::string("too many images; usage: ") + kUsage);
      return std::nullopt;
    }
  }
  if (files < 2) {
    fail(std::string("IN and OUT are needed; usage: ") + kUsage);
    return std::nullopt;
  }
  return out;
}

int runVeSmooth(const Args& args) {
  const std::optional<VeSmoothArgs> parsed = parseArgs(args);
  if (!parsed) return 2;
  const std::optional<Settings> loaded = loadToolSettings(parsed->config);
  if (!loaded) return 2;
  Settings settings = *loaded;
  if (parsed->factor) settings.smoothFac = *parsed->factor;

  if (!checkInputFile(parsed->in)) return 2;
  if (!checkOutputFile(parsed->out, {parsed->in, parsed->config.value_or("")})) return 2;

  int status = 0;
  const std::optional<int> revision = classicBinRevision(parsed->in, status);
  if (!revision) return status;
  if (!checkNewImage(parsed->in, parsed->out)) return 2;
  auto ve = std::make_unique<VeLearnState>(settings);
  if (ReadBinVe(*ve, parsed->in) != 0) {
    printMessage(kVeReadErrorCaption, kVeReadErrorText);
    return 1;
  }
  ClearVeLearn(*ve);  // the learned table is the image's own
  const BinVeWrite written = WriteBinVe(*ve, parsed->in, parsed->out, *revision);
  if (!written.text.empty()) printMessage(written.caption, written.text);
  if (written.status != 0) {
    printMessage(kVeWriteErrorCaption, std::string(kVeWriteErrorText) + ": " + written.reason +
                                           " (the old file is kept)");
    return 1;
  }
  return written.text.empty() ? 0 : 1;
}

}  // namespace

ARV_COMMAND("ve-smooth", kUsage,
            "smooth IN's VE table (factor S, default [SMOOTHFAC]) into OUT (a copy of IN unless "
            "OUT exists) with revision + 1",
            runVeSmooth);

}  // namespace arv::tool
