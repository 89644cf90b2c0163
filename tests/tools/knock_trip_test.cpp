// "arvtool knock" and "arvtool trip" on synthetic logs: knock shows up in the cells of the engine
// model's knock region, the trip distance matches the speed pulses the model produced, and bad
// arguments fail with status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "platform/paths.h"
#include "sim/ecm_constants.h"
#include "sim/synth_log.h"
#include "stats/knock_map.h"

namespace arv {
namespace {

struct ToolRun {
  int status = -1;
  std::string out;
};

// ARVTOOL, or else the tool of the same build tree.
std::string toolPath() {
  const char* tool = std::getenv("ARVTOOL");
  return tool != nullptr ? tool : programFolder() + "../../tools/arvtool/arvtool";
}

ToolRun runTool(const std::string& arguments) {
  ToolRun r;
  std::string command = "'";
  command += toolPath() + "' " + arguments + " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::map<std::string, std::string> namedValues(const std::string& text) {
  std::map<std::string, std::string> values;
  for (const std::string& line : lines(text)) {
    const size_t space = line.find(' ');
    if (space != std::string::npos) values[line.substr(0, space)] = line.substr(space + 1);
  }
  return values;
}

// A synthetic log written by "arvtool synth", and the model that drove it run again in-process
// for its totals.
class SynthLog {
 public:
  SynthLog(int seconds, uint64_t seed) : path_(tempName("log")) {
    ok_ = runTool("synth -o " + path_ + " --seconds " + std::to_string(seconds) + " --seed " +
                  std::to_string(seed) + " >/dev/null")
              .status == 0;
    sim::SynthLogOptions options;
    options.seconds = seconds;
    options.seed = seed;
    writer_ = std::make_unique<sim::SynthLogWriter>(options);
    std::FILE* sink = std::tmpfile();
    if (sink != nullptr) {
      writer_->write(sink);
      std::fclose(sink);
    }
  }
  ~SynthLog() { std::remove(path_.c_str()); }
  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }
  const sim::EngineModel& model() const { return writer_->model(); }

  static std::string tempName(const char* what) {
    char name[] = "/tmp/arv_knock_trip_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return std::string(name) + "." + what;
  }

 private:
  std::string path_;
  bool ok_ = false;
  std::unique_ptr<sim::SynthLogWriter> writer_;
};

TEST(KnockCommand, knockAppearsOnlyInTheModelsKnockRegion) {
  SynthLog log(300, 3);
  ASSERT_TRUE(log.ok());
  const ToolRun run = runTool("knock " + log.path() + " --view counts");
  ASSERT_EQ(run.status, 0);
  const std::vector<std::string> out = lines(run.out);
  ASSERT_EQ(out.size(), 2u + 21u);
  EXPECT_EQ(out[0], "     Total Knock in Counts     ");
  EXPECT_EQ(out[1], "RPM/MAP 20  30  40  50  60  70  75  80  85  90  95 100 ");

  const sim::KnockRegion region = sim::kKnockRegion;
  long events = 0;
  for (int row = 1; row <= 21; ++row) {
    const std::string& text = out[static_cast<size_t>(row + 1)];
    ASSERT_EQ(text.size(), 6u + 12u * 4u) << text;
    const int rpm = kStandardRpmAxis[static_cast<size_t>(row - 1)];
    for (int column = 1; column <= 12; ++column) {
      const std::string cell = text.substr(6 + 4 * static_cast<size_t>(column - 1), 4);
      if (cell == "  . ") continue;
      const int kpa = kStandardMapAxis[static_cast<size_t>(column - 1)];
      // The cell's axis value is the nearest one to the frame's RPM and MAP.
      EXPECT_GE(rpm, region.minRpm - 200) << "row " << rpm;
      EXPECT_LE(rpm, region.maxRpm + 200) << "row " << rpm;
      EXPECT_GE(kpa, region.minMapKpa - 5) << "column " << kpa;
      events += std::atol(cell.c_str());
    }
  }
  EXPECT_GT(events, 0);
  // Knock counted while the engine runs; none falls before the latch in the drive scenario.
  EXPECT_EQ(events, static_cast<long>(log.model().knockEvents()));
}

TEST(KnockCommand, viewsAndTheBoostSetChangeTheTable) {
  SynthLog log(200, 3);
  ASSERT_TRUE(log.ok());
  ToolRun run = runTool("knock " + log.path());
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(lines(run.out)[0], "Average Spark Retard in Degrees");
  run = runTool("knock " + log.path() + " --view peak --boost");
  ASSERT_EQ(run.status, 0);
  const std::vector<std::string> out = lines(run.out);
  ASSERT_EQ(out.size(), 2u + 17u);
  EXPECT_EQ(out[0], " Peak Spark Retard in Degrees  ");
  EXPECT_EQ(out[1], "RPM/MAP 100 110 120 130 140 150 160 170 180 190 200 ");
  // A 1-bar engine never records boost.
  for (size_t i = 2; i < out.size(); ++i) {
    EXPECT_EQ(out[i].find_first_of("0123456789", 6), std::string::npos) << out[i];
  }
}

TEST(TripCommand, distanceMatchesTheModelsSpeedPulses) {
  SynthLog log(300, 5);
  ASSERT_TRUE(log.ok());
  // The log's own settings: AD0 is the preferred wideband.
  const std::string config = SynthLog::tempName("cfg");
  Settings settings = sim::synthLogSettings();
  std::FILE* f = std::fopen(config.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(WriteConfigLines(settings, f), 0);
  std::fclose(f);

  const ToolRun run = runTool("trip " + log.path() + " --config " + config);
  std::remove(config.c_str());
  ASSERT_EQ(run.status, 0);
  std::map<std::string, std::string> v = namedValues(run.out);
  for (const char* name : {"instant", "average", "distance", "fuel", "rpm", "wb", "banner",
                           "TOTALVSS", "TOTALPW", "BFRVSSPPM", "BFRFLWCNST"}) {
    EXPECT_EQ(v.count(name), 1u) << name;
  }
  EXPECT_EQ(std::atoi(v["BFRVSSPPM"].c_str()), sim::kPulsesPerMile);
  const double pulses = std::atof(v["TOTALVSS"].c_str());
  EXPECT_EQ(pulses, static_cast<double>(log.model().vssPulses()));
  const double miles = pulses / sim::kPulsesPerMile;
  char expected[32];
  std::snprintf(expected, sizeof expected, "%d.%d", static_cast<int>(miles * 10 + 0.5) / 10,
                static_cast<int>(miles * 10 + 0.5) % 10);
  EXPECT_EQ(v["distance"], expected);
  EXPECT_GT(std::atof(v["TOTALPW"].c_str()), 0.0);
  EXPECT_GT(std::atof(v["wb"].c_str()), 9.9);
  EXPECT_TRUE(v["banner"] == "none" || v["banner"] == "lean" || v["banner"] == "pe");
}

TEST(TripCommand, emptyConfigMeansBuiltInValues) {
  SynthLog log(60, 2);
  ASSERT_TRUE(log.ok());
  const std::string config = SynthLog::tempName("cfg");
  std::FILE* f = std::fopen(config.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  const ToolRun withEmpty = runTool("trip " + log.path() + " --config " + config);
  const ToolRun without = runTool("trip " + log.path());
  std::remove(config.c_str());
  ASSERT_EQ(withEmpty.status, 0);
  EXPECT_EQ(withEmpty.out, without.out);
  EXPECT_EQ(namedValues(without.out)["wb"], "0.0");  // no preferred wideband channel
}

TEST(StatsCommands, badArgumentsAndMissingFilesFailWithStatus2) {
  const std::string missing = "/nonexistent/arv_h7.dat";
  for (const std::string& args :
       {std::string("knock"), std::string("trip"), "knock " + missing, "trip " + missing,
        std::string("knock a.dat b.dat"), std::string("knock x.dat --view median"),
        std::string("trip x.dat --boost"), std::string("trip x.dat --config"),
        "trip x.dat --config " + missing}) {
    EXPECT_EQ(runTool(args).status, 2) << args;
  }
}

}  // namespace
}  // namespace arv
