// The engine model behind the simulator and the synthetic logs: determinism, the scripted phases
// and their status bits, rolling counters against the model's totals, the knock region, and
// payloads that decode back to the model's values.
#include "sim/engine_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/data_frame.h"
#include "decoding/adc_channels.h"
#include "decoding/engine_values.h"
#include "sim/engine_physics.h"

namespace arv::sim {
namespace {

// A number of frames, not of seconds; long enough for the drive scenario to pass through its
// phases and come back to idle.
constexpr int kTwoMinutes = 120 * EngineModel::kFramesPerSecond;

bool bit(const DataFrame& p, int byte, uint8_t mask) { return (p[byte] & mask) != 0; }

// Runs a model and hands every frame, with the model's state after it, to visit.
void drive(EngineModel& model, int frames,
           const std::function<void(const DataFrame&, const EngineState&)>& visit) {
  // The state is read after next(), so the payload and the state handed to visit belong to the
  // same frame.
  for (int i = 0; i < frames; ++i) {
    DataFrame p = model.next();
    visit(p, model.state());
  }
}

TEST(EngineModelTest, sameSeedGivesTheSameFramesAndAnotherSeedDifferentOnes) {
  EngineModel a(7), b(7), c(8);
  int differing = 0;
  for (int i = 0; i < kTwoMinutes; ++i) {
    // All three models advance once in every pass, so equal indexes are compared; skipping a call
    // to one of them would shift its frames for the rest of the run.
    DataFrame pa = a.next();
    ASSERT_EQ(pa, b.next()) << "frame " << i;
    if (pa != c.next()) ++differing;
  }
  // One differing frame would be weak proof that the seed matters, so more than half of them must
  // differ.
  EXPECT_GT(differing, kTwoMinutes / 2);
  EXPECT_EQ(a.vssPulses(), b.vssPulses());
  EXPECT_EQ(a.knockEvents(), b.knockEvents());
}

TEST(EngineModelTest, scenariosAreFoundByTheirNames) {
  EXPECT_EQ(EngineModel::scenarioByName("drive"), Scenario::Drive);
  EXPECT_EQ(EngineModel::scenarioByName("idle"), Scenario::Idle);
  EXPECT_EQ(EngineModel::scenarioByName("wot"), Scenario::Wot);
  // Names match by exact case, and an unknown or empty name gives no scenario instead of a
  // default.
  EXPECT_EQ(EngineModel::scenarioByName("Drive"), std::nullopt);
  EXPECT_EQ(EngineModel::scenarioByName(""), std::nullopt);
  // The round trip keeps scenarioName and scenarioByName in step with each other.
  for (Scenario s : {Scenario::Drive, Scenario::Idle, Scenario::Wot}) {
    EXPECT_EQ(EngineModel::scenarioByName(scenarioName(s)), s);
  }
}

// Each phase of the drive, in the order it comes, with a status the payload must show in it.
struct PhaseSign {
  // Compared with phaseName(), so the text must be spelled exactly as the model spells it.
  std::string_view phase;
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything; they judge by
  // the payload alone.
  bool (*shows)(const DataFrame&);
};
// The order of the rows is part of the test: row i must be the i-th phase the model enters.
const PhaseSign kPhaseSigns[] = {
    {"crank", "Async injection with the engine not yet running",
     [](const DataFrame& p) { return bit(p, 14, 0x10) && !bit(p, 1, 0x80); }},
    {"idle", "Idle bit", [](const DataFrame& p) { return bit(p, 2, 0x80); }},
    {"tip-in", "AE bit with tpsAE", [](const DataFrame& p) { return bit(p, 13, 0x40) && p[154]; }},
    {"wot", "PE bit at full throttle", [](const DataFrame& p) { return bit(p, 13, 0x80); }},
    {"cruise", "ClsdLp and BLM Ln",
     [](const DataFrame& p) { return bit(p, 14, 0x80) && bit(p, 14, 0x02); }},
    {"decel", "DFCO with FuelCut (byte 6 bit 7 clear)",
     [](const DataFrame& p) { return bit(p, 8, 0x08) && !bit(p, 6, 0x80); }},
};

TEST(EngineModelTest, twoMinutesOfDrivingGoThroughEveryPhaseInOrder) {
  EngineModel model(1);
  std::vector<std::string_view> order;
  std::set<std::string_view> signsSeen;
  for (int i = 0; i < kTwoMinutes; ++i) {
    DataFrame p = model.next();
    std::string_view phase = model.phaseName();
    // Recorded only when the phase changes, so order holds one entry for each stretch of frames
    // and a phase that returns later is listed again.
    if (order.empty() || order.back() != phase) order.push_back(phase);
    for (const PhaseSign& sign : kPhaseSigns) {
      // A sign has to show in at least one frame of its phase, not in all of them, since some last
      // only part of it.
      if (sign.phase == phase && sign.shows(p)) signsSeen.insert(sign.phase);
    }
    // Fuel cut is shown exactly while the ECM cuts fuel on deceleration.
    ASSERT_EQ(bit(p, 8, 0x08), !bit(p, 6, 0x80)) << "frame " << i;
  }
  ASSERT_GE(order.size(), std::size(kPhaseSigns));
  for (size_t i = 0; i < std::size(kPhaseSigns); ++i) EXPECT_EQ(order[i], kPhaseSigns[i].phase);
  EXPECT_EQ(order[std::size(kPhaseSigns)], "idle") << "the drive loops back to idle";
  for (const PhaseSign& sign : kPhaseSigns) {
    EXPECT_TRUE(signsSeen.count(sign.phase)) << sign.phase << ": " << sign.what;
  }
}

// The 8-bit counters' increases, wraps undone, against the model's totals.
struct CounterSums {
  uint64_t vss = 0, fuel = 0, knock = 0, knockEvents = 0;
  int vssWraps = 0, fuelWraps = 0, knockWraps = 0;
  int largestByteStep = 0;
};

// Uses up exactly `frames` frames of the model, the first as the starting point, so its totals can
// be compared with the sums afterwards. The model must be fresh for that.
CounterSums sumCounters(EngineModel& model, int frames) {
  CounterSums s;
  DataFrame prev = model.next();
  for (int i = 1; i < frames; ++i) {
    DataFrame p = model.next();
    for (int offset : {166, 241}) {
      // A fall in the byte is taken as one wrap: from 250 to 4 the difference is -246, and adding
      // 256 gives a step of 10. This holds only while a single step stays below 256.
      int step = p[offset] - prev[offset];
      bool wrapped = step < 0;
      if (wrapped) step += 256;
      s.largestByteStep = std::max(s.largestByteStep, step);
      (offset == 166 ? s.vss : s.fuel) += static_cast<uint64_t>(step);
      if (wrapped) ++(offset == 166 ? s.vssWraps : s.fuelWraps);
    }
    int k = payloadWord(p.data(), 115);
    int kPrev = payloadWord(prev.data(), 115);
    EXPECT_LT(k, 65535) << "the knock counter wraps at 65535";
    // This counter goes from 65534 to 0, so its cycle is 65535 and not 65536: from 65530 to 3 the
    // step is 65535 - 65530 + 3 = 8.
    int step = k >= kPrev ? k - kPrev : 65535 - kPrev + k;
    if (k < kPrev) ++s.knockWraps;
    // Knock counts arrive in whole events; a remainder would mean a step was split between frames
    // or the wrap was undone with the wrong cycle.
    EXPECT_EQ(step % kKnockCountsPerEvent, 0) << "frame " << i;
    s.knock += static_cast<uint64_t>(step);
    s.knockEvents += static_cast<uint64_t>(step / kKnockCountsPerEvent);
    prev = p;
  }
  return s;
}

TEST(EngineModelTest, rollingCountersRiseByWhatTheTotalsSayAndWrap) {
  for (Scenario scenario : {Scenario::Drive, Scenario::Wot, Scenario::Idle}) {
    SCOPED_TRACE(std::string(scenarioName(scenario)));
    EngineModel model(3, scenario);
    CounterSums s = sumCounters(model, kTwoMinutes);
    // The first frame's counters are 0 (key-on), so the sums are the totals.
    EXPECT_EQ(s.vss, model.vssPulses());
    EXPECT_EQ(s.fuel, model.fuelCounts());
    EXPECT_EQ(s.knock, model.knockCounts());
    EXPECT_EQ(s.knockEvents, model.knockEvents());
    EXPECT_LT(s.largestByteStep, 128) << "a step must not be mistaken for a wrap";
    EXPECT_GT(s.fuelWraps, 0);
    // The idle run is held to the same sums, but is not required to wrap its speed and knock
    // counters.
    if (scenario != Scenario::Idle) {
      EXPECT_GT(s.vssWraps, 0);
      EXPECT_GT(s.knockWraps, 0);
    }
  }
}

TEST(EngineModelTest, countersAgreeWithDistanceAndFuelAsTheTripComputerConvertsThem) {
  for (Scenario scenario : {Scenario::Drive, Scenario::Wot}) {
    EngineModel model(5, scenario);
    int pulsesPerMile = 0;
    // Starts at 0 because the counters are 0 at key-on, so the first frame adds nothing.
    int previousFuel = 0;
    double weightedCounts = 0;  // as the trip computer adds them up, for 8 cylinders
    drive(model, kTwoMinutes, [&](const DataFrame& p, const EngineState&) {
      EcmConfig ecm = ecmConfigFrom(p.data());
      pulsesPerMile = arv::pulsesPerMile(p.data(), ecm);
      // Adding 256 before the remainder keeps the result from going negative at a wrap: from 250
      // to 3 it is (3 - 250 + 256) % 256 = 9.
      int step = (p[241] - previousFuel + 256) % 256;
      previousFuel = p[241];
      int rpm = engineRpm(p.data(), ecm);
      weightedCounts += step;
      // Above 2400 rpm a count weighs rpm / 2400 in all: 10 counts at 3600 rpm add 10 and then 10
      // * 0.5, which makes 15.
      if (rpm > 2400) weightedCounts += step * (rpm / 2400.0 - 1);
      EXPECT_EQ(p[249], kFlowConstant);
    });
    EXPECT_EQ(pulsesPerMile, kPulsesPerMile);
    // The pulses are whole numbers while the distance is continuous, so they may differ by up to
    // one pulse.
    EXPECT_NEAR(static_cast<double>(model.vssPulses()) / pulsesPerMile, model.distanceMiles(),
                1.0 / pulsesPerMile);
    double gallons = weightedCounts * 0.00390630961 * kFlowConstant / 14400;
    EXPECT_NEAR(gallons, model.fuelGallons(), model.fuelGallons() * 0.01);
    // Keeps the comparisons above from passing on a car that hardly moved.
    EXPECT_GT(model.distanceMiles(), 0.5);
  }
}

TEST(EngineModelTest, knockHappensOnlyInsideTheDocumentedRegion) {
  for (Scenario scenario : {Scenario::Drive, Scenario::Wot}) {
    EngineModel model(11, scenario);
    // Marks that there is no earlier frame yet, so the first frame is never taken for knock.
    int previous = -1;
    int knockFrames = 0;
    drive(model, kTwoMinutes, [&](const DataFrame& p, const EngineState&) {
      EngineValues v = decodeEngineValues(p.data(), DecodeUnits{});
      // Knock is seen as a change of the decoded counter. Testing for inequality, not for a rise,
      // also catches the frame in which the counter wraps.
      if (previous >= 0 && v.knkCt != previous) {
        ++knockFrames;
        EXPECT_TRUE(bit(p, 13, 0x80)) << "PE";
        EXPECT_GE(v.rpm, kKnockRegion.minRpm);
        EXPECT_LE(v.rpm, kKnockRegion.maxRpm);
        EXPECT_GE(v.mapDisplay, kKnockRegion.minMapKpa);
        EXPECT_GT(v.rt, 0.0) << "a knock frame carries spark retard";
      }
      previous = v.knkCt;
    });
    // The region checks run only in frames with knock, so there must be enough of them to mean
    // anything.
    EXPECT_GT(knockFrames, 10) << scenarioName(scenario);
  }
}

TEST(EngineModelTest, payloadsDecodeToTheModelsValues) {
  EngineModel model(2);
  drive(model, kTwoMinutes, [](const DataFrame& p, const EngineState& s) {
    EngineValues v = decodeEngineValues(p.data(), DecodeUnits{});
    EXPECT_EQ(v.ecm.cylinderCode, 8);
    EXPECT_EQ(v.ecm.mapSensorBars, 1);
    EXPECT_TRUE(v.ecm.multiPort);
    EXPECT_EQ(v.ecm.ecmCodeLevel, 2);
    EXPECT_EQ(payloadWord(p.data(), 16), kPromId);
    EXPECT_EQ(p[256], 0) << "bank 0 of a Classic ECM";
    if (s.car.rpm >= 100) {
      // One count of the reference period is rpm^2 / 983040 rev/min.
      EXPECT_NEAR(v.rpm, s.car.rpm, s.car.rpm * s.car.rpm / 983040 / 2 + 1);
    }
    // The model's pressure can leave the range the payload shows, so it is held to 20 to 99.7 kPa
    // before comparing.
    EXPECT_NEAR(v.mapDisplay, std::min(std::max(s.car.mapKpa, 20.0), 99.7), 0.16);
    EXPECT_NEAR(v.cts, s.car.coolantC, 0.38);
    // The model keeps metres per second: times 3600 over 1609.344 gives miles per hour, so 20 m/s
    // is 44.7 mph.
    EXPECT_NEAR(v.vehicleSpeed, s.car.speedMs * 3600 / 1609.344, 0.5);
    // A full byte stands for 255 * 0.390625 = 99.6 percent, so full throttle cannot decode to 100.
    EXPECT_NEAR(v.tps, std::min(s.car.tpsPct, 255 * 0.390625), 0.2);
    EXPECT_NEAR(v.sPw, s.ecm.sPwMs, 0.01);
    EXPECT_NEAR(v.aePw, s.ecm.tpsAeMs + s.ecm.mapAeMs, 0.01);
    EXPECT_EQ(v.blm, s.ecm.blm[static_cast<size_t>(s.ecm.blmCell)]);
    // The TT-1 wideband on AD0 (AFR = v * 2 + 10) reads the model's exhaust.
    double wideband = channelVolts(p.data(), 0) * 2 + 10;
    // Held to 10 to 20 AFR, the span the sensor gives for 0 to 5 V; the exhaust itself may be
    // richer or leaner.
    EXPECT_NEAR(wideband, std::min(std::max(s.ecm.afrWideband, 10.0), 20.0), 0.011);
    EXPECT_EQ(bit(p, 1, 0x80), s.car.running);
    EXPECT_EQ(bit(p, 0, 0x10), !s.car.running);
  });
}

TEST(EngineModelTest, byteFieldPathGivesTheSameEngineSpeed) {
  EngineModel model(2, Scenario::Drive, RpmPath::ByteFields);
  drive(model, kTwoMinutes, [](const DataFrame& p, const EngineState& s) {
    int rpm = engineRpm(p.data(), ecmConfigFrom(p.data()));
    // Below 10 rev/min the decoded speed must be exactly 0, not merely close to it.
    if (s.car.rpm >= 10) {
      EXPECT_NE(p[31], 0);
      EXPECT_NEAR(rpm, s.car.rpm, 13.0);
    } else {
      EXPECT_EQ(rpm, 0);
    }
    // The byte counts steps of 25 rev/min, rounded to the nearest: 812 rpm is 32.48 steps and
    // gives 32. From 6375 rpm upward it stays at 255.
    EXPECT_EQ(p[28], std::min(255, static_cast<int>(std::floor(s.car.rpm / 25 + 0.5))));
  });
}

TEST(EngineModelTest, runtimeCountsWholeSecondsFromTheEngineFiring) {
  EngineModel model(4, Scenario::Idle);
  int firstRunningFrame = -1;
  for (int i = 0; i < 30 * EngineModel::kFramesPerSecond; ++i) {
    DataFrame p = model.next();
    int runtime = payloadWord(p.data(), 235);
    // Until the engine fires the run time must stay 0. Once firstRunningFrame is set, a frame
    // without the running bit fails, as the engine must not stop again.
    if (!bit(p, 1, 0x80)) {
      EXPECT_EQ(runtime, 0);
      EXPECT_EQ(firstRunningFrame, -1) << "the engine keeps running once started";
      continue;
    }
    if (firstRunningFrame < 0) firstRunningFrame = i;
    // Whole-number division: the count stays 0 for the first kFramesPerSecond frames, including
    // the one in which the engine fires, and then goes up by one each second.
    EXPECT_EQ(runtime, (i - firstRunningFrame) / EngineModel::kFramesPerSecond) << "frame " << i;
  }
  EXPECT_GT(firstRunningFrame, EngineModel::kFramesPerSecond) << "cranking takes a while";
}

TEST(EngineModelTest, warmCruiseLearnsTheVeErrorWithTheO2Switching) {
  EngineModel model(6);
  int cruiseFrames = 0, rich = 0, lean = 0, integratorOutside = 0;
  int lastBlm = 0;
  double expected = 0;
  drive(model, 80 * EngineModel::kFramesPerSecond, [&](const DataFrame& p, const EngineState& s) {
    // Leaves the lambda, not the test, so the frame is just not counted. Only cruising in closed
    // loop is of interest.
    if (model.phase() != Phase::Cruise || !bit(p, 14, 0x80)) return;
    // Also drops frames above 63.5 mph and those whose learning bit is clear, so the last frame
    // kept is one in which the BLM was still being learned.
    if (s.car.speedMs * 3600 / 1609.344 > 63.5 || !bit(p, 14, 0x02)) return;
    ++cruiseFrames;
    // Bytes from 136 up count as rich (601 mV) and up to 67 as lean (296 mV). Those between count
    // as neither, so both totals rise only if the sensor really swings.
    if (p[62] * 4.42 > 600) ++rich;
    if (p[62] * 4.42 < 300) ++lean;
    if (p[164] < 124 || p[164] > 132) ++integratorOutside;
    lastBlm = p[163];
    // Overwritten together with lastBlm, so the final comparison uses the same frame for both. 128
    // means no correction: a table error of 0.05 would call for a BLM of 134.4.
    expected = 128 * (1 + veTableError(s.car.rpm, s.car.mapKpa));
  });
  ASSERT_GT(cruiseFrames, 100);
  EXPECT_GT(rich, 10);
  EXPECT_GT(lean, 10);
  // Up to a tenth of the frames may have the integrator outside 124 to 132; once the BLM has taken
  // up the error, little is left for the integrator to correct.
  EXPECT_LT(integratorOutside, cruiseFrames / 10);
  EXPECT_NEAR(lastBlm, expected, 2.5);
}

TEST(EngineModelTest, payloadsNeverHoldMarkerTexts) {
  // "TIME:" or "MARK" inside a payload would be taken out by the frame reader as a marker.
  for (Scenario scenario : {Scenario::Drive, Scenario::Idle, Scenario::Wot}) {
    for (uint64_t seed : {1, 2, 3}) {
      EngineModel model(seed, scenario);
      for (int i = 0; i < kTwoMinutes; ++i) {
        DataFrame p = model.next();
        // Built with an explicit size because a payload may hold zero bytes, at which a search of
        // a C string would stop. The view refers to p and is good for this pass only.
        std::string_view text(reinterpret_cast<const char*>(p.data()), p.size());
        ASSERT_EQ(text.find("TIME:"), std::string_view::npos) << "frame " << i;
        ASSERT_EQ(text.find("MARK"), std::string_view::npos) << "frame " << i;
      }
    }
  }
}

TEST(EngineModelTest, bankInformationOverridesPayloadByte256) {
  EngineModel model(1);
  EXPECT_EQ(model.next()[256], 0);
  // Set between two frames, it must show in the very next one.
  model.setBankInfo(0x83);
  EXPECT_EQ(model.next()[256], 0x83);
}

}  // namespace
}  // namespace arv::sim
