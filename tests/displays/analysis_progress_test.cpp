// The build's progress bar is moved only when a step moves its filled part by a pixel, and still
// ends at the position the build reached.
#include "displays/analysis/analysis_progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "analysis/analysis_build.h"
#include "support/analysis_log_fixture.h"
#include "support/scratch_folder.h"

namespace arv {
namespace {

// Keeps every position the bar is given.
class RecordingBar : public ProgressControl {
 public:
  int id() const override { return 0; }
  void setText(std::string_view) override {}
  std::string text() const override { return {}; }
  void setEnabled(bool) override {}
  bool isEnabled() const override { return true; }
  void setFocus() override {}
  bool hasFocus() const override { return false; }
  void setKeyFilter(KeyFilter) override {}
  void setRange(int, int maximum) override { this->maximum = maximum; }
  void setStep(int) override {}
  void stepIt() override { ADD_FAILURE() << "the bar is stepped by position"; }
  void setPosition(int position) override { positions.push_back(position); }
  int position() const override { return positions.empty() ? 0 : positions.back(); }

  int maximum = -1;
  std::vector<int> positions;
};

constexpr int kBarPixels = 750;

// The filled pixel columns of a bar `pixels` wide at each position it was given.
std::vector<long long> pixelsOf(const RecordingBar& bar, int pixels) {
  std::vector<long long> out;
  for (int p : bar.positions) out.push_back(static_cast<long long>(p) * pixels / bar.maximum);
  return out;
}

TEST(AnalysisProgress, aLongBuildMovesTheBarOncePerPixelAndEndsWhereTheBuildDid) {
  analysis_test::AnalysisRig rig;
  RecordingBar bar;
  PixelStepProgress progress(bar, kBarPixels);
  rig.context.progress = &progress;
  test::ScratchFolder folder;
  analysis_test::LogBytes log;
  constexpr int kLines = 25'500;  // 1,500 steps: two to a pixel
  for (int n = 0; n < kLines; ++n) log.frame(analysis_test::idlePayload(n / 17));
  ASSERT_TRUE(log.writeTo(folder.path("long.dat")));
  std::FILE* out = std::fopen(folder.path("long.txt").c_str(), "wb");
  ASSERT_NE(out, nullptr);
  const AnalysisBuildResult result = buildAnalysisFile(folder.path("long.dat"), out, rig.context);
  std::fclose(out);
  ASSERT_EQ(result.status, BuildStatus::Built);

  ASSERT_EQ(bar.maximum, kLines / 17);
  ASSERT_FALSE(bar.positions.empty());
  EXPECT_EQ(bar.positions.front(), 0);
  EXPECT_EQ(bar.positions.back(), kLines / 17);  // the full bar
  EXPECT_LE(bar.positions.size(), static_cast<size_t>(kBarPixels) + 1);
  // No position given twice to the same pixel column: each one moved the bar.
  const std::vector<long long> px = pixelsOf(bar, kBarPixels);
  for (size_t i = 1; i < px.size(); ++i) EXPECT_LT(px[i - 1], px[i]) << "position " << i;
}

TEST(AnalysisProgress, theBarKeepsEveryPixelAndTheLastPositionWhenStepsAreFewOrWrap) {
  struct Case {
    int range, steps, pixels;
    size_t shown;  // positions given after the first
    int last;
  };
  constexpr Case kCases[] = {
      {100, 100, kBarPixels, 100, 100},  // fewer steps than pixels: every one shows
      {3000, 1000, 10, 4, 1000},         // ends short of the range: its last position shown
      {1000, 1500, 10, 16, 500},         // past the range the bar starts over, as stepIt does
      {0, 5, kBarPixels, 0, 0},          // an empty log: the bar stays empty
  };
  for (const Case& c : kCases) {
    RecordingBar bar;
    PixelStepProgress progress(bar, c.pixels);
    progress.begin(c.range);
    for (int i = 0; i < c.steps; ++i) progress.step();
    progress.end();
    ASSERT_FALSE(bar.positions.empty());
    EXPECT_EQ(bar.positions.size() - 1, c.shown) << c.range << " " << c.steps;
    EXPECT_EQ(bar.positions.back(), c.last) << c.range << " " << c.steps;
  }
}

}  // namespace
}  // namespace arv
