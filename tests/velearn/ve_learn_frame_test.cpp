// VE learning per frame: which frames give a sample, which of them move the previous MAP and
// TPS, the running average of a fine cell, and the display's redraw and rebuild counters.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "velearn/ve_learn_fixture.h"

namespace arv::test {
namespace {

// Feeds made-up payload frames one at a time to the learning step and checks what each leaves in
// the shared state. A frame is judged against the MAP and TPS remembered before it, so most tests
// first call settle(), whose second frame is the first sample, and then feed the frame in
// question. Where that sample would distort an average, clearVeLearn() follows: it drops the
// sample but keeps the remembered MAP and TPS, so the next steady frame counts at once.
constexpr int kRpm = 2400;  // breakpoint row 19
constexpr int kMap = 50;    // breakpoint column 7

class VeLearnFrameTest : public VeLearnTest {
 protected:
  // Frames at kMap kPa and 10 % TPS until one is taken (the first is a step from 0 kPa), so
  // that the test frame is compared with them.
  void settle() {
    // Must come before the frames: with learning off the first one would not be remembered, and
    // the second would again be a step from 0 kPa.
    learnOn();
    feed(learnableFrame(kRpm, kMap));
    ASSERT_FALSE(state->sampleAccepted);
    feed(learnableFrame(kRpm, kMap));
    ASSERT_TRUE(state->sampleAccepted);
  }
  uint64_t samplesTaken() const {
    uint64_t n = 0;
    for (uint32_t c : state->learnCount.cells) n += c;
    return n;
  }
};

struct RejectionCase {
  std::string name;
  LearnInput input;
  std::function<void(Payload&)> change;  // applied to a frame at kMap + 3 kPa
  bool remembered;                       // its MAP becomes the previous MAP
  bool warning = false;                  // BlmWarning set
};

// The test frame is 3 kPa above the settled 50: within the steady limit of 5, so only the case's
// own change can reject it, yet previousMap tells by 53 or 50 whether it was remembered.
TEST_F(VeLearnFrameTest, eachRejectionTakesNoSampleAndRemembersAsItsRuleSays) {
  const std::vector<RejectionCase> cases = {
      {"coolant below [LRNLWR]", LearnInput::Blm, [](Payload& p) { p.set(227, 152); }, true},
      {"coolant above [LRNUPR]", LearnInput::Blm, [](Payload& p) { p.set(227, 201); }, true},
      {"acceleration enrichment", LearnInput::Blm, [](Payload& p) { p.set(13, 0x40); }, true},
      {"deceleration enleanment", LearnInput::Blm, [](Payload& p) { p.set(13, 0x10); }, true},
      {"TPS step of 6 %", LearnInput::Blm, [](Payload& p) { p.set(73, kSteadyTpsByte + 16); },
       true},
      {"below 400 RPM", LearnInput::Blm, [](Payload& p) { p.rpm(375); }, true},
      {"boost on a 2-bar sensor", LearnInput::Blm, [](Payload& p) { p.sensorBars(2).boostByte(4); },
       false},
      {"boost on a 3-bar sensor", LearnInput::Blm, [](Payload& p) { p.sensorBars(3).boostByte(4); },
       false},
      {"block learn off", LearnInput::Blm, [](Payload& p) { p.set(14, 0); }, true},
      {"integrator low against a rich block learn", LearnInput::Blm,
       [](Payload& p) { p.set(163, 140).set(164, 123); }, false},
      {"integrator high against a lean block learn", LearnInput::Blm,
       [](Payload& p) { p.set(163, 120).set(164, 133); }, false},
      {"closed loop in WB input", LearnInput::Wideband, [](Payload& p) { p.set(14, 0x80); }, true},
      {"BLM not 128 in WB input", LearnInput::Wideband, [](Payload& p) { p.set(163, 129); }, true,
       true},
  };
  for (const RejectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    settings.lrnInp = static_cast<int>(c.input);
    // A new state per case, because the hold-off after enrichment and the BLM warning would
    // otherwise reach into the next case.
    state = std::make_unique<VeLearnState>(settings);
    settle();
    Payload p =
        c.input == LearnInput::Blm ? learnableFrame(kRpm, kMap + 3) : widebandFrame(kRpm, kMap + 3);
    c.change(p);
    feed(p, 14.7);
    EXPECT_FALSE(state->sampleAccepted);
    EXPECT_EQ(samplesTaken(), 1u);  // the settling frame's
    EXPECT_EQ(state->previousMap, c.remembered ? kMap + 3 : kMap);
    EXPECT_EQ(state->blmWarning, c.warning);
  }
}

// A rejected step still becomes the reference: 61 kPa is 6 above 55 and fails, but the next frame
// at 61 passes.
TEST_F(VeLearnFrameTest, stepsOfFiveAreSteadyAndSixAreNot) {
  settle();
  feed(learnableFrame(kRpm, kMap + 5).set(73, kSteadyTpsByte + 13));  // +5 kPa, +5 %
  EXPECT_TRUE(state->sampleAccepted);
  feed(learnableFrame(kRpm, kMap + 11).set(73, kSteadyTpsByte + 13));  // +6 kPa
  EXPECT_FALSE(state->sampleAccepted);
  EXPECT_EQ(state->previousMap, kMap + 11);
  feed(learnableFrame(kRpm, kMap + 11).set(73, kSteadyTpsByte + 13));  // steady again
  EXPECT_TRUE(state->sampleAccepted);
}

// These are the last accepted values, 124 and 132; one count further, 123 and 133, is rejected in
// the cases above.
TEST_F(VeLearnFrameTest, integratorAtItsLimitsDoesNotBlockTheBlockLearn) {
  settle();
  feed(learnableFrame(kRpm, kMap, 140).set(164, 124));
  EXPECT_TRUE(state->sampleAccepted);
  feed(learnableFrame(kRpm, kMap, 120).set(164, 132));
  EXPECT_TRUE(state->sampleAccepted);
}

// The temperature is tested before the hold-off is counted down, so the loop feeds 35 frames for
// 34 counts.
TEST_F(VeLearnFrameTest, enrichmentBlocksThatFrameAndTheNext34ThatPassTheTemperature) {
  settle();
  feed(learnableFrame(kRpm, kMap).set(13, 0x40));
  EXPECT_EQ(state->sampleHoldoff, 34);
  for (int k = 0; k < 34; ++k) {
    // A cold frame in between neither counts down nor learns.
    if (k == 10) feed(learnableFrame(kRpm, kMap).set(227, 100));
    feed(learnableFrame(kRpm, kMap));
    ASSERT_FALSE(state->sampleAccepted) << "frame " << k;
  }
  feed(learnableFrame(kRpm, kMap));
  EXPECT_TRUE(state->sampleAccepted);
  EXPECT_EQ(count(kRpm, kMap), 2u);
}

TEST_F(VeLearnFrameTest, nothingIsLearnedOrRememberedUnlessRunningAndLearning) {
  feed(learnableFrame(kRpm, kMap));  // learning off
  learnOn();
  feed(learnableFrame(kRpm, kMap + 30), 0, false);  // engine not running
  EXPECT_EQ(count(kRpm, kMap) + count(kRpm, kMap + 30), 0u);
  EXPECT_EQ(state->previousMap, 0);
  EXPECT_EQ(state->fineColumn, kMap + 30 - 20);  // the position is still followed
}

// A first sample is stored as it is; the next two are each averaged half and half with the stored
// value, as in (140 + 120) / 2 = 130.
TEST_F(VeLearnFrameTest, samplesAverageIntoTheirFineCell) {
  settle();
  clearVeLearn(*state);
  feed(learnableFrame(kRpm, kMap, 140));
  EXPECT_EQ(average(kRpm, kMap), 140u);
  feed(learnableFrame(kRpm, kMap, 120));
  EXPECT_EQ(average(kRpm, kMap), 130u);
  feed(learnableFrame(kRpm, kMap, 133));
  EXPECT_EQ(average(kRpm, kMap), 131u);  // (130 + 133) / 2, rounded down
  EXPECT_EQ(count(kRpm, kMap), 3u);
}

// The position is set whether or not the frame is accepted, so no settling is needed. 2950 / 25 -
// 16 is row 102; 300 RPM would give -4 and is held at row 0.
TEST_F(VeLearnFrameTest, fineCellOfTheFrame) {
  learnOn();
  feed(learnableFrame(2950, 62));
  EXPECT_EQ(state->fineRow, 102);
  EXPECT_EQ(state->fineColumn, 42);
  feed(learnableFrame(2950, 62).mapByte(255));  // 99.7 kPa rounds to 100
  EXPECT_EQ(state->fineColumn, 80);
  EXPECT_EQ(state->roundedMap, 100);
  feed(learnableFrame(300, 20));
  EXPECT_EQ(state->fineRow, 0);
  EXPECT_EQ(state->fineColumn, 0);
  // With the extended table, speeds from 6000 RPM count by payload byte 243 (31.25 RPM).
  state->extendedRpmTable = true;
  // 6000 RPM is row 224 and byte 192; byte 208 is 16 steps further, so row 240, where rows of 25
  // RPM would give 244.
  feed(learnableFrame(6000, 50).set(243, 208));  // 6500 RPM
  EXPECT_EQ(state->fineRow, 240);
  feed(learnableFrame(5975, 50).set(243, 191));
  EXPECT_EQ(state->fineRow, 223);
}

// The ratio is scaled so that 128 means measured equals commanded, the same neutral value that BLM
// has.
TEST_F(VeLearnFrameTest, widebandSampleIsMeasuredOverCommandedAfr) {
  settings.lrnInp = 1;
  settle();
  clearVeLearn(*state);
  feed(widebandFrame(kRpm, kMap), 15.876);  // 8 % lean of 14.7
  EXPECT_TRUE(state->sampleAccepted);
  EXPECT_EQ(average(kRpm, kMap), 138u);  // 128 x 1.08 = 138.24
  EXPECT_EQ(widebandSample(13.5, 13.5), 128u);
  EXPECT_EQ(widebandSample(12.0, 15.0), 102u);  // 102.4
}

// The commanded AFR is the divisor of the sample, so 0 cannot give one. sampleAccepted alone
// therefore does not prove that a count rose.
TEST_F(VeLearnFrameTest, widebandWithoutCommandedAfrShowsTakenButStoresNothing) {
  settings.lrnInp = 1;
  settle();
  clearVeLearn(*state);
  feed(widebandFrame(kRpm, kMap).set(165, 0), 14.7);
  EXPECT_TRUE(state->sampleAccepted);
  EXPECT_EQ(count(kRpm, kMap), 0u);
  EXPECT_EQ(state->previousMap, kMap);
}

// A reading of 0 gives sample 0, which is counted like any other; the resulting correction of 0
// means "no correction", not a cut to nothing.
TEST_F(VeLearnFrameTest, widebandWithoutAChannelCountsButNeverCorrects) {
  settings.lrnInp = 1;
  settle();
  for (int k = 0; k < 40; ++k) feed(widebandFrame(kRpm, kMap), 0.0);
  EXPECT_EQ(count(kRpm, kMap), 41u);  // with the settling frame's
  EXPECT_EQ(average(kRpm, kMap), 0u);
  recomputeVeCorrections(*state);
  EXPECT_EQ(state->veCorrection[19][7], 0u);
}

// -3.0 / 14.7 x 128 is about -26, which an unsigned sample cannot hold, so the result stops at 0.
TEST_F(VeLearnFrameTest, negativeWidebandReadingGivesNoSample) {
  EXPECT_EQ(widebandSample(-3.0, 14.7), 0u);
}

TEST_F(VeLearnFrameTest, blmWarningStaysUntilTheDataAreCleared) {
  settings.lrnInp = 1;
  settle();
  feed(widebandFrame(kRpm, kMap).set(163, 131), 14.7);
  feed(widebandFrame(kRpm, kMap), 14.7);
  EXPECT_TRUE(state->sampleAccepted);
  EXPECT_TRUE(state->blmWarning);
  clearVeLearn(*state);
  EXPECT_FALSE(state->blmWarning);
}

// Learning is left off here: the redraw count does not depend on it.
TEST_F(VeLearnFrameTest, shownDisplayRedrawsOnceThePerSkipCountHasPassed) {
  settings.frameSkipCount = 2;
  std::vector<bool> redraws;
  for (int k = 0; k < 7; ++k) redraws.push_back(feed(learnableFrame(kRpm, kMap), 0, true, true));
  EXPECT_EQ(redraws, (std::vector<bool>{false, false, true, false, false, true, false}));
}

// Frame 1 is rejected as a step from 0 kPa but still counts towards the 17. The correction of 136
// / 128 is +6.25 %, less than the +9.4 % of the samples.
TEST_F(VeLearnFrameTest, hiddenDisplayRebuildsTheTablesEvery17thFrame) {
  originalVeAll(128);
  learnOn();
  for (int k = 1; k <= 16; ++k) {
    EXPECT_FALSE(feed(learnableFrame(kRpm, kMap, 140)));
    ASSERT_EQ(state->veCorrection[19][7], 0u) << "frame " << k;  // 2400 RPM, 50 kPa
  }
  feed(learnableFrame(kRpm, kMap, 140));
  EXPECT_EQ(state->veCorrection[19][7], 136u);
}

}  // namespace
}  // namespace arv::test
