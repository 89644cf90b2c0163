// A log's summary from constructed lines: the best quarter-mile run among several standing
// starts, runs that do not count, the wideband's range at full throttle only, marks and knock.
#include "analysis/log_summary/log_summary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/analysis_line.h"

namespace arv {
namespace {

struct Line {
  int vss = 0;
  int speed = 0;
  int tps = 0;
  double wb = 0;
  char flag = '0';
  int rpm = 1000;
};

std::string put(std::string line, int first, int last, const std::string& text) {
  const auto width = static_cast<size_t>(last - first + 1);
  line.replace(static_cast<size_t>(first), width, std::string(width - text.size(), ' ') + text);
  return line;
}

std::string lineText(const Line& l) {
  std::string line(kAnalysisLineChars, ' ');
  line[0] = l.flag;
  line = put(line, 1, 3, std::to_string(l.vss));
  line = put(line, 5, 10, "4004");  // 5280 / 4004 ft a pulse: the quarter mile is 1002 pulses
  line = put(line, 12, 18, "0:01:40");
  line = put(line, 20, 23, std::to_string(l.rpm));
  line = put(line, 25, 27, std::to_string(l.speed));
  line = put(line, 29, 31, "90");
  line = put(line, 33, 35, std::to_string(l.tps));
  char wb[8];
  std::snprintf(wb, sizeof wb, "%4.1f", l.wb);
  line = put(line, 96, 99, wb);
  return line + "\r\n";
}

// Lines standing still, then `frames` lines climbing `pulses` a frame (every other frame when
// pulses is 0), the speed-sensor count wrapping as the ECM's does.
class Drive {
 public:
  Drive& stand(int lines) {
    for (int i = 0; i < lines; ++i) add({count_, 0});
    return *this;
  }
  Drive& launch(int frames, int pulses) {
    for (int i = 1; i <= frames; ++i) {
      count_ = (count_ + (pulses > 0 ? pulses : i % 2)) % 255;
      add({count_, 30 + i % 50});
    }
    return *this;
  }
  Drive& add(const Line& l) {
    text_ += lineText(l);
    return *this;
  }
  long lines() const { return static_cast<long>(text_.size()) / kAnalysisLineSize; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  int count_ = 0;
};

TEST(LogSummary, theBestRunIsTheQuickestFromAStandingStart) {
  Drive d;
  d.stand(5).launch(110, 10).stand(5);
  const long quickStart = d.lines() - 1;  // the last line standing before the quicker launch
  d.launch(60, 20).stand(5);
  const LogSummary s = summarizeLines(d.text(), {}, 0, false);
  ASSERT_TRUE(s.bestRun);
  EXPECT_EQ(s.bestRun->start, quickStart);
  // 20 pulses a frame pass 1002 pulses at the 51st frame.
  EXPECT_DOUBLE_EQ(s.bestRun->quarterMile, 51 / 17.0);
  EXPECT_GT(s.bestRun->quarterMileSpeed, 30);
}

TEST(LogSummary, aRunOfMoreThanAMinuteOrWithoutAStandingStartIsNone) {
  Drive slow;
  slow.stand(3).launch(2100, 0);  // one pulse every other frame: 2004 frames to the quarter
  EXPECT_FALSE(summarizeLines(slow.text(), {}, 0, false).bestRun);
  Drive rolling;
  rolling.launch(200, 20);  // moving from its first line
  EXPECT_FALSE(summarizeLines(rolling.text(), {}, 0, false).bestRun);
  Drive idle;
  idle.stand(100);
  EXPECT_FALSE(summarizeLines(idle.text(), {}, 0, false).bestRun);
  EXPECT_FALSE(summarizeLines("", {}, 0, false).bestRun);
}

TEST(LogSummary, countsMaximaAndTheWidebandAtFullThrottleOnly) {
  Drive d;
  d.add({0, 0, 10, 16.5, '1', 900})
      .add({0, 20, 95, 12.1, '0', 4200})
      .add({0, 40, 89, 11.0, '2', 5900})
      .add({0, 35, 100, 13.4, '1', 3000})
      .add({0, 10, 90, 12.8, '0', 2000});
  const std::vector<uint16_t> knock = {65535, 1, 1, 3, 2};  // rises at 1 and 3; 3 to 2 is no knock
  const LogSummary s = summarizeLines(d.text(), knock, 7, false);
  EXPECT_EQ(s.frames, 5);
  EXPECT_EQ(s.checksumErrors, 7);
  EXPECT_DOUBLE_EQ(s.seconds, 12 / 17.0);
  EXPECT_EQ(s.marks, 2);
  EXPECT_EQ(s.knockEvents, 2);
  EXPECT_EQ(s.maxRpm, 5900);
  EXPECT_EQ(s.maxSpeed, 40);
  EXPECT_EQ(s.maxMap, 90);
  EXPECT_EQ(s.minFullThrottleWideband, 12.1);
  EXPECT_EQ(s.maxFullThrottleWideband, 13.4);

  Drive gentle;
  gentle.add({0, 0, 50, 14.7});
  EXPECT_FALSE(summarizeLines(gentle.text(), {}, 0, false).minFullThrottleWideband);
}

}  // namespace
}  // namespace arv
