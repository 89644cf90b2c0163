// arvtool trip LOG: plays LOG through the frame dispatch at full speed and prints what the trip
// display shows after the last frame, then the four trip keys, one "name value" per line.
#include <cstdio>

#include "command.h"
#include "displays/log_playthrough.h"
#include "stats/trip_computer.h"
#include "stats_tool_args.h"

namespace arv::tool {

namespace {

constexpr Operand kOperands[] = {kLogOperand};
constexpr Option kOptions[] = {kConfigOption};

const char* bannerName(const TripShown& shown) {
  if (shown.pe) return "pe";
  if (shown.leanCruise) return "lean";
  return "none";
}

void printTenths(const char* name, int tenths) {
  std::printf("%s %d.%d\n", name, tenths / 10, tenths % 10);
}

int runTrip(const ParsedArgs& args) {
  const std::optional<StatsToolArgs> parsed = statsToolArgs(args);
  if (!parsed) return 2;
  std::optional<Settings> settings = loadStatsToolSettings(*parsed);
  if (!settings) return 2;

  LogPlaythrough run(*settings, DisplayMode::Trip);
  if (run.play(parsed->log) < 0) return fail("cannot open " + parsed->log);
  TripComputer& trip = run.trip();
  // As a repaint of the trip display after the last frame shows them.
  computeTripValues(trip, settings->kphOrMph);
  const TripShown shown = tripShown(trip);
  storeTripKeys(trip, *settings);

  std::printf("instant %d\n", shown.instant);
  printTenths("average", shown.average);
  if (shown.distance >= kDistanceWholeFrom) {
    std::printf("distance %d\n", shown.distance / 10);
  } else {
    printTenths("distance", shown.distance);
  }
  std::printf("fuel %d.%02d\n", shown.fuel / 100, shown.fuel % 100);
  std::printf("rpm %d\n", shown.rpm);
  printTenths("wb", shown.wbAfr);
  std::printf("banner %s\n", bannerName(shown));
  std::printf("TOTALVSS %lf\nTOTALPW %lf\n", settings->totalVss, settings->totalPw);
  std::printf("BFRVSSPPM %d\nBFRFLWCNST %d\n", settings->bfrVssPpm, settings->bfrFlwCnst);
  if (std::fflush(stdout) != 0) return fail("cannot write to standard output");
  return 0;
}

}  // namespace

ARV_COMMAND("trip", kOperands, kOptions,
            "play LOG at full speed and print the trip display's values and the trip keys",
            runTrip);

}  // namespace arv::tool
