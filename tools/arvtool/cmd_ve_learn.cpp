// arvtool ve-learn: learns VE corrections from a data log played through the frame dispatch at
// full speed, starting from a Classic image, and writes the learned table into a new image as
// stopping the learning does; --print shows one of the display's tables.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "command.h"
#include "displays/log_playthrough.h"
#include "platform/clock.h"
#include "tool_classic_bin.h"
#include "tool_dialogs.h"
#include "tool_files.h"
#include "tool_settings.h"
#include "velearn/classic_bin.h"
#include "velearn/ve_learn_run.h"
#include "velearn/ve_learn_texts.h"

namespace arv::tool {

namespace {

constexpr Option kOptions[] = {
    {"bin", 0, ValueKind::File, "SRC.bin", "the image whose VE table learning starts from", 0, 0,
     nullptr, FileKind::Bin, true},
    {"log", 0, ValueKind::File, "LOG.dat", "the data log to learn from", 0, 0, nullptr,
     FileKind::Log, true},
    {"", 'o', ValueKind::File, "NEW.bin", "the image to write (a copy of SRC.bin unless it exists)",
     0, 0, nullptr, FileKind::Bin, true},
    kConfigOption,
    {"print", 0, ValueKind::Choice, "TABLE", "print one of the display's tables", 0, 0,
     "original|new|corrections"},
};

struct VeLearnArgs {
  std::string bin, log, out;
  std::optional<std::string> config;
  std::optional<VeView> print;
};

std::optional<VeView> viewByName(const std::string& name) {
  if (name == "original") return VeView::Original;
  if (name == "new") return VeView::New;
  if (name == "corrections") return VeView::Corrections;
  return std::nullopt;
}

VeLearnArgs parseArgs(const ParsedArgs& args) {
  VeLearnArgs out;
  out.bin = *args.text("--bin");
  out.log = *args.text("--log");
  out.out = *args.text("-o");
  out.config = args.text("--config");
  if (const std::optional<std::string> print = args.text("--print")) out.print = viewByName(*print);
  return out;
}

// Plays the log at path to its end with the VE learn display shown. -1 when it cannot be opened.
long playLog(const std::string& path, VeLearnState& ve, const Settings& settings) {
  LogPlaythrough playthrough(settings, DisplayMode::VeLearn, &ve);
  return playthrough.play(path);
}

void printTable(const VeLearnTexts& table) {
  std::printf("%s\n%s\n", table.title.text.c_str(), table.heading.text.c_str());
  for (const VeText& row : table.rows) std::printf("%s\n", row.text.c_str());
}

int runVeLearn(const ParsedArgs& args) {
  const std::optional<VeLearnArgs> parsed = parseArgs(args);
  const std::optional<Settings> loaded = loadToolSettings(parsed->config);
  if (!loaded) return 2;
  if (!checkInputFile(parsed->bin) || !checkInputFile(parsed->log)) return 2;
  if (!checkOutputFile(parsed->out, {parsed->bin, parsed->log, parsed->config.value_or("")})) {
    return 2;
  }
  Settings settings = *loaded;

  ToolDialogs dialogs;
  const auto report = [&dialogs](const VeRunResult& result) {
    for (const VeRunMessage& m : result.messages) {
      dialogs.messageBox(m.text, m.caption, MessageButtons::Ok, MessageIcon::Information);
    }
    return result.status;
  };
  auto ve = std::make_unique<VeLearnState>(settings);

  int status = 0;
  const std::optional<int> revision = classicBinRevision(parsed->bin, status);
  if (!revision) return status;
  if (!checkNewImage(parsed->bin, parsed->out)) return 2;
  const VeRunFiles files{parsed->bin, parsed->out, *revision, 0, settings.autoVTime};
  if (report(beginVeLearnRun(*ve, files, {})) != 0) return 1;
  if (playLog(parsed->log, *ve, settings) < 0) return fail("cannot open " + parsed->log);

  // As the display would show the table at the end of the log (it rebuilds before drawing).
  if (parsed->print) setVeView(*ve, *parsed->print);
  const VeLearnTexts table = veLearnTexts(*ve);
  if (parsed->print) printTable(table);
  ve->veLearnRunning.store(false);  // the log was played on this thread: no frame is in hand
  if (report(writeVeLearnRun(*ve)) != 0) return 1;
  if (std::fflush(stdout) != 0) return fail("cannot write to standard output");
  return dialogs.shown() == 0 ? 0 : 1;
}

}  // namespace

ARV_COMMAND("ve-learn", {}, kOptions,
            "learn VE corrections from LOG starting with SRC's table; write them into NEW "
            "(a copy of SRC unless NEW exists)",
            runVeLearn);

}  // namespace arv::tool
