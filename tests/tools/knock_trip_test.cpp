// "arvtool knock" and "arvtool trip" on synthetic logs: knock shows up in the cells of the engine
// model's knock region, the trip distance matches the speed pulses the model produced, and bad
// arguments fail with status 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "sim/ecm_constants.h"
#include "sim/synth_log.h"
#include "stats/knock_map.h"
#include "support/tool_runner.h"

namespace arv {
namespace {

std::map<std::string, std::string> namedValues(const std::string& text) {
  std::map<std::string, std::string> values;
  for (const std::string& line : test::linesOf(text)) {
    const size_t space = line.find(' ');
    if (space != std::string::npos) values[line.substr(0, space)] = line.substr(space + 1);
  }
  return values;
}

// A synthetic log written by "arvtool synth" into the runner's folder, and the model that drove
// it run again in-process for its totals.
class SynthLog {
 public:
  SynthLog(test::ToolRunner& tool, int seconds, uint64_t seed) : path_(tool.path("log.dat")) {
    ok_ = tool.run("synth -o '" + path_ + "' --seconds " + std::to_string(seconds) + " --seed " +
                   std::to_string(seed)) == 0;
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
  bool ok() const { return ok_; }
  // The log's path, quoted for the runner's command line.
  std::string arg() const { return "'" + path_ + "'"; }
  const sim::EngineModel& model() const { return writer_->model(); }

 private:
  std::string path_;
  bool ok_ = false;
  std::unique_ptr<sim::SynthLogWriter> writer_;
};

TEST(KnockCommand, knockAppearsOnlyInTheModelsKnockRegion) {
  test::ToolRunner tool;
  SynthLog log(tool, 300, 3);
  ASSERT_TRUE(log.ok());
  ASSERT_EQ(tool.run("knock " + log.arg() + " --view counts"), 0);
  const std::vector<std::string> out = test::linesOf(tool.out);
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
  test::ToolRunner tool;
  SynthLog log(tool, 200, 3);
  ASSERT_TRUE(log.ok());
  ASSERT_EQ(tool.run("knock " + log.arg()), 0);
  EXPECT_EQ(test::linesOf(tool.out)[0], "Average Spark Retard in Degrees");
  ASSERT_EQ(tool.run("knock " + log.arg() + " --view peak --boost"), 0);
  const std::vector<std::string> out = test::linesOf(tool.out);
  ASSERT_EQ(out.size(), 2u + 17u);
  EXPECT_EQ(out[0], " Peak Spark Retard in Degrees  ");
  EXPECT_EQ(out[1], "RPM/MAP 100 110 120 130 140 150 160 170 180 190 200 ");
  // A 1-bar engine never records boost.
  for (size_t i = 2; i < out.size(); ++i) {
    EXPECT_EQ(out[i].find_first_of("0123456789", 6), std::string::npos) << out[i];
  }
}

TEST(TripCommand, distanceMatchesTheModelsSpeedPulses) {
  test::ToolRunner tool;
  SynthLog log(tool, 300, 5);
  ASSERT_TRUE(log.ok());
  // The log's own settings: AD0 is the preferred wideband.
  const std::string config = tool.path("log.cfg");
  Settings settings = sim::synthLogSettings();
  std::FILE* f = std::fopen(config.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(writeConfigLines(settings, f), 0);
  std::fclose(f);

  ASSERT_EQ(tool.run("trip " + log.arg() + " --config '" + config + "'"), 0);
  std::map<std::string, std::string> v = namedValues(tool.out);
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
  test::ToolRunner tool;
  SynthLog log(tool, 60, 2);
  ASSERT_TRUE(log.ok());
  const std::string config = tool.path("empty.cfg");
  test::writeTextFile(config, "");
  ASSERT_EQ(tool.run("trip " + log.arg() + " --config '" + config + "'"), 0);
  const std::string withEmpty = tool.out;
  ASSERT_EQ(tool.run("trip " + log.arg()), 0);
  EXPECT_EQ(withEmpty, tool.out);
  EXPECT_EQ(namedValues(tool.out)["wb"], "0.0");  // no preferred wideband channel
}

TEST(StatsCommands, badArgumentsAndMissingFilesFailWithStatus2) {
  test::ToolRunner tool;
  const std::string missing = "/nonexistent/arv_h7.dat";
  for (const std::string& args :
       {std::string("knock"), std::string("trip"), "knock " + missing, "trip " + missing,
        std::string("knock a.dat b.dat"), std::string("knock x.dat --view median"),
        std::string("trip x.dat --boost"), std::string("trip x.dat --config"),
        "trip x.dat --config " + missing}) {
    EXPECT_EQ(tool.run(args), 2) << args;
  }
}

}  // namespace
}  // namespace arv
