// "arvtool synth": synthetic data logs with the head the recorder writes, records anywhere in the
// stream and corrupted checksums; the frame reader must find exactly the frames the writer says.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "acquisition/data_frame.h"
#include "acquisition/log_frames.h"
#include "config/config_file.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "sim/synth_log.h"
#include "support/tool_runner.h"

namespace arv::sim {
namespace {

// What the frame reader makes of a log file, read to its end as the analysis display does.
struct ReadBack {
  int good = 0;
  int mismatches = 0;
  // The three vectors run in parallel: entry i of each belongs to the same good frame, so one
  // index joins a payload with its time and mark text.
  std::vector<DataFrame> frames;
  std::vector<std::string> timeTexts;  // per good frame, "" when none
  std::vector<std::string> markTexts;
};

// A log that does not open is recorded as a failure and gives an empty result. ASSERT macros need
// a function returning void, so EXPECT is paired here with an explicit return.
ReadBack readLog(const std::string& path) {
  ReadBack r;
  LogFileFrames log(path);
  EXPECT_TRUE(log.isOpen()) << path;
  if (!log.isOpen()) return r;
  LogFrames& frames = log.frames();
  while (frames.nextGood()) {
    r.frames.push_back(frames.payload());
    r.timeTexts.emplace_back(frames.timeText());
    r.markTexts.emplace_back(frames.markText());
  }
  r.good = static_cast<int>(frames.good());
  r.mismatches = static_cast<int>(frames.checksumErrors());
  return r;
}

// The expected head is the time marker of the start followed by the configuration lines. A change
// in either formatter changes this expectation too; the literal text in the head test is what
// catches it.
std::string headFor(const SynthLogOptions& options) {
  Settings settings = synthLogSettings();
  std::string head = formatTimeMarker(options.start);
  writeConfigLines(settings, head);
  return head;
}

class SynthCommandTest : public test::ToolTest {
 protected:
  // The counts of the summary line.
  SynthLogStats summary() {
    // The two raw strings join into one pattern. Its groups are 1 frames, 2 good, 3 checksum
    // errors, 4 to 6 the kinds of checksum error, 7 skipped, 8 time records, 9 marks and 10 bytes;
    // inserting a group shifts every index used below.
    static const std::regex line(
        R"((\d+) frames \((\d+) good, (\d+) checksum errors: (\d+) corrupted, (\d+) markers in )"
        R"(checksums, (\d+) markers at payload ends; (\d+) skipped for markers in sync pairs\), )"
        R"((\d+) time records, (\d+) marks, (\d+) bytes)");
    std::smatch m;
    SynthLogStats s;
    // The matches in m point into out, so out must not change before they have been converted.
    EXPECT_TRUE(std::regex_search(out, m, line)) << out;
    if (m.empty()) return s;
    s.frames = std::stoi(m[1]);
    s.corruptedChecksums = std::stoi(m[4]);
    s.markerInChecksum = std::stoi(m[5]);
    s.markerAtPayloadEnd = std::stoi(m[6]);
    s.markerInSync = std::stoi(m[7]);
    s.timeRecords = std::stoi(m[8]);
    s.markRecords = std::stoi(m[9]);
    s.bytes = std::stoull(m[10]);
    // The good and total error counts are not stored: they are checked against what the statistics
    // derive from the other groups, so a summary that contradicts itself fails here.
    EXPECT_EQ(std::stoi(m[2]), s.goodFrames());
    EXPECT_EQ(std::stoi(m[3]), s.checksumErrors());
    return s;
  }
};

TEST_F(SynthCommandTest, sameSeedWritesTheSameLogAndAnotherSeedADifferentOne) {
  ASSERT_EQ(run("synth -o '" + folder_ + "a.dat' --seconds 20 --seed 9"), 0) << err;
  // The same options in another order must give the same bytes.
  ASSERT_EQ(run("synth --seed 9 --seconds 20 -o '" + folder_ + "b.dat'"), 0) << err;
  ASSERT_EQ(run("synth -o '" + folder_ + "c.dat' --seconds 20 --seed 10"), 0) << err;
  std::string a = test::readTextFile(folder_ + "a.dat");
  EXPECT_EQ(a, test::readTextFile(folder_ + "b.dat"));
  EXPECT_NE(a, test::readTextFile(folder_ + "c.dat"));
}

TEST_F(SynthCommandTest, logOpensWithATimeRecordAndTheSettingsBlock) {
  ASSERT_EQ(run("synth -o '" + folder_ + "log.dat' --seconds 2"), 0) << err;
  std::string log = test::readTextFile(folder_ + "log.dat");
  const std::string head = headFor(SynthLogOptions{});
  // This must stop the test on a mismatch: a log shorter than the head fails here, before the byte
  // after the head is indexed.
  ASSERT_EQ(log.compare(0, head.size(), head), 0);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(log.rfind("TIME: 06/14/2024 - 09:30:00[ID] ARV Classic Vantix Display\r\n[PORT] ", 0),
            0u);
  for (const char* line :
       {"\r\n[AD0TYPE] 0\r\n", "\r\n[AD0INSTA] 1\r\n", "\r\n[AD0INDEX] 1\r\n",
        "\r\n[AD0NAME] TT-1 WB      (0V=10:1 - 5V=20:1)\r\n", "\r\n[AD0WBPREF] 1\r\n"}) {
    EXPECT_NE(head.find(line), std::string::npos) << line;
  }
  // Plain char may be signed, so without the cast a byte above 127 would compare as a negative
  // number.
  EXPECT_EQ(static_cast<uint8_t>(log[head.size()]), kSync0) << "the first frame follows the block";
}

TEST_F(SynthCommandTest, lengthIsTheFramesPlusTheRecordsTheSummaryCounts) {
  ASSERT_EQ(run("synth -o '" + folder_ + "log.dat' --seconds 10"), 0) << err;
  SynthLogStats s = summary();
  EXPECT_EQ(s.frames, 10 * kFramesPerSecond);
  EXPECT_EQ(s.timeRecords, 9) << "one a second after the first";
  // The first time record belongs to the head, so ten seconds count nine more. Each mark brings a
  // time record of its own, which timeRecords leaves out and the last term adds. The casts widen
  // the counts before they are multiplied.
  uint64_t expected =
      headFor(SynthLogOptions{}).size() + static_cast<uint64_t>(s.frames) * kFrameSize +
      static_cast<uint64_t>(s.timeRecords) * kTimeMarkerLength +
      static_cast<uint64_t>(s.markRecords) * (kMarkMarkerLength + kTimeMarkerLength);
  EXPECT_EQ(s.bytes, expected);
  EXPECT_EQ(std::filesystem::file_size(folder_ + "log.dat"), expected);
}

TEST_F(SynthCommandTest, readerFindsExactlyTheGoodFramesAndChecksumErrorsTheSummaryCounts) {
  ASSERT_EQ(run("synth -o '" + folder_ + "log.dat'"), 0) << err;
  SynthLogStats s = summary();
  EXPECT_EQ(s.frames, 120 * kFramesPerSecond);
  // Each kind of loss must occur at least once, or the equalities below could hold without that
  // case having been read.
  EXPECT_GT(s.corruptedChecksums, 0);
  EXPECT_GT(s.markerInChecksum, 0);
  EXPECT_GT(s.markerAtPayloadEnd, 0);
  EXPECT_GT(s.markerInSync, 0);
  ReadBack r = readLog(folder_ + "log.dat");
  EXPECT_EQ(r.good, s.goodFrames());
  EXPECT_EQ(r.mismatches, s.checksumErrors());
}

TEST_F(SynthCommandTest, badArgumentsAreRefusedWithStatusTwo) {
  const std::string log = "'" + folder_ + "log.dat'";
  const std::string cases[] = {
      "synth",
      "synth --seconds 5",
      "synth -o",
      "synth -o " + log + " --seconds 0",
      "synth -o " + log + " --seconds ten",
      "synth -o " + log + " --seconds -3",
      "synth -o " + log + " --seconds 5x",
      "synth -o " + log + " --seed -1",
      "synth -o " + log + " --seed",
      "synth -o " + log + " --scenario moon",
      "synth -o " + log + " --loud",
      "synth -o '" + folder_ + "missing/log.dat'",
  };
  for (const std::string& args : cases) {
    EXPECT_EQ(run(args), 2) << args;
    EXPECT_EQ(err.rfind("arvtool: ", 0), 0u) << args << ": " << err;
  }
  // Every case but the last that names an output uses this path, so one check at the end shows
  // that none of them left a log behind.
  EXPECT_FALSE(std::filesystem::exists(folder_ + "log.dat"));
}

// In-process: the writer's statistics against the reader over seeds and scenarios, and the good
// frames are the model's own frames, in order, with the time texts of the synthetic clock.
class SynthLogTest : public ::testing::TestWithParam<Scenario> {
 protected:
  // With an empty folder name the logs would land in the working directory; a failed assertion
  // here keeps the test body from running.
  void SetUp() override { ASSERT_FALSE(folder_.empty()); }
  test::ScratchFolder scratch_;
  // Members are initialised in the order of declaration, so scratch_ has to stay above this
  // reference to its folder.
  const std::string& folder_ = scratch_.folder();
};

TEST_P(SynthLogTest, readerFindsTheModelsFramesExceptTheOnesTheWriterCountsAsLost) {
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SynthLogOptions options;
    options.seed = seed;
    options.seconds = 60;
    options.scenario = GetParam();
    const std::string path = folder_ + "log" + std::to_string(seed) + ".dat";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    SynthLogWriter writer(options);
    ASSERT_EQ(writer.write(out), 0);
    // Closing flushes the buffered tail; reading the log earlier could find it cut short.
    std::fclose(out);

    const SynthLogStats& s = writer.stats();
    ReadBack r = readLog(path);
    ASSERT_EQ(r.good, s.goodFrames());
    ASSERT_EQ(r.mismatches, s.checksumErrors());

    // Match the good frames against the model's frames in order; record each one's index.
    EngineModel model(seed, options.scenario);
    std::vector<int> index;
    // Each model frame is compared with the first good frame still unmatched, and a lost frame is
    // simply passed over: if frame 2 was lost, index becomes 0, 1, 3. The size condition ends the
    // loop when all are matched and keeps the subscript in range.
    for (int f = 0; f < s.frames && index.size() < r.frames.size(); ++f) {
      if (model.next() == r.frames[index.size()]) index.push_back(f);
    }
    ASSERT_EQ(index.size(), r.frames.size()) << "a good frame is not one of the model's";

    int timed = 0;
    for (size_t i = 0; i < index.size(); ++i) {
      const std::string& text = r.timeTexts[i];
      if (text.empty()) continue;
      ++timed;
      // A record lost with its frame may be found again in front of the next one.
      int second = index[i] / kFramesPerSecond;
      // Dropping the five characters of "TIME:" leaves the text with its leading space, the form
      // in which the reader's time text is compared.
      std::string now = formatTimeMarker(addSeconds(options.start, second)).substr(5);
      // A frame in second 5 may carry the time of second 5 or of second 4. In second 0 this asks
      // for one second before the start, so addSeconds has to accept negative values.
      std::string before = formatTimeMarker(addSeconds(options.start, second - 1)).substr(5);
      EXPECT_TRUE(text == now || text == before) << "frame " << index[i] << ": " << text;
    }
    // Time records can be lost along with frames, so the number found is only held to more than
    // half of those written.
    EXPECT_GT(timed, s.timeRecords / 2);
    // Starting at -1 lets a first mark numbered 0 pass. Marks may have gaps but must rise
    // strictly, and the check after the loop demands at least one.
    int lastMark = -1;
    for (const std::string& mark : r.markTexts) {
      if (mark.empty()) continue;
      EXPECT_GT(std::stoi(mark), lastMark);
      lastMark = std::stoi(mark);
    }
    EXPECT_GE(lastMark, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, SynthLogTest,
                         ::testing::Values(Scenario::Drive, Scenario::Idle, Scenario::Wot),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           // These names end up in the test names. Any value other than Drive and
                           // Idle becomes "wot", so a further scenario needs its own branch, as
                           // test names must be unique.
                           return std::string(info.param == Scenario::Drive  ? "drive"
                                              : info.param == Scenario::Idle ? "idle"
                                                                             : "wot");
                         });

TEST(SynthClockTest, addSecondsCarriesIntoTheCalendar) {
  struct Case {
    LocalTime start;
    int64_t seconds;
    LocalTime expected;
  };
  // The cases cover a carry into minutes, a carry through every field at the year's end, 28
  // February in a leap year and in a common year, and a step backwards onto 29 February.
  const Case cases[] = {
      {{2024, 6, 14, 9, 30, 0}, 61, {2024, 6, 14, 9, 31, 1}},
      {{2024, 12, 31, 23, 59, 59}, 1, {2025, 1, 1, 0, 0, 0}},
      {{2024, 2, 28, 12, 0, 0}, 86400, {2024, 2, 29, 12, 0, 0}},
      {{2023, 2, 28, 12, 0, 0}, 86400, {2023, 3, 1, 12, 0, 0}},
      {{2024, 3, 1, 0, 0, 0}, -1, {2024, 2, 29, 23, 59, 59}},
  };
  for (const Case& c : cases) {
    // Comparing the formatted markers checks the fields that the marker shows and needs no
    // equality on LocalTime.
    EXPECT_EQ(formatTimeMarker(addSeconds(c.start, c.seconds)), formatTimeMarker(c.expected));
  }
}

}  // namespace
}  // namespace arv::sim
