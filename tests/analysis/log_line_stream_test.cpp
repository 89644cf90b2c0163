// The analysis lines made on demand against the analysis file of the same log: the same bytes
// line by line, lines passed over, no way back, and the count at the end.
#include "analysis/log_line_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "analysis/analysis_build.h"
#include "sim/synth_log.h"
#include "support/analysis_log_fixture.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace arv {
namespace {

using analysis_test::AnalysisRig;
using test::ScratchFolder;

class LogLineStreamTest : public ::testing::Test {
 protected:
  LogLineStreamTest() {
    sim::SynthLogOptions options;
    options.seconds = 120;
    std::FILE* out = std::fopen(logPath.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return;
    EXPECT_EQ(sim::SynthLogWriter(options).write(out), 0);
    std::fclose(out);
    // The analysis file of the log, with channels whose filters run on from line to line.
    AnalysisRig rig;
    setUp(rig);
    std::FILE* lines = std::fopen(scratch.path("lines.bin").c_str(), "wb");
    EXPECT_TRUE(buildAnalysisFile(logPath, lines, rig.context).ok());
    std::fclose(lines);
    file = test::readTextFile(scratch.path("lines.bin"));
  }

  static void setUp(AnalysisRig& rig) {
    rig.settings = sim::synthLogSettings();
    rig.setUpChannels();
  }

  std::string lineOf(LogLineStream& stream, long n) {
    std::string line(kAnalysisLineSize, '\0');
    line.resize(stream.read(n * kAnalysisLineSize, line.data(), line.size()));
    return line;
  }

  ScratchFolder scratch;
  const std::string logPath = scratch.path("run.dat");
  std::string file;
};

TEST_F(LogLineStreamTest, givesTheAnalysisFilesLinesInOrderAndPassedOver) {
  const long lines = static_cast<long>(file.size()) / kAnalysisLineSize;
  ASSERT_GT(lines, 1500);
  for (long step : {1L, 7L, 400L}) {
    AnalysisRig rig;
    setUp(rig);
    LogLineStream stream(logPath, rig.context);
    ASSERT_TRUE(stream.isOpen());
    for (long n = 3; n < lines; n += step) {
      ASSERT_EQ(lineOf(stream, n), file.substr(n * kAnalysisLineSize, kAnalysisLineSize))
          << "line " << n << " step " << step;
    }
  }
}

TEST_F(LogLineStreamTest, partsOfTheLatestLineAgainButNoEarlierLineAndNothingPastTheEnd) {
  const long lines = static_cast<long>(file.size()) / kAnalysisLineSize;
  AnalysisRig rig;
  setUp(rig);
  LogLineStream stream(logPath, rig.context);
  EXPECT_EQ(lineOf(stream, 10), file.substr(10 * kAnalysisLineSize, kAnalysisLineSize));
  char part[8] = {};
  ASSERT_EQ(stream.read(10 * kAnalysisLineSize + 100, part, sizeof part), 8u);
  EXPECT_EQ(std::string(part, 8), file.substr(10 * kAnalysisLineSize + 100, 8));
  EXPECT_EQ(stream.read(10 * kAnalysisLineSize + 105, part, sizeof part), 4u);  // to the line end
  EXPECT_EQ(lineOf(stream, 9), "");
  EXPECT_EQ(lineOf(stream, lines), "");
  // After the end has been met, further asks return at once.
  EXPECT_EQ(lineOf(stream, lines + 5), "");
  EXPECT_EQ(stream.size(), lines * kAnalysisLineSize);
  EXPECT_EQ(lineOf(stream, lines - 1), "");
}

TEST_F(LogLineStreamTest, aLogThatCannotBeOpenedGivesNothing) {
  AnalysisRig rig;
  LogLineStream stream(scratch.path("none.dat"), rig.context);
  EXPECT_FALSE(stream.isOpen());
  EXPECT_EQ(lineOf(stream, 0), "");
  EXPECT_EQ(stream.size(), 0);
  EXPECT_EQ(rig.source.mode(), SourceMode::Live);
}

}  // namespace
}  // namespace arv
