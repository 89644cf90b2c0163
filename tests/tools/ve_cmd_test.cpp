// "arvtool ve-learn" and "arvtool ve-smooth": learning a deliberately wrong VE table back from a
// log of the engine model's frames, the printed tables, smoothing an image, and bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/data_frame.h"
#include "config/config_file.h"
#include "platform/dialogs.h"
#include "sim/engine_state.h"
#include "sim/payload_encoder.h"
#include "sim/synth_log.h"
#include "support/file_size_limit.h"
#include "support/test_files.h"
#include "support/tool_runner.h"
#include "support/ve_classic_image.h"
#include "velearn/ve_smoothing.h"

namespace arv::test {
namespace {

constexpr int kSourceVe = 150;
constexpr double kLeanFactor = 1.08;

bool inLeanRegion(int rpm, int kpa) { return rpm >= 2000 && rpm <= 3000 && kpa >= 40 && kpa <= 70; }

// A warm engine swept slowly through 1600..3400 RPM and 30..80 kPa, encoded by the engine
// model's payload encoder. Its true VE is 8 % above the table from 2000 to 3000 RPM at 40 to 70
// kPa, so there it runs lean: the block learn reads 138 (BLM input) or, in open loop with the
// block learn held at 128, the wideband reads 8 % above the commanded AFR (WB input).
std::vector<uint8_t> leanRegionLog(bool wideband) {
  sim::EngineState s;
  s.car.running = true;
  s.car.coolantC = 90;
  s.car.tpsPct = 10;
  s.car.runFrames = 100 * sim::kFramesPerSecond;
  s.ecm.integrator = 128;
  s.ecm.afrCommanded = 14.7;
  s.ecm.closedLoop = !wideband;
  s.ecm.blmLearn = !wideband;
  std::vector<uint8_t> log;
  auto frame = [&](int rpm, int kpa) {
    const bool lean = inLeanRegion(rpm, kpa);
    s.car.rpm = rpm;
    s.car.mapKpa = kpa;
    s.ecm.blm[0] = !wideband && lean ? 138 : 128;
    s.ecm.afrWideband = 14.7 * (wideband && lean ? kLeanFactor : 1.0);
    ++s.car.runFrames;
    DataFrame payload;
    sim::encodePayload(s, sim::RpmPath::ByteFields, payload.data());
    const auto wire = encodeFrame(payload.data());
    log.insert(log.end(), wire.begin(), wire.end());
  };
  for (int k = 0; k < 40; ++k) frame(1600, 30);  // until the engine counts as running
  bool up = true;
  for (int rpm = 1600; rpm <= 3400; rpm += 25) {
    for (int step = 0; step <= 50; ++step) frame(rpm, up ? 30 + step : 80 - step);
    up = !up;
  }
  return log;
}

class VeCommandTest : public test::ToolTest {
 protected:
  std::string file(const std::string& name, const std::vector<uint8_t>& bytes) {
    writeByteFile(path(name), bytes);
    return path(name);
  }
  // A configuration as the program saves it, from the built-in values changed by `change`.
  std::string config(const std::function<void(Settings&)>& change) {
    Settings settings = sim::synthLogSettings();
    change(settings);
    EXPECT_TRUE(saveConfig(settings, path("test.cfg")).saved());
    return path("test.cfg");
  }
  std::string learnArgs(const std::string& cfg, const std::string& print = "") {
    return "ve-learn --bin '" + path("src.bin") + "' --log '" + path("run.dat") + "' -o '" +
           path("new.bin") + "' --config '" + cfg + "'" +
           (print.empty() ? "" : " --print " + print);
  }
  // The learned VE of NEW.bin over the source's in the lean region's inner breakpoints (2200 to
  // 2800 RPM, 45 to 65 kPa), the lowest and the highest.
  std::pair<double, double> innerFactors(const std::vector<uint8_t>& image) {
    double low = 10, high = 0;
    for (int i = 18; i <= 21; ++i) {
      for (int j = 6; j <= 10; ++j) {
        const double f = image[classicVeOffset(i, j, false)] / static_cast<double>(kSourceVe);
        low = std::min(low, f);
        high = std::max(high, f);
      }
    }
    return {low, high};
  }
};

TEST_F(VeCommandTest, blockLearnLogCorrectsTheLeanRegion) {
  file("src.bin", classicImage(5, false, [](int, int) { return kSourceVe; }));
  file("run.dat", leanRegionLog(false));
  const std::string cfg = config([](Settings& s) { s.smoothFac = 0; });
  ASSERT_EQ(run(learnArgs(cfg, "corrections")), 0) << err;
  EXPECT_EQ(err, "");

  const std::vector<uint8_t> image = readByteFile(path("new.bin"));
  ASSERT_EQ(image.size(), 16384u);
  EXPECT_EQ(image[1], 6);
  EXPECT_EQ(storedChecksum(image), classicChecksum(image));
  // Block learn corrects two thirds of the error per run: 138 gives 134/128.
  const auto [low, high] = innerFactors(image);
  EXPECT_GE(low, 1.04);
  EXPECT_LE(high, 1.055);
  // Away from the region, where the engine ran as the table says, nothing changes.
  EXPECT_EQ(image[classicVeOffset(14, 3, false)], kSourceVe);   // 1700 RPM, 30 kPa
  EXPECT_EQ(image[classicVeOffset(24, 12, false)], kSourceVe);  // 3400 RPM, 80 kPa

  const std::vector<std::string> table = test::linesOf(out);
  ASSERT_EQ(table.size(), 2u + 32u);
  EXPECT_EQ(table[0], "    Corrections in Percent        ");
  EXPECT_EQ(table[1], "RPM/MAP 20  25  30  35  40  45  50  55  60  65  70  80  90 100 ");
  EXPECT_EQ(table[2 + 19].substr(0, 7), "2600   ");
  EXPECT_EQ(table[2 + 19].substr(7 + 5 * 4, 5 * 4), "  4   4   4   4   4 ");  // 45..65 kPa
  EXPECT_EQ(table[2 + 0], " 400     .   .   .   .   .   .   .   .   .   .   .   .   .   . ");
}

TEST_F(VeCommandTest, widebandLogCorrectsTheWholeLeanError) {
  file("src.bin", classicImage(5, false, [](int, int) { return kSourceVe; }));
  file("run.dat", leanRegionLog(true));
  const std::string cfg = config([](Settings& s) {
    s.smoothFac = 0;
    s.lrnInp = 1;
  });
  ASSERT_EQ(run(learnArgs(cfg, "new")), 0) << err;
  const std::vector<uint8_t> image = readByteFile(path("new.bin"));
  const auto [low, high] = innerFactors(image);
  EXPECT_GE(low, 1.07);
  EXPECT_LE(high, 1.09);
  const std::vector<std::string> table = test::linesOf(out);
  ASSERT_EQ(table.size(), 34u);
  EXPECT_EQ(table[0], "New Learned BIN Values in Percent ");
  EXPECT_EQ(table[2 + 19].substr(7 + 5 * 4, 4), " 63 ");  // 161 of 256
}

TEST_F(VeCommandTest, synthDriveWithAWrongVeRegionIsLearnedBackFromBlockLearn) {
  // The engine's true VE is 8 % above the ECM's table from 1400 to 2400 RPM at 25 to 45 kPa;
  // elsewhere the table is right. The drive cruises in closed loop at about 2000 RPM, where the
  // ECM's block learn settles near 128 x 1.08. (Wideband learning needs an ECM running open
  // loop with block learn at 128, which the drive's ECM does not; the constructed logs above
  // cover it.)
  ASSERT_EQ(run("synth -o '" + path("run.dat") +
                "' --seconds 600 --seed 3 --ve-error 1400:2400:25:45:1.08"),
            0)
      << err;
  file("src.bin", classicImage(5, false, [](int, int) { return kSourceVe; }));
  ASSERT_EQ(run(learnArgs(config([](Settings& s) { s.smoothFac = 0; }))), 0) << err;
  const std::vector<uint8_t> image = readByteFile(path("new.bin"));
  auto factor = [&](int row, int column) {
    return image[classicVeOffset(row, column, false)] / static_cast<double>(kSourceVe);
  };
  // 2000 RPM (row 17) at 25, 30 and 35 kPa (columns 2 to 4): richer, by part of the error.
  for (int j = 2; j <= 4; ++j) {
    EXPECT_GE(factor(17, j), 1.025) << "column " << j;
    EXPECT_LE(factor(17, j), 1.08) << "column " << j;
  }
  // 1000 and 1100 RPM (rows 7 and 8) at 35 and 40 kPa, below the region: as the table was, but
  // for the noise of the block learn near idle.
  for (int i = 7; i <= 8; ++i) {
    for (int j = 4; j <= 5; ++j) {
      EXPECT_NEAR(factor(i, j), 1.0, 0.02) << "row " << i << " column " << j;
    }
  }
}

TEST_F(VeCommandTest, learnedTableIsSmoothedByTheConfiguredFactor) {
  file("src.bin", classicImage(5, false, risingVe));
  file("run.dat", leanRegionLog(false));
  ASSERT_EQ(run(learnArgs(config([](Settings& s) { s.smoothFac = 0; }), "original")), 0) << err;
  const std::vector<uint8_t> unsmoothed = readByteFile(path("new.bin"));
  EXPECT_EQ(test::linesOf(out)[0], " Original BIN Values in Percent   ");
  EXPECT_EQ(test::linesOf(out)[2].substr(0, 15), " 400    19  21 ");  // 48 and 53 of 256
  std::filesystem::remove(path("new.bin"));
  ASSERT_EQ(run(learnArgs(config([](Settings& s) { s.smoothFac = 12; }))), 0) << err;
  const std::vector<uint8_t> smoothed = readByteFile(path("new.bin"));
  VeGridCells expected{};
  for (int i = 1; i <= 32; ++i) {
    for (int j = 1; j <= 14; ++j) expected[i][j] = unsmoothed[classicVeOffset(i, j, false)];
  }
  ASSERT_EQ(smoothLearnedVe(expected, false, 12), 0);
  for (int i = 1; i <= 32; ++i) {
    for (int j = 1; j <= 14; ++j) {
      ASSERT_EQ(smoothed[classicVeOffset(i, j, false)], expected[i][j]) << i << "," << j;
    }
  }
  EXPECT_EQ(out, "");
}

TEST_F(VeCommandTest, learnRefusesBadArgumentsAndFiles) {
  file("src.bin", classicImage(5, false, risingVe));
  file("run.dat", leanRegionLog(false));
  const std::string src = "'" + path("src.bin") + "'";
  const std::string log = "'" + path("run.dat") + "'";
  const std::string dst = "'" + path("new.bin") + "'";
  const std::vector<std::string> bad = {
      "ve-learn",
      "ve-learn --bin " + src + " --log " + log,
      "ve-learn --bin " + src + " --log " + log + " -o " + dst + " --print everything",
      "ve-learn --bin " + src + " --log " + log + " -o " + dst + " --speed 3",
      "ve-learn --bin " + src + " --log " + log + " -o",
      "ve-learn --bin '" + path("none.bin") + "' --log " + log + " -o " + dst,
      "ve-learn --bin " + src + " --log '" + path("none.dat") + "' -o " + dst,
      "ve-learn --bin " + src + " --log " + log + " -o " + dst + " --config '" + path("none.cfg") +
          "'",
  };
  for (const std::string& args : bad) {
    EXPECT_EQ(run(args), 2) << args;
    EXPECT_EQ(err.rfind("arvtool: ", 0), 0u) << args << ": " << err;
    EXPECT_FALSE(std::filesystem::exists(path("new.bin"))) << args;
  }
}

TEST_F(VeCommandTest, learnReportsTheProgramsMessages) {
  file("run.dat", leanRegionLog(false));
  std::vector<uint8_t> flash = classicImage(5, false, risingVe);
  flash[5] = 'F';
  for (const std::vector<uint8_t>& source : {flash, std::vector<uint8_t>{0, 5, 'A'}}) {
    file("src.bin", source);
    EXPECT_EQ(run(learnArgs(config([](Settings&) {}))), 1);
    EXPECT_EQ(err, "arvtool: Incorrect BIN File: Not an ARV Classic BIN!\n");
    EXPECT_FALSE(std::filesystem::exists(path("new.bin")));
  }
  file("src.bin", classicImage(5, false, risingVe));
  const std::string args =
      "ve-learn --bin '" + path("src.bin") + "' --log '" + path("run.dat") + "' -o ";
  file("new.bin", classicImage(2, false, risingVe));
  {
    const test::FileSizeLimit full(4096);
    EXPECT_EQ(run(args + "'" + path("new.bin") + "'"), 1);
  }
  EXPECT_EQ(err,
            "arvtool: File Write Error: Error Writing VE table to BIN File File too large (the old "
            "file is "
            "kept)\n");
  EXPECT_EQ(readByteFile(path("new.bin")), classicImage(2, false, risingVe));
  // A folder that is not there is said before any work.
  EXPECT_EQ(run(args + "'" + path("no/such/new.bin") + "'"), 2);
  EXPECT_EQ(err,
            "arvtool: cannot create " + path("no/such/new.bin") + ": No such file or directory\n");
}

// A table with a little noise over a rising base, as learning leaves it.
uint8_t noisyVe(int i, int j) {
  return static_cast<uint8_t>(60 + 3 * i + 5 * j + (i * 7 + j * 3) % 5 - 2);
}

TEST_F(VeCommandTest, smoothWritesTheSmoothedTableWithTheNextRevision) {
  const std::vector<uint8_t> in = classicImage(41, false, noisyVe);
  file("in.bin", in);
  ASSERT_EQ(run("ve-smooth '" + path("in.bin") + "' '" + path("out.bin") + "' --factor 12"), 0)
      << err;
  EXPECT_EQ(err, "");
  const std::vector<uint8_t> result = readByteFile(path("out.bin"));
  ASSERT_EQ(result.size(), 16384u);
  EXPECT_EQ(result[1], 42);
  EXPECT_EQ(storedChecksum(result), classicChecksum(result));
  VeGridCells expected{};
  for (int i = 1; i <= 32; ++i) {
    for (int j = 1; j <= 14; ++j) expected[i][j] = noisyVe(i, j);
  }
  ASSERT_EQ(smoothLearnedVe(expected, false, 12), 0);
  std::vector<bool> table(result.size(), false);
  for (int i = 1; i <= 32; ++i) {
    for (int j = 1; j <= 14; ++j) {
      EXPECT_EQ(result[classicVeOffset(i, j, false)], expected[i][j]) << i << "," << j;
      table[classicVeOffset(i, j, false)] = true;
      if (i == 17) {
        EXPECT_EQ(result[classicLow2000Offset(j)], expected[i][j]);
        table[classicLow2000Offset(j)] = true;
      }
    }
  }
  for (size_t k = 8; k < result.size(); ++k) {
    if (!table[k]) {
      ASSERT_EQ(result[k], in[k]) << "offset " << k;
    }
  }
}

TEST_F(VeCommandTest, smoothFactorComesFromTheConfigurationOrTheBuiltInValue) {
  file("in.bin", classicImage(1, false, noisyVe));
  VeGridCells builtIn{};
  for (int i = 1; i <= 32; ++i) {
    for (int j = 1; j <= 14; ++j) builtIn[i][j] = noisyVe(i, j);
  }
  ASSERT_EQ(smoothLearnedVe(builtIn, false, Settings{}.smoothFac), 0);
  ASSERT_EQ(run("ve-smooth '" + path("in.bin") + "' '" + path("out.bin") + "'"), 0) << err;
  EXPECT_EQ(readByteFile(path("out.bin"))[classicVeOffset(9, 4, false)], builtIn[9][4]);

  std::filesystem::remove(path("out.bin"));
  const std::string cfg = config([](Settings& s) { s.smoothFac = 0; });
  ASSERT_EQ(
      run("ve-smooth '" + path("in.bin") + "' '" + path("out.bin") + "' --config '" + cfg + "'"), 0)
      << err;
  const std::vector<uint8_t> unchanged = readByteFile(path("out.bin"));
  for (int i = 1; i <= 32; ++i) {
    for (int j = 1; j <= 14; ++j) ASSERT_EQ(unchanged[classicVeOffset(i, j, false)], noisyVe(i, j));
  }
  EXPECT_EQ(unchanged[1], 2);
}

TEST_F(VeCommandTest, smootherErrorIsPrintedAndTheTableWrittenUnsmoothed) {
  auto checker = [](int i, int j) { return static_cast<uint8_t>((i + j) % 2 ? 255 : 0); };
  file("in.bin", classicImage(1, false, checker));
  VeGridCells probe{};
  for (int i = 1; i <= 32; ++i) {
    for (int j = 1; j <= 14; ++j) probe[i][j] = checker(i, j);
  }
  const int error = smoothLearnedVe(probe, false, 1);
  ASSERT_GT(error, 0);
  EXPECT_EQ(run("ve-smooth '" + path("in.bin") + "' '" + path("out.bin") + "' --factor 1"), 1);
  EXPECT_EQ(err, "arvtool: Smoother Error: " + std::to_string(error) +
                     ": Error Smoothing VE table for VE Learn\n");
  const std::vector<uint8_t> result = readByteFile(path("out.bin"));
  EXPECT_EQ(result[classicVeOffset(3, 4, false)], 255);
  EXPECT_EQ(result[classicVeOffset(3, 5, false)], 0);
  EXPECT_EQ(storedChecksum(result), classicChecksum(result));
}

TEST_F(VeCommandTest, smoothRefusesBadInputAndChangesNothing) {
  file("in.bin", classicImage(1, false, noisyVe));
  const std::string in = "'" + path("in.bin") + "'";
  const std::string outPath = "'" + path("out.bin") + "'";
  const std::vector<std::string> bad = {
      "ve-smooth",
      "ve-smooth " + in,
      "ve-smooth " + in + " " + outPath + " --factor 21",
      "ve-smooth " + in + " " + outPath + " --factor x",
      "ve-smooth " + in + " " + outPath + " extra",
      "ve-smooth '" + path("none.bin") + "' " + outPath,
  };
  for (const std::string& args : bad) {
    EXPECT_EQ(run(args), 2) << args;
    EXPECT_EQ(err.rfind("arvtool: ", 0), 0u) << args;
    EXPECT_FALSE(std::filesystem::exists(path("out.bin"))) << args;
  }
  std::vector<uint8_t> wrongSignature = classicImage(1, false, noisyVe);
  wrongSignature[2] = 'X';
  file("in.bin", wrongSignature);
  EXPECT_EQ(run("ve-smooth " + in + " " + outPath), 1);
  EXPECT_EQ(err, "arvtool: Incorrect BIN File: Not an ARV Classic BIN!\n");
  EXPECT_FALSE(std::filesystem::exists(path("out.bin")));
  EXPECT_EQ(readByteFile(path("in.bin")), wrongSignature);
}

}  // namespace
}  // namespace arv::test
