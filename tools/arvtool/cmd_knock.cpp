// arvtool knock LOG: plays LOG through the frame dispatch at full speed and prints the spark
// knock table as the display draws it: the title, the heading and one line per RPM row.
#include <cstdio>

#include "command.h"
#include "displays/log_playthrough.h"
#include "stats/knock_table.h"
#include "stats_tool_args.h"

namespace arv::tool {

namespace {

constexpr Operand kOperands[] = {kLogOperand};
constexpr Option kOptions[] = {
    kConfigOption,
    {"view", 0, ValueKind::Choice, "VIEW", "the table's view (default average)", 0, 0,
     "average|peak|total|counts"},
    {"boost", 0, ValueKind::Flag, nullptr, "the boost table instead of the standard one"},
};

// The words must match the "average|peak|total|counts" list of --view. One added only to the list
// would get past the option but end in the unknown view message.
std::optional<KnockView> viewByName(const std::string& name) {
  if (name == "average") return KnockView::Average;
  if (name == "peak") return KnockView::Peak;
  if (name == "total") return KnockView::Total;
  if (name == "counts") return KnockView::Counts;
  return std::nullopt;
}

int runKnock(const ParsedArgs& args) {
  const std::optional<StatsToolArgs> parsed = statsToolArgs(args);
  if (!parsed) return 2;
  const std::optional<KnockView> view = viewByName(parsed->view.value_or("average"));
  // Dereferencing the option is sound here: without --view the name is "average", which is known,
  // so this branch is reached only when a value was given.
  if (!view) return fail("unknown view '" + *parsed->view + "'");
  const std::optional<Settings> settings = loadStatsToolSettings(*parsed);
  if (!settings) return 2;

  LogPlaythrough run(*settings, DisplayMode::Knock);
  // A negative result means the log could not be opened.
  if (run.play(parsed->log) < 0) return fail("cannot open " + parsed->log);
  // The view and the table set are chosen on the map the playthrough filled, and both must be set
  // before knockMapTexts turns that map into text.
  setKnockView(run.knockMap(), *view);
  setBoostView(run.knockMap(), parsed->boost ? KnockSet::Boost : KnockSet::Standard);

  const KnockMapTexts table = knockMapTexts(run.knockMap());
  std::printf("%s\n%s\n", table.title.text.c_str(), table.heading.text.c_str());
  for (const KnockText& row : table.rows) std::printf("%s\n", row.text.c_str());
  // Flushing here lets a failed write to a pipe or full disk change the exit status.
  if (std::fflush(stdout) != 0) return fail("cannot write to standard output");
  return 0;
}

}  // namespace

ARV_COMMAND("knock", kOperands, kOptions,
            "play LOG at full speed and print the spark knock table (title, heading, rows)",
            runKnock);

}  // namespace arv::tool
