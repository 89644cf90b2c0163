// The Log Graph series built from decoded frames against the series read back from the analysis
// lines of the same log: every channel's value to the bit, the run times, the lines' times, the
// speed pulses the distance comes from, the marks, time records, knock events and launch, over
// synthetic logs with bad frames, marks and time records; and single fields at the values where
// printing rounds, clamps or signs a zero.
#include "analysis/log_graph/log_graph_series_build.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "acquisition/byte_source.h"
#include "acquisition/ring_buffer.h"
#include "analysis/analysis_build.h"
#include "analysis/analysis_line_format.h"
#include "analysis/line_store.h"
#include "decoding/adc_channels.h"
#include "platform/clock.h"
#include "protocol/frame_layout.h"
#include "sim/synth_log.h"
#include "support/scratch_folder.h"

namespace arv {
namespace {

bool sameBits(float a, float b) { return std::signbit(a) == std::signbit(b) && a == b; }

struct Reading {
  Settings settings;
  RingBuffer ring;
  FrameSource source{ring, systemClock()};
  ChannelState channels;
  AnalysisContext context{settings, source, channels, nullptr};
  explicit Reading(const Settings& s) : settings(s) { setUpChannels(channels, settings); }
};

// The route through the text: the analysis lines built in memory, then read back.
LogGraphSeries fromTheLines(const std::string& path, const Settings& settings) {
  Reading reading(settings);
  char* data = nullptr;
  size_t size = 0;
  std::FILE* memory = ::open_memstream(&data, &size);
  EXPECT_NE(memory, nullptr);
  const AnalysisBuildResult built = buildAnalysisFile(path, memory, reading.context);
  std::fclose(memory);
  EXPECT_TRUE(built.ok());
  MemoryLineStore store(std::string(data, size));
  std::free(data);
  return LogGraphSeries::fromLines(store, built.knockCounts);
}

struct Case {
  const char* name;
  sim::Scenario scenario;
  uint64_t seed;
  bool otherUnits;  // km/h and degrees C, so the speed and temperature columns change
};

class LogGraphSeriesBuild : public ::testing::TestWithParam<Case> {};

TEST_P(LogGraphSeriesBuild, theDecodedRouteGivesTheSeriesTheLinesGive) {
  const Case& c = GetParam();
  test::ScratchFolder scratch;
  const std::string path = scratch.path("log.dat");
  sim::SynthLogOptions options;
  options.seconds = 600;
  options.seed = c.seed;
  options.scenario = c.scenario;
  sim::SynthLogWriter writer(options);
  {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(writer.write(out), 0);
    std::fclose(out);
  }
  ASSERT_GT(writer.stats().checksumErrors(), 0);  // the bad frames the reader skips
  Settings settings = sim::synthLogSettings();
  if (c.otherUnits) {
    settings.kphOrMph = 1;
    settings.temperScale = 1;
  }
  const LogGraphSeries lines = fromTheLines(path, settings);
  Reading reading(settings);
  LogGraphSeries built;
  const AnalysisBuildResult result =
      buildLogGraphSeries(path, reading.context, LogGraphChannelSet().set(), built);
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(built.lineCount(), lines.lineCount());
  ASSERT_EQ(result.lines, lines.lineCount());
  for (const LogGraphChannelSpec& spec : kLogGraphChannels) {
    for (long i = 0; i < lines.lineCount(); ++i) {
      ASSERT_TRUE(sameBits(built.value(spec.channel, i), lines.value(spec.channel, i)))
          << spec.name << " line " << i << ": " << built.value(spec.channel, i) << " against "
          << lines.value(spec.channel, i);
    }
  }
  for (long i = 0; i < lines.lineCount(); ++i) {
    ASSERT_EQ(built.runSeconds(i), lines.runSeconds(i)) << i;
    ASSERT_EQ(built.seconds(i), lines.seconds(i)) << i;
  }
  EXPECT_EQ(built.pulseCounts(), lines.pulseCounts());
  EXPECT_EQ(built.pulsesPerMile(), lines.pulsesPerMile());
  EXPECT_FALSE(lines.markLines().empty());
  EXPECT_FALSE(lines.timeLines().empty());
  EXPECT_EQ(built.markLines(), lines.markLines());
  EXPECT_EQ(built.timeLines(), lines.timeLines());
  EXPECT_EQ(built.knockLines(), lines.knockLines());
  EXPECT_EQ(built.launchLine(), lines.launchLine());

  // Channels not asked for stay empty; RPM and speed are always there.
  LogGraphSeries few;
  LogGraphChannelSet wideband;
  wideband.set(static_cast<size_t>(LogGraphChannel::Wideband));
  ASSERT_TRUE(buildLogGraphSeries(path, reading.context, wideband, few).ok());
  EXPECT_EQ(few.values(LogGraphChannel::Wideband), lines.values(LogGraphChannel::Wideband));
  EXPECT_EQ(few.values(LogGraphChannel::Rpm), lines.values(LogGraphChannel::Rpm));
  EXPECT_EQ(few.values(LogGraphChannel::Speed), lines.values(LogGraphChannel::Speed));
  EXPECT_TRUE(few.values(LogGraphChannel::Map).empty());
  EXPECT_EQ(few.knockLines(), lines.knockLines());
}

INSTANTIATE_TEST_SUITE_P(SynthLogs, LogGraphSeriesBuild,
                         ::testing::Values(Case{"drive", sim::Scenario::Drive, 1, false},
                                           Case{"wotOtherUnits", sim::Scenario::Wot, 3, true},
                                           Case{"idle", sim::Scenario::Idle, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every channel at values that print as ties, as negative zeros, at and past the columns'
// limits, and NaN: the decoded route reads what the printed line says.
TEST(LogGraphSeriesBuild, aFieldAtARoundingTieALimitOrNaNReadsAsItsLinePrintsIt) {
  const double kValues[] = {
      0.0,   -0.0,  -0.3, -0.5,  0.5,    1.5,   2.5,    0.25,
      0.05,  0.15,  0.35, 12.35, 99.94,  99.95, 99.96,  9.95,
      0.125, 0.005, -9.9, -9.96, -99.5,  999.4, 999.6,  9999.5,
      1e9,   -1e9,  7.45, 12.25, 13.375, 14.7,  -12.34, std::numeric_limits<double>::quiet_NaN()};
  uint8_t payload[kPayloadSize] = {};
  payload[240] = 201;
  for (const double x : kValues) {
    EngineValues v;
    v.rpm = std::fabs(x) < 1e6 ? static_cast<int>(x * 3)
            : std::isnan(x)    ? 0
            : x > 0            ? 20000
                               : -20000;
    v.vehicleSpeed = v.map = v.tps = v.cts = v.iat = v.o2 = v.sa = x;
    v.sPw = v.aPw = v.aePw = v.dc = x;
    v.integrator = 128;
    v.blm = 130;
    v.iac = 40;
    const AnalysisLine line = formatAnalysisLine(payload, v, LineFlag::Plain, x);
    for (const LogGraphChannelSpec& spec : kLogGraphChannels) {
      const auto read = static_cast<float>(logGraphChannelValue(line.data(), spec.channel));
      const float decoded = logGraphFrameValue(spec.channel, payload, v, x);
      EXPECT_TRUE(sameBits(decoded, read))
          << spec.name << " at " << x << ": " << decoded << " against " << read << " in "
          << std::string(line.begin(), line.end() - 2);
    }
  }
}

}  // namespace
}  // namespace arv
