// Building the analysis file: the exact bytes of a line, the flags the markers leave, dropped
// frames, the progress cadence and the write-error path.
#include "analysis/analysis_build.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/analysis_line.h"
#include "analysis/log_dump.h"
#include "platform/unique_file.h"
#include "support/analysis_log_fixture.h"
#include "support/failing_writer.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace arv {
namespace {

using analysis_test::AnalysisRig;
using analysis_test::idlePayload;
using analysis_test::LogBytes;
using analysis_test::setWord;
using test::readTextFile;
using test::ScratchFolder;

constexpr LocalTime kWhen{2024, 5, 17, 14, 3, 9};

// A frame with every column of the line set to a distinct, hand-computed value.
DataFrame busyPayload() {
  DataFrame p = idlePayload(3725);  // 1:02:05
  p[166] = 42;
  setWord(p, 127, 1000);   // 920.92 pulses per mile, rounded to 921
  setWord(p, 24, 0x1000);  // 8 cylinders: 240 rpm
  p[52] = 55;
  p[45] = 100;   // 47.3 kPa on the 1-bar scale
  p[73] = 128;   // 50 %
  p[227] = 160;  // 80 deg C
  p[126] = 80;   // 20 deg C
  p[62] = 100;   // 442 mV
  p[240] = 7;
  p[10] = 65;             // 22.85 degrees
  setWord(p, 167, 300);   // 4.58 ms
  setWord(p, 138, 7000);  // 106.8 ms, shown as 99.9
  p[13] = 0x40;           // AE only
  p[8] = 0x08;            // DFCO
  p[14] = 0x80 | 0x02;    // closed loop, block learn
  p[164] = 130;
  p[163] = 125;
  p[253] = 30;
  setWord(p, 250, 200);  // 3.05 ms
  return p;
}

struct Built {
  int status;
  long lines;
  std::string bytes;
};

Built build(AnalysisRig& rig, const LogBytes& log, ScratchFolder& folder) {
  const std::string logPath = folder.path("run.dat");
  EXPECT_TRUE(log.writeTo(logPath));
  const std::string outPath = folder.path("lines.bin");
  std::FILE* out = std::fopen(outPath.c_str(), "wb");
  Built b{};
  const AnalysisBuildResult result = buildAnalysisFile(logPath, out, rig.context);
  b.status = result.ok() ? 0 : -1;
  b.lines = result.lines;
  std::fclose(out);
  b.bytes = readTextFile(outPath);
  return b;
}

std::string lineAt(const std::string& bytes, size_t n) {
  return bytes.substr(n * kAnalysisLineSize, kAnalysisLineSize);
}

TEST(AnalysisBuild, everyColumnOfALineIsWhereTheLayoutPutsIt) {
  AnalysisRig rig;
  ScratchFolder folder;
  Built b = build(rig, LogBytes().text("config block\r\n").frame(busyPayload()), folder);
  ASSERT_EQ(b.status, 0);
  ASSERT_EQ(b.lines, 1);
  EXPECT_EQ(b.bytes,
            "0 42    921 1:02:05  240  55  47  50  80  20  442   7 23  4.6 99.9   3  Y N N Y Y Y "
            "130 125  30  0.0  3.05 \r\n");
}

TEST(AnalysisBuild, unitsFollowTheSpeedAndTemperatureSettings) {
  AnalysisRig rig;
  rig.settings.kphOrMph = 1;
  rig.settings.temperScale = 0;
  ScratchFolder folder;
  Built b = build(rig, LogBytes().frame(busyPayload()), folder);
  ASSERT_EQ(b.lines, 1);
  EXPECT_EQ(b.bytes.substr(25, 20), " 89  47  50 176  68 ");  // 88.5 km/h, 176 and 68 deg F
}

TEST(AnalysisBuild, flagsComeFromTheMarkersMetWhileReadingEachFrame) {
  AnalysisRig rig;
  ScratchFolder folder;
  const DataFrame p = idlePayload(10);
  auto wire = encodeFrame(p.data());
  std::string interrupted(reinterpret_cast<const char*>(wire.data()), 100);
  interrupted += formatTimeMarker(kWhen);
  interrupted.append(reinterpret_cast<const char*>(wire.data()) + 100, wire.size() - 100);
  LogBytes log;
  log.frame(p)  // 0: plain
      .timeRecord(kWhen)
      .frame(p)  // 1: time record before it
      .markRecord(7, kWhen)
      .frame(p)           // 2: a mark carries a time record as well, still "1"
      .frame(p)           // 3: the flag does not carry over
      .text(interrupted)  // 4: a time record inside the payload
      .markRecord(8, kWhen)
      .badFrame(p)  // the flag is lost with the dropped frame
      .frame(p);    // 5
  Built b = build(rig, log, folder);
  ASSERT_EQ(b.lines, 6);
  std::string flags;
  for (size_t n = 0; n < 6; ++n) flags += b.bytes[n * kAnalysisLineSize];
  EXPECT_EQ(flags, "021020");
}

TEST(AnalysisBuild, framesWithABadChecksumGiveNoLine) {
  AnalysisRig rig;
  ScratchFolder folder;
  DataFrame a = idlePayload(1), bad = idlePayload(2), c = idlePayload(3);
  Built b = build(rig, LogBytes().frame(a).badFrame(bad).frame(c), folder);
  ASSERT_EQ(b.lines, 2);
  ASSERT_EQ(b.bytes.size(), 2u * kAnalysisLineSize);
  EXPECT_EQ(lineAt(b.bytes, 0).substr(11, 9), " 0:00:01 ");
  EXPECT_EQ(lineAt(b.bytes, 1).substr(11, 9), " 0:00:03 ");
}

TEST(AnalysisBuild, oversizedValuesKeepTheLineAt109Bytes) {
  AnalysisRig rig;
  // A user device flagged as the preferred wideband input can read far beyond two digits.
  rig.settings.userDevices[0].active = 1;
  rig.settings.userDevices[0].unitJ = 0;
  rig.settings.userDevices[0].unitK = 5000000;  // 500 units at 5 V
  rig.settings.adChannels[0] = {2, 0, 0, "big", 100, 1, 0};
  rig.setUpChannels();
  ScratchFolder folder;
  DataFrame p = idlePayload(11 * 3600 + 5);  // 11 hours: the hour digit shows 9
  setWord(p, 257, 1023);
  setWord(p, 127, 1);  // 920920 pulses per mile still fits its six places
  Built b = build(rig, LogBytes().frame(p), folder);
  ASSERT_EQ(b.bytes.size(), size_t{kAnalysisLineSize});
  EXPECT_EQ(b.bytes.substr(5, 15), "920920 9:00:05 ");
  EXPECT_EQ(b.bytes.substr(96, 5), "99.9 ");
  EXPECT_EQ(b.bytes.substr(107), "\r\n");
}

TEST(AnalysisBuild, widebandColumnShowsThePreferredChannelOnly) {
  AnalysisRig rig;
  rig.settings.adChannels[2] = {0, 1, 1, "TT-1", 100, 1, 0};  // TT-1: 2 AFR per volt from 10
  rig.settings.adChannels[5] = {0, 1, 1, "TT-1", 100, 0, 0};
  rig.setUpChannels();
  ScratchFolder folder;
  DataFrame p = idlePayload(5);
  setWord(p, 257 + 2 * 2, 512);  // 2.506 V: 15.0 AFR
  setWord(p, 257 + 2 * 5, 1023);
  Built b = build(rig, LogBytes().frame(p), folder);
  EXPECT_EQ(b.bytes.substr(96, 5), "15.0 ");
  // The dispatch-style conversion leaves channels that feed nothing untouched.
  EXPECT_EQ(rig.channels.channels[5].value, 0.0);
}

TEST(AnalysisBuild, eachFrameIsDecodedWithItsOwnEcmConfiguration) {
  AnalysisRig rig;
  ScratchFolder folder;
  DataFrame eight = idlePayload(1), four = idlePayload(2);
  setWord(eight, 24, 0x1000);
  setWord(four, 24, 0x1000);
  four[204] = 0x04;
  four[54] = 0x01;  // code level 1: the fixed 2002 pulses per mile
  setWord(four, 127, 1000);
  Built b = build(rig, LogBytes().frame(eight).frame(four).frame(eight), folder);
  ASSERT_EQ(b.lines, 3);
  EXPECT_EQ(lineAt(b.bytes, 0).substr(20, 4), " 240");
  EXPECT_EQ(lineAt(b.bytes, 1).substr(5, 6), "  2002");
  EXPECT_EQ(lineAt(b.bytes, 1).substr(20, 4), " 480");
  EXPECT_EQ(lineAt(b.bytes, 2).substr(20, 4), " 240");
}

class CountingProgress : public ProgressSink {
 public:
  void begin(long range) override { ranges.push_back(range); }
  void step() override { ++steps; }
  void end() override { ++ends; }
  std::vector<long> ranges;
  int steps = 0;
  int ends = 0;
};

TEST(AnalysisBuild, progressStepsOncePer17LinesOverTheLogSizeRange) {
  AnalysisRig rig;
  CountingProgress progress;
  rig.context.progress = &progress;
  ScratchFolder folder;
  LogBytes log;
  for (int n = 0; n < 51; ++n) log.frame(idlePayload(n / 17));
  log.frame(idlePayload(9));  // 52 lines: the 52nd does not complete a step
  Built b = build(rig, log, folder);
  ASSERT_EQ(b.lines, 52);
  ASSERT_EQ(progress.ranges.size(), 1u);
  EXPECT_EQ(progress.ranges[0], 52 * 277 / 4709);
  EXPECT_EQ(progress.steps, 3);
  EXPECT_EQ(progress.ends, 1);
}

TEST(AnalysisBuild, theReaderIsDetachedAndItsModeRestoredAfterwards) {
  AnalysisRig rig;
  ScratchFolder folder;
  rig.source.setMode(SourceMode::Playback);
  build(rig, LogBytes().frame(idlePayload(1)), folder);
  EXPECT_EQ(rig.source.mode(), SourceMode::Playback);
  EXPECT_TRUE(rig.source.analysis().atEnd());
}

TEST(AnalysisBuild, aMissingLogFailsWithoutAMessage) {
  AnalysisRig rig;
  ScratchFolder folder;
  std::FILE* out = std::fopen(folder.path("out").c_str(), "wb");
  const AnalysisBuildResult result = buildAnalysisFile(folder.path("absent.dat"), out, rig.context);
  std::fclose(out);
  EXPECT_EQ(result.status, BuildStatus::LogUnreadable);
  EXPECT_FALSE(result.message);
}

TEST(AnalysisBuild, aFullDiskReportsTheWriteErrorOnce) {
  AnalysisRig rig;
  ScratchFolder folder;
  LogBytes log;
  for (int n = 0; n < 60; ++n) log.frame(idlePayload(n));  // more than one stream buffer
  ASSERT_TRUE(log.writeTo(folder.path("run.dat")));
  const UniqueFile full(test::fullDiskStream());
  ASSERT_TRUE(full);
  const AnalysisBuildResult result =
      buildAnalysisFile(folder.path("run.dat"), full.get(), rig.context);
  EXPECT_EQ(result.status, BuildStatus::WriteFailed);
  EXPECT_EQ(result.message, (UserMessage{"Error Writing to File\nDisk Full?", "File Write Error"}));
}

TEST(AnalysisBuild, aSetCancelFlagEndsTheBuildAndTheDumpWithTheirLinesSoFar) {
  test::ScratchFolder folder;
  analysis_test::LogBytes log;
  for (int n = 0; n < 170; ++n) log.frame(analysis_test::idlePayload(n));
  ASSERT_TRUE(log.writeTo(folder.path("run.dat")));
  analysis_test::AnalysisRig rig;
  std::atomic<bool> cancel{true};
  rig.context.cancel = &cancel;
  std::FILE* out = std::fopen(folder.path("lines").c_str(), "wb");
  ASSERT_NE(out, nullptr);
  const AnalysisBuildResult built = buildAnalysisFile(folder.path("run.dat"), out, rig.context);
  std::fclose(out);
  EXPECT_EQ(built.status, BuildStatus::Cancelled);
  EXPECT_EQ(built.lines, 0);
  EXPECT_FALSE(built.message);

  // A cancelled dump does not replace the dump there was.
  test::writeTextFile(folder.path("run.ARV"), "the old dump");
  const LogDumpResult dumped =
      writeLogDump(folder.path("run.dat"), folder.path("run.ARV"), rig.context);
  EXPECT_EQ(dumped.status, DumpStatus::Cancelled);
  EXPECT_EQ(test::readTextFile(folder.path("run.ARV")), "the old dump");
  EXPECT_TRUE(test::leftTemporaries(folder.folder()).empty());

  cancel.store(false);
  out = std::fopen(folder.path("lines").c_str(), "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(buildAnalysisFile(folder.path("run.dat"), out, rig.context).lines, 170);
  std::fclose(out);
}

// The line values the displays read are kept one per line, or left out whole when only the file
// is wanted; the file is the same either way.
TEST(AnalysisBuild, lineValuesAreKeptPerLineOrLeftOutWithTheSameFile) {
  test::ScratchFolder folder;
  analysis_test::LogBytes log;
  for (int n = 0; n < 40; ++n) log.frame(n == 7 ? busyPayload() : analysis_test::idlePayload(n));
  ASSERT_TRUE(log.writeTo(folder.path("run.dat")));
  std::string files[2];
  for (LineValues values : {LineValues::Kept, LineValues::Dropped}) {
    analysis_test::AnalysisRig rig;
    const std::string path = folder.path(values == LineValues::Kept ? "kept" : "dropped");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const AnalysisBuildResult built =
        buildAnalysisFile(folder.path("run.dat"), out, rig.context, values);
    std::fclose(out);
    EXPECT_EQ(built.lines, 40);
    const size_t expected = values == LineValues::Kept ? 40 : 0;
    EXPECT_EQ(built.knockCounts.size(), expected);
    EXPECT_EQ(built.commandedAfr.size(), expected);
    EXPECT_EQ(built.vePercent.size(), expected);
    files[values == LineValues::Kept ? 0 : 1] = test::readTextFile(path);
  }
  EXPECT_EQ(files[0].size(), 40 * kAnalysisLineSize);
  EXPECT_EQ(files[0], files[1]);
}

}  // namespace
}  // namespace arv
