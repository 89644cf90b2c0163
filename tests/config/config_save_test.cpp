// Saving the configuration file: the exact bytes of a file of built-in values, clamping that also
// changes the settings, number formats, the round trip and the failure message.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "config/config_file.h"
#include "config/config_table.h"
#include "config/settings.h"
#include "config_test_files.h"

namespace arv {
namespace {

// The file a first save writes, spelt out line by line.
std::string builtInFile() {
  // An empty text still has the blank after its bracket, so "[DLOG] " must keep its trailing
  // space. The array holds 59 lines in the order they are expected in the file, and the whole-file
  // comparisons fail if two of them swap places.
  const char* singles[] = {"[ID] ARV Classic Vantix Display",
                           "[PORT] COM2",
                           "[DLOG] ",
                           "[DLOGNAME] ",
                           "[DLOGPATH] ",
                           "[PLAY] ",
                           "[PLAYNAME] ",
                           "[PLAYPATH] ",
                           "[LEARNVE] ",
                           "[LEARNVENAME] ",
                           "[LEARNVEPATH] ",
                           "[NEWVE] ",
                           "[NEWVENAME] ",
                           "[NEWVEPATH] ",
                           "[ANALYSIS] ",
                           "[ANALYSISNAME] ",
                           "[ANALYSISPATH] ",
                           "[TEMPERSCALE] 1",
                           "[LRNLWR] 75",
                           "[LRNUPR] 110",
                           "[LRNINP] 0",
                           "[PBSPD] 50",
                           "[RDLN] 5800",
                           "[RPMRANGE] 7000",
                           "[MPHRANGE] 120",
                           "[KPHORMPH] 0",
                           "[SMOOTHFAC] 5",
                           "[AUTOVSAVE] 0",
                           "[AUTOVTIME] 5",
                           "[AUTOVSHOW] 1",
                           "[KNOCKALERT] 1",
                           "[SAVETRIP] 0",
                           "[BFRVSSPPM] 0",
                           "[BFRFLWCNST] 0",
                           "[TOTALPW] 0.000000",
                           "[TOTALVSS] 0.000000",
                           "[XPOSMALF] -1",
                           "[YPOSMALF] -1",
                           "[ACTVMALF] 0",
                           "[XPOSFBNK] -1",
                           "[YPOSFBNK] -1",
                           "[ACTVFBNK] -1",
                           "[XPOSHWND] -1",
                           "[YPOSHWND] -1",
                           "[FLSHBANK] 0",
                           "[FLSHVERIFY] 1",
                           "[FLSHSETBANK] 1",
                           "[FLSHACTION] 1",
                           "[FLSHBIN] ",
                           "[FLSHBINFILE] ",
                           "[FLSHBINPATH] ",
                           "[READBIN] ",
                           "[READBINFILE] ",
                           "[READBINPATH] ",
                           "[ANASHEADER] 0",
                           "[ANA.CSV] 0",
                           "[ENTERPAUSE] 0",
                           "[TRANSTYPE] 0",
                           "[UPDATERATE] 0"};
  std::string file;
  // Lines end in CR LF whatever the platform, and the last line has one too, which lets countLines
  // count every line.
  for (const char* line : singles) file += std::string(line) + "\r\n";
  // Sixteen user devices with nine lines each add 144 lines. The number sits inside the bracket
  // without padding, as in "[UD0ACTIVE]" and "[UD15ACTIVE]".
  for (int n = 0; n < 16; ++n) {
    const std::string ud = "[UD" + std::to_string(n);
    file += ud + "ACTIVE] 0\r\n" + ud + "NAME] -Available Device Entry-\r\n" + ud +
            "UNIT] NEW\r\n" + ud + "VOLTJ] 0\r\n" + ud + "VOLTK] 5000\r\n" + ud + "UNITJ] 0\r\n" +
            ud + "UNITK] 1000000\r\n" + ud + "WIDTH] 4\r\n" + ud + "PRECI] 4\r\n";
  }
  // Eight channels with seven lines each add 56 lines. Type -1 with the name "None" stands for a
  // channel without a device.
  for (int n = 0; n < 8; ++n) {
    const std::string ad = "[AD" + std::to_string(n);
    file += ad + "TYPE] -1\r\n" + ad + "INSTA] 0\r\n" + ad + "INDEX] 0\r\n" + ad +
            "NAME] None\r\n" + ad + "FILTER] 100\r\n" + ad + "WBPREF] 0\r\n" + ad + "FPPREF] 0\r\n";
  }
  return file;
}

// Counts CR LF pairs, stepping two characters past each find so that no pair is counted twice.
// Text after the last pair is not counted, so a file that lost its final line end comes out one
// short.
size_t countLines(const std::string& text) {
  size_t lines = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

class ConfigSaveTest : public ::testing::Test {
 protected:
  // Takes the settings by reference because saving clamps them in place, and the tests look at
  // them afterwards. The checks are EXPECT ones because the fatal ASSERT macros need a function
  // that returns void.
  std::string save(Settings& settings) {
    const ConfigResult saved = saveConfig(settings, files.path());
    EXPECT_EQ(saved.status, ConfigStatus::Saved);
    EXPECT_FALSE(saved.hasMessage());
    return files.read();
  }

  // GoogleTest builds a new fixture object for each test, so this member is constructed anew each
  // time as well.
  test::ConfigFolder files;
};

// The load finds no file and its result is ignored; what counts is that the settings then hold the
// built-in values. The 259 lines are 59 single ones, 16 * 9 for the devices and 8 * 7 for the
// channels.
TEST_F(ConfigSaveTest, firstSaveAfterMissingFileWritesEveryLine) {
  Settings settings;
  loadConfig(settings, files.path());
  const std::string written = save(settings);
  EXPECT_EQ(countLines(written), 259u);
  EXPECT_EQ(written, builtInFile());
}

TEST_F(ConfigSaveTest, saveReplacesTheWholeFile) {
  // The old content is several times longer than the new file, so a save that wrote over it
  // without truncating would leave a tail of x characters. No load comes first here, which also
  // shows that a default-constructed Settings already holds the built-in values.
  files.write(std::string(20000, 'x'));
  Settings settings;
  EXPECT_EQ(save(settings), builtInFile());
}

// One out-of-range setting: set puts it in, line is the text expected in the file, and kept reads
// the setting back after the save. The lambdas capture nothing, so they convert to these plain
// function pointers.
struct ClampCase {
  const char* name;
  void (*set)(Settings&);
  std::string line;
  int32_t (*kept)(const Settings&);
  int32_t expected;
};

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in a
// second ::testing::Test base and make the class ambiguous.
class ConfigClampTest : public ConfigSaveTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ConfigClampTest, outOfRangeValueIsSavedAndKeptAtTheNearerBound) {
  const ClampCase& c = GetParam();
  Settings settings;
  c.set(settings);
  const std::string written = save(settings);
  // The line ends on both sides make this a whole-line match; without the trailing one, an
  // expected "[RDLN] 0" would also be found in a line that merely starts that way. The very first
  // line of the file could not be matched like this, as nothing precedes it. A failure prints just
  // the first 200 characters.
  EXPECT_NE(written.find("\r\n" + c.line + "\r\n"), std::string::npos) << written.substr(0, 200);
  EXPECT_EQ(c.kept(settings), c.expected);
}

// Values beyond either end are covered: 1500 comes down to 1280, while -5 comes up to 0. Each case
// name becomes part of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Bounds, ConfigClampTest,
    ::testing::Values(
        ClampCase{"windowLeftEdge", [](Settings& s) { s.xPosHwnd = 1500; }, "[XPOSHWND] 1280",
                  [](const Settings& s) { return s.xPosHwnd; }, 1280},
        ClampCase{"redlineNegative", [](Settings& s) { s.rdln = -5; }, "[RDLN] 0",
                  [](const Settings& s) { return s.rdln; }, 0},
        ClampCase{"bankWindowOpen", [](Settings& s) { s.actvFbnk = 1; }, "[ACTVFBNK] -1",
                  [](const Settings& s) { return s.actvFbnk; }, -1},
        ClampCase{"flashBankShort", [](Settings& s) { s.flshBank = 9; }, "[FLSHBANK] 7",
                  [](const Settings& s) { return int32_t{s.flshBank}; }, 7},
        ClampCase{"speedPulses", [](Settings& s) { s.bfrVssPpm = 70000; }, "[BFRVSSPPM] 65535",
                  [](const Settings& s) { return s.bfrVssPpm; }, 65535},
        ClampCase{"deviceWidth", [](Settings& s) { s.userDevices[4].width = 11; }, "[UD4WIDTH] 10",
                  [](const Settings& s) { return s.userDevices[4].width; }, 10},
        ClampCase{"channelFilter", [](Settings& s) { s.adChannels[2].filter = 250; },
                  "[AD2FILTER] 100", [](const Settings& s) { return s.adChannels[2].filter; }, 100},
        ClampCase{"autoUpdateMinutes", [](Settings& s) { s.autoVTime = 0; }, "[AUTOVTIME] 1",
                  [](const Settings& s) { return s.autoVTime; }, 1},
        // The learning limits span 0 to 220 degrees C, in the scale they are kept in.
        ClampCase{"coolantCelsius", [](Settings& s) { s.lrnUpr = 230; }, "[LRNUPR] 220",
                  [](const Settings& s) { return s.lrnUpr; }, 220},
        ClampCase{"coolantFahrenheit",
                  [](Settings& s) {
                    // With the scale at 0 the same 230 that was cut to 220 above is kept, because
                    // the upper limit becomes 220 * 1.8 + 32 = 428.
                    s.temperScale = 0;
                    s.lrnUpr = 230;
                  },
                  "[LRNUPR] 230", [](const Settings& s) { return s.lrnUpr; }, 230},
        ClampCase{"coolantFahrenheitTop",
                  [](Settings& s) {
                    // 500 lies above the converted limit too and is cut to 428. The lower learning
                    // limit is used here, so both of them are seen to follow the scale.
                    s.temperScale = 0;
                    s.lrnLwr = 500;
                  },
                  "[LRNLWR] 428", [](const Settings& s) { return s.lrnLwr; }, 428}),
    [](const ::testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });

TEST_F(ConfigSaveTest, realsAreWrittenWithSixDecimalsUnchecked) {
  Settings settings;
  // 1234.5 is padded to "1234.500000". The negative total below is neither raised to 0 in the file
  // nor changed in the settings, unlike the integer settings.
  settings.totalPw = 1234.5;
  settings.totalVss = -5;
  const std::string written = save(settings);
  EXPECT_NE(written.find("\r\n[TOTALPW] 1234.500000\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\n[TOTALVSS] -5.000000\r\n"), std::string::npos);
  EXPECT_EQ(settings.totalVss, -5);
}

TEST_F(ConfigSaveTest, textsAreWrittenAsStored) {
  Settings settings;
  settings.dlog = "/home/user/logs/run 1.dat";
  // A cleared text still gets its line, with the blank after the bracket and nothing behind it.
  // The path above contains a blank and is written without quotes.
  settings.dlogName.clear();
  const std::string written = save(settings);
  EXPECT_NE(written.find("\r\n[DLOG] /home/user/logs/run 1.dat\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\n[DLOGNAME] \r\n"), std::string::npos);
}

// Every setting away from its built-in value, within its limits.
Settings unusualSettings() {
  Settings settings;
  int i = 0;
  for (const ConfigRow& row : ConfigTable) {
    ConfigField field = fieldOf(settings, row);
    ++i;
    // The remainder runs from 0 to upper - lower, so the result stays within the row's limits. For
    // limits 0 to 7 and i = 10 it is 7 - 10 % 8 = 5.
    if (field.integer) *field.integer = row.upper - (i % (row.upper - row.lower + 1));
    if (field.shortInt)
      *field.shortInt = static_cast<int16_t>(row.upper - (i % (row.upper - row.lower + 1)));
    // Multiples of 1.25 are exact in binary and need at most two decimals, so the six written
    // decimals bring back the same double.
    if (field.real) *field.real = -1.25 * i;
    if (field.text) {
      // For text rows row.lower serves as a size, and the text is cut to two characters less: with
      // 10 and i = 12, "v12 with" remains. Where the size allows, the double blank shows whether
      // inner blanks survive loading.
      std::string text = "v";
      text += std::to_string(i);
      text += " with  inner blanks";
      *field.text = text.substr(0, row.lower - 2);
    }
  }
  settings.saveTrip = 1;  // keeps the totals through the load
  return settings;
}

TEST_F(ConfigSaveTest, saveLoadSaveIsByteIdentical) {
  // Not const, because the save may clamp values that depend on other settings, such as the
  // learning limits. The comparisons below therefore use the values that really went into the
  // file.
  Settings original = unusualSettings();
  const std::string first = save(original);
  // Starts from the built-in values, so a line the load skipped would show up as a difference in
  // the second file. That save replaces the first file, which is why its bytes were read into a
  // string beforehand.
  Settings loaded;
  loadConfig(loaded, files.path());
  const std::string second = save(loaded);
  EXPECT_EQ(first, second);
  EXPECT_EQ(loaded.totalPw, original.totalPw);
  EXPECT_EQ(loaded.userDevices[9].name, original.userDevices[9].name);
  EXPECT_EQ(loaded.adChannels[3].filter, original.adChannels[3].filter);
  EXPECT_EQ(loaded.flshAction, original.flshAction);
}

TEST_F(ConfigSaveTest, unwritablePathShowsTheMessageAndFails) {
  const std::string path = files.folder() + "missing/ARV_Vantix.cfg";
  Settings settings;
  // Called directly, as the fixture's save expects success. The folder "missing" was not created
  // and the save does not create it, so opening fails and the message ends with the full path.
  const ConfigResult saved = saveConfig(settings, path);
  EXPECT_EQ(saved.status, ConfigStatus::CannotOpen);
  EXPECT_EQ(saved.text, "Can not open Configuration File: \n\n " + path);
  EXPECT_EQ(saved.caption, "Configuration File Error");
}

TEST_F(ConfigSaveTest, lineWriterAppendsTheSameBlockAsTheFile) {
  Settings settings = unusualSettings();
  // The block has no line end, so the comparison shows that the writer appends directly behind
  // existing text and adds no separator of its own.
  std::string block = "TIME: 01/02/2024 - 10:11:12";
  writeConfigLines(settings, block);
  const std::string file = save(settings);
  EXPECT_EQ(block, "TIME: 01/02/2024 - 10:11:12" + file);

  // tmpfile opens in binary update mode, so the CR LF pairs pass through untranslated.
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(writeConfigLines(settings, stream), 0);
  // The position after writing is the number of bytes written, so it must be taken before the
  // rewind. The rewind is also what allows reading after writing on the same stream.
  std::string streamed(static_cast<size_t>(std::ftell(stream)), '\0');
  std::rewind(stream);
  ASSERT_EQ(std::fread(streamed.data(), 1, streamed.size(), stream), streamed.size());
  std::fclose(stream);
  EXPECT_EQ(streamed, file);
}

TEST_F(ConfigSaveTest, lineWriterClampsToo) {
  Settings settings;
  // 100 is below the lower limit of 1000. Both the text and the setting must change, so the
  // clamping does not depend on saving to a file.
  settings.rpmRange = 100;
  std::string block;
  writeConfigLines(settings, block);
  EXPECT_NE(block.find("\r\n[RPMRANGE] 1000\r\n"), std::string::npos);
  EXPECT_EQ(settings.rpmRange, 1000);
}

}  // namespace
}  // namespace arv
