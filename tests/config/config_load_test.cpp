// Loading the configuration file: key matching, the separator, per-kind reading with its
// fallbacks, the text length rule, long lines, duplicates, and the steps after the last line.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "config/config_file.h"
#include "config/config_file_lines.h"
#include "config/settings.h"
#include "config_test_files.h"

namespace arv {
namespace {

// Each test gets its own fixture object and with it its own ConfigFolder, so a file written by one
// test is not meant to be seen by another.
class ConfigLoadTest : public ::testing::Test {
 protected:
  // Goes through a real file and starts from built-in settings, so a field the content does not
  // set shows its built-in value. The checks are EXPECT because ASSERT needs a function returning
  // void; a failed load is therefore recorded and the caller still runs on. Tests that expect a
  // message or another status call loadConfig themselves.
  Settings load(const std::string& content) {
    files.write(content);
    Settings settings;
    const ConfigResult loaded = loadConfig(settings, files.path());
    EXPECT_EQ(loaded.status, ConfigStatus::Loaded);
    EXPECT_FALSE(loaded.hasMessage());
    return settings;
  }

  test::ConfigFolder files;
};

// A missing file is created without any content: the built-in values stay in memory and reach the
// disk only through a save. The second load finds that empty file, so its status is Loaded and no
// longer Created.
TEST_F(ConfigLoadTest, missingFileKeepsBuiltInValuesAndIsCreatedEmpty) {
  Settings settings;
  const ConfigResult created = loadConfig(settings, files.path());
  EXPECT_EQ(created.status, ConfigStatus::Created);
  EXPECT_FALSE(created.hasMessage());
  EXPECT_EQ(settings.port, "COM2");
  EXPECT_EQ(settings.lrnLwr, 75);
  EXPECT_EQ(settings.rdln, 5800);
  EXPECT_EQ(settings.smoothFac, 5);
  EXPECT_EQ(settings.userDevices[7].preci, 4);
  EXPECT_EQ(settings.adChannels[5].name, "None");
  ASSERT_TRUE(files.exists());
  EXPECT_EQ(files.read(), "");

  // Loading the empty file again changes nothing and leaves it empty.
  Settings again;
  EXPECT_EQ(loadConfig(again, files.path()).status, ConfigStatus::Loaded);
  EXPECT_EQ(again.rdln, 5800);
  EXPECT_EQ(files.read(), "");
}

// The parent folders do not exist, so the file can be neither opened nor created and the error
// stays ENOENT. COM9 differs from the built-in COM2, which shows that a failed load does not reset
// the settings either.
TEST_F(ConfigLoadTest, unopenablePathShowsTheMessageAndKeepsTheSettings) {
  const std::string path = files.folder() + "no/such/folder/ARV_Vantix.cfg";
  Settings settings;
  settings.port = "COM9";
  const ConfigResult loaded = loadConfig(settings, path);
  EXPECT_EQ(loaded.status, ConfigStatus::CannotOpen);
  EXPECT_EQ(loaded.error, ENOENT);
  EXPECT_EQ(loaded.text, "Can not open Configuration File: \n\n " + path);
  EXPECT_EQ(loaded.caption, "Configuration File Error");
  EXPECT_EQ(settings.port, "COM9");
}

// With ConfigCreate::Never a missing file is a quiet outcome: there is no message to show, yet
// oneLine() still words the reason for a caller that wants it.
TEST_F(ConfigLoadTest, withoutCreatingAMissingFileIsNeitherMadeNorReported) {
  Settings settings;
  const ConfigResult loaded = loadConfig(settings, files.path(), ConfigCreate::Never);
  EXPECT_EQ(loaded.status, ConfigStatus::Missing);
  EXPECT_FALSE(loaded.hasMessage());
  EXPECT_FALSE(files.exists());
  EXPECT_EQ(loaded.oneLine(), "cannot open " + files.path() + ": No such file or directory");
}

// A folder counts as a read failure, not as a missing file, so nothing is created in its place and
// the folder must still be there afterwards.
TEST_F(ConfigLoadTest, aFolderInPlaceOfTheFileIsReportedNotRead) {
  std::filesystem::create_directory(files.path());
  Settings settings;
  const ConfigResult loaded = loadConfig(settings, files.path());
  EXPECT_EQ(loaded.status, ConfigStatus::ReadFailed);
  EXPECT_EQ(loaded.error, EISDIR);
  EXPECT_TRUE(loaded.hasMessage());
  EXPECT_EQ(loaded.oneLine(), "cannot read " + files.path() + ": Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory(files.path()));
}

// One row of the table below: a file's whole content and the text one setting must have after
// loading it. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct LineCase {
  const char* name;
  std::string file;
  // Turns the setting under test into text, so integers, reals and strings share one expected
  // type. It is a plain function pointer, which a lambda converts to only if it captures nothing.
  std::string (*value)(const Settings&);
  std::string expected;
};

std::string redline(const Settings& s) { return std::to_string(s.rdln); }
std::string port(const Settings& s) { return s.port; }
std::string unit2(const Settings& s) { return s.userDevices[2].unit; }

class ConfigLineTest : public ConfigLoadTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ConfigLineTest, loadsTheValueTheRulesGive) {
  const LineCase& c = GetParam();
  EXPECT_EQ(c.value(load(c.file)), c.expected);
}

// The longest [PORT] value a line carries whole, and a device name of the kind that needs it.
const std::string kLongestPort(1038, 'p');
const std::string kByIdPort = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
// The line end counts as one character, so 1022 characters make 1023, the most [DLOG] accepts. One
// more "d" makes 1024 and gives the default text.
const std::string k1022(1022, 'd');

// A rejected value gives the key's default text, which can differ from the built-in value: a bad
// [RDLN] gives 6400, while a file without the key leaves 5800. One character after the bracket is
// skipped whatever it is, so "[RDLN]9000" is read as "000". [UD2UNIT] accepts five characters with
// the line end counted as one: "ABCD" and CR LF make five and are kept, "ABCDE" and CR LF make six
// and give "NEW", but "ABCDE" at the end of the file has no line end and fits. Trailing blanks are
// counted before they are trimmed.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConfigLineTest,
    ::testing::Values(
        // Integers: out of range gives the default text, not the bound.
        LineCase{"redlineAboveRange", "[RDLN] 9000\r\n", redline, "6400"},
        LineCase{"redlineAtBound", "[RDLN] 8000\r\n", redline, "8000"},
        LineCase{"redlineNegative", "[RDLN] -1\r\n", redline, "6400"},
        LineCase{"redlineNoDigits", "[RDLN] abc\r\n", redline, "0"},
        LineCase{"redlineSignAndTail", "[RDLN]   +7000rpm\r\n", redline, "7000"},
        LineCase{"redlineSeparatorEatsADigit", "[RDLN]9000\r\n", redline, "0"},
        LineCase{"redlineBeyond32Bits", "[RDLN] 99999999999\r\n", redline, "6400"},
        LineCase{"bankWindowAlwaysClosed", "[ACTVFBNK] 1\r\n",
                 [](const Settings& s) { return std::to_string(s.actvFbnk); }, "-1"},
        LineCase{"emptyDefaultTextReadsAsZero", "[AUTOVSHOW] 5\r\n",
                 [](const Settings& s) { return std::to_string(s.autoVShow); }, "0"},
        LineCase{"deviceActiveWithoutDefault", "[UD3ACTIVE] 7\r\n",
                 [](const Settings& s) { return std::to_string(s.userDevices[3].active); }, "0"},
        LineCase{"unitValueAtLowerBound", "[UD0UNITJ] -9999999\r\n",
                 [](const Settings& s) { return std::to_string(s.userDevices[0].unitJ); },
                 "-9999999"},
        LineCase{"unitValueBelowLowerBound", "[UD0UNITK] -10000000\r\n",
                 [](const Settings& s) { return std::to_string(s.userDevices[0].unitK); },
                 "1000000"},
        LineCase{"unitValueAtUpperBound", "[UD15UNITK] 99999999\r\n",
                 [](const Settings& s) { return std::to_string(s.userDevices[15].unitK); },
                 "99999999"},
        LineCase{"channelTypeOfLastChannel", "[AD7TYPE] 2\r\n",
                 [](const Settings& s) { return std::to_string(s.adChannels[7].type); }, "2"},
        LineCase{"shortOutOfRange", "[FLSHBANK] 9\r\n",
                 [](const Settings& s) { return std::to_string(s.flshBank); }, "0"},
        LineCase{"shortInRange", "[FLSHACTION] 2\r\n",
                 [](const Settings& s) { return std::to_string(s.flshAction); }, "2"},
        // Reals are read without any check.
        LineCase{"realNegative", "[SAVETRIP] 1\r\n[TOTALPW] -5\r\n",
                 [](const Settings& s) { return std::to_string(s.totalPw); }, "-5.000000"},
        LineCase{"realExponent", "[SAVETRIP] 1\r\n[TOTALVSS] 1.5e3xyz\r\n",
                 [](const Settings& s) { return std::to_string(s.totalVss); }, "1500.000000"},
        LineCase{"realNothingReadable", "[SAVETRIP] 1\r\n[TOTALVSS] x1\r\n",
                 [](const Settings& s) { return std::to_string(s.totalVss); }, "0.000000"},
        // Text: separator skipped whatever it is, white space trimmed.
        LineCase{"portWithoutBlank", "[PORT]COM3\r\n", port, "OM3"},
        LineCase{"portWithTwoBlanksEachSide", "[PORT]  COM3  \r\n", port, "COM3"},
        LineCase{"portTabsTrimmed", "[PORT] \tCOM5\t\r\n", port, "COM5"},
        LineCase{"portNothingAfterKey", "[PORT]\r\n", port, ""},
        LineCase{"portKeyAtEndOfFile", "[PORT]", port, ""},
        LineCase{"portLowerCaseKeyIgnored", "[port] COM3\r\n", port, "COM2"},
        LineCase{"portKeyAfterBlankIgnored", " [PORT] COM3\r\n", port, "COM2"},
        LineCase{"portWithoutBracketsIgnored", "PORT COM3\r\n", port, "COM2"},
        LineCase{"portKeyEndsAtFirstBracket", "[PORT]]COM3\r\n", port, "COM3"},
        LineCase{"headerIsNeverRead", "[ID] COM7\r\n", port, "COM2"},
        // Length rule: the rest of the line with its line end, as one character.
        LineCase{"unitOfFourKept", "[UD2UNIT] ABCD\r\n", unit2, "ABCD"},
        LineCase{"unitOfFiveGivesDefault", "[UD2UNIT] ABCDE\r\n", unit2, "NEW"},
        LineCase{"unitOfFiveAtEndOfFile", "[UD2UNIT] ABCDE", unit2, "ABCDE"},
        LineCase{"unitLineEndLf", "[UD2UNIT] ABCD\n", unit2, "ABCD"},
        LineCase{"unitLineEndCrCrLf", "[UD2UNIT] ABCD\r\r\n", unit2, "ABCD"},
        LineCase{"unitTrailingBlanksCount", "[UD2UNIT] AB  \r\n", unit2, "AB"},
        LineCase{"unitTooManyTrailingBlanks", "[UD2UNIT] AB   \r\n", unit2, "NEW"},
        LineCase{"portByIdNameKept", "[PORT] " + kByIdPort + "\r\n", port, kByIdPort},
        LineCase{"portLongestKept", "[PORT] " + kLongestPort + "\r\n", port, kLongestPort},
        LineCase{"portOneTooLong", "[PORT] " + kLongestPort + "p\r\n", port, "COM2"},
        LineCase{"portCutByThePieceEnd", "[PORT] " + kLongestPort + "ppp\r\n", port, "COM2"},
        LineCase{"pathLongestKept", "[DLOG] " + k1022 + "\r\n",
                 [](const Settings& s) { return s.dlog; }, k1022},
        LineCase{"pathTooLongGivesDefault", "[DLOG] " + k1022 + "d\r\n",
                 [](const Settings& s) { return s.dlog; }, "C:\\"},
        // Applied in file order: the later line wins.
        LineCase{"duplicateKeyTakesSecond", "[RDLN] 1000\r\n[RDLN] 2000\r\n", redline, "2000"},
        LineCase{"duplicateBadSecondGivesDefault", "[RDLN] 1000\r\n[RDLN] 9999\r\n", redline,
                 "6400"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The values are set before loading and differ from the built-in ones, so this shows that a load
// changes only the keys it finds and does not first reset the rest. The load() helper cannot show
// it, as it starts from fresh settings.
TEST_F(ConfigLoadTest, keysMissingFromTheFileKeepTheirCurrentValues) {
  files.write("[RDLN] 4000\r\n");
  Settings settings;
  settings.port = "/dev/ttyUSB0";
  settings.lrnLwr = 90;
  loadConfig(settings, files.path());
  EXPECT_EQ(settings.rdln, 4000);
  EXPECT_EQ(settings.port, "/dev/ttyUSB0");
  EXPECT_EQ(settings.lrnLwr, 90);
}

TEST_F(ConfigLoadTest, longLineIsReadInPiecesOf1047Characters) {
  // The first piece ends after 1047 characters; the rest of the line is a piece of its own and
  // here starts with a key.
  const std::string first = "[DLOG] " + std::string(1040, 'a');
  // The key and its blank take 7 characters and the path 1040. If the sum were not 1047, the cut
  // would not fall just before "[RDLN]" and the test would prove nothing about pieces.
  ASSERT_EQ(first.size(), 1047u);
  Settings settings = load(first + "[RDLN] 1234\r\n[PORT] COM4\r\n");
  // The first piece carries 1040 characters of path, more than the 1022 that [DLOG] accepts, so
  // the default results. The second piece is matched like a line of its own, which is why "[RDLN]
  // 1234" takes effect in the middle of a line.
  EXPECT_EQ(settings.dlog, "C:\\");
  EXPECT_EQ(settings.rdln, 1234);
  EXPECT_EQ(settings.port, "COM4");
}

TEST(ConfigPieceReaderTest, aTextFedInTwoPartsAtAnyByteLoadsAsWhole) {
  // A CR LF pair, a CR CR LF end and the piece limit each fall on the cut somewhere.
  const std::string text = "[RDLN] 1\r\r\n[PORT] A\rB\r\n[DLOG] " + std::string(1040, 'd') +
                           "\r\n[MPHRANGE] 7\r\n[UD3NAME] x\r\r[LRNUPR] 9\r";
  // Feeds one reader twice and returns the number of applied lines with the settings written out
  // as text, so two loads compare in a single step. The text ends without a line feed, so its last
  // piece is complete only once finish() says that nothing follows.
  auto load = [](std::string_view first, std::string_view second) {
    Settings settings;
    ConfigPieceReader reader(settings);
    reader.feed(first);
    reader.feed(second);
    reader.finish();
    std::string lines;
    writeConfigLines(settings, lines);
    return std::make_pair(reader.linesApplied(), lines);
  };
  // The uncut text is the reference, and its empty second part also shows that feeding nothing
  // does no harm.
  const auto whole = load(text, "");
  // The text holds six bracketed keys but counts as five applied lines. Change the number together
  // with the text.
  EXPECT_EQ(whole.first, 5u);
  // Tries each cut that leaves both parts non-empty, over a thousand in all. ASSERT stops at the
  // first bad one, so a fault is reported once with its position and not for each later cut.
  for (size_t cut = 1; cut < text.size(); ++cut) {
    ASSERT_EQ(load(std::string_view(text).substr(0, cut), std::string_view(text).substr(cut)),
              whole)
        << "cut at " << cut;
  }
}

// Four keys with four endings: LF, CR LF, CR CR LF and the bare end of the file. A line end left
// in place would spoil the value or hide the key that follows.
TEST_F(ConfigLoadTest, lineEndsOfEveryKindSeparateLines) {
  Settings settings = load("[RDLN] 1000\n[RPMRANGE] 2000\r\n[MPHRANGE] 30\r\r\n[LRNUPR] 100");
  EXPECT_EQ(settings.rdln, 1000);
  EXPECT_EQ(settings.rpmRange, 2000);
  EXPECT_EQ(settings.mphRange, 30);
  EXPECT_EQ(settings.lrnUpr, 100);
}

// A learning limit is a temperature in the file's own scale: 230 is 110 degrees C in Fahrenheit,
// and out of range in Celsius (the default then), wherever [TEMPERSCALE] stands in the file.
TEST_F(ConfigLoadTest, learningLimitsAreCheckedInTheFilesTemperatureScale) {
  // 428 Fahrenheit is (428 - 32) / 1.8 = 220 Celsius and is still accepted. The scale comes last
  // in the file, so the limits cannot be judged finally until all lines are read.
  Settings fahrenheit = load("[LRNUPR] 230\r\n[LRNLWR] 428\r\n[TEMPERSCALE] 0\r\n");
  EXPECT_EQ(fahrenheit.lrnUpr, 230);
  EXPECT_EQ(fahrenheit.lrnLwr, 428);
  // Under the Celsius scale 221 is one above what is accepted, so the lower limit gets its default
  // 80, which is not the built-in 75 that a file without the key leaves.
  Settings celsius = load("[LRNUPR] 230\r\n[LRNLWR] 221\r\n[TEMPERSCALE] 1\r\n");
  EXPECT_EQ(celsius.lrnUpr, 110);
  EXPECT_EQ(celsius.lrnLwr, 80);
  // 429 Fahrenheit is about 220.6 Celsius and out of range. The default is the plain number 110 in
  // this scale too; it is not converted to 230.
  EXPECT_EQ(load("[TEMPERSCALE] 0\r\n[LRNUPR] 429\r\n").lrnUpr, 110);
}

TEST_F(ConfigLoadTest, tripTotalsAreZeroedUnlessTripsAreKept) {
  const std::string totals = "[TOTALPW] 1234.5\r\n[TOTALVSS] 99.25\r\n";
  // The empty string stands for a file without [SAVETRIP]: the built-in setting does not keep
  // trips, so the totals are dropped just as with an explicit 0.
  for (const std::string& saveTrip : {std::string("[SAVETRIP] 0\r\n"), std::string()}) {
    Settings settings = load(saveTrip + totals);
    EXPECT_EQ(settings.totalPw, 0.0);
    EXPECT_EQ(settings.totalVss, 0.0);
  }
  // Here the totals come before the key that keeps them. They survive because the decision falls
  // after the last line, not when each total is read. Both numbers are exact in binary, so plain
  // equality is enough.
  Settings kept = load(totals + "[SAVETRIP] 1\r\n");
  EXPECT_EQ(kept.totalPw, 1234.5);
  EXPECT_EQ(kept.totalVss, 99.25);
}

TEST_F(ConfigLoadTest, frameSkipCountFollowsTheUpdateRate) {
  // The count is 3 minus the rate: rate 0 gives 3 and rate 3 gives 0.
  const int expected[] = {3, 2, 1, 0};
  for (int rate = 0; rate <= 3; ++rate) {
    Settings settings;
    // 99 is none of the expected results, so a load that forgot to derive the count would be
    // noticed even at rate 3, where the answer is 0.
    settings.frameSkipCount = 99;
    files.write("[UPDATERATE] " + std::to_string(rate) + "\r\n");
    loadConfig(settings, files.path());
    EXPECT_EQ(settings.frameSkipCount, expected[rate]) << "rate " << rate;
  }
}

// Index 12 has two digits. Reading only the first would fill entry 1, so that entry and neighbour
// 11 are checked for their built-in values, and channel 0 likewise for the AD rows.
TEST_F(ConfigLoadTest, familyRowsFillTheirOwnEntry) {
  Settings settings = load(
      "[UD12ACTIVE] 1\r\n[UD12NAME] Boost sender\r\n[UD12VOLTK] 4500\r\n[UD12PRECI] 2\r\n"
      "[AD6TYPE] 2\r\n[AD6INDEX] 12\r\n[AD6NAME] Boost sender\r\n[AD6FPPREF] 1\r\n");
  EXPECT_EQ(settings.userDevices[12].active, 1);
  EXPECT_EQ(settings.userDevices[12].name, "Boost sender");
  EXPECT_EQ(settings.userDevices[12].voltK, 4500);
  EXPECT_EQ(settings.userDevices[12].preci, 2);
  EXPECT_EQ(settings.userDevices[11].active, 0);
  EXPECT_EQ(settings.userDevices[1].preci, 4);
  EXPECT_EQ(settings.adChannels[6].type, 2);
  EXPECT_EQ(settings.adChannels[6].index, 12);
  EXPECT_EQ(settings.adChannels[6].name, "Boost sender");
  EXPECT_EQ(settings.adChannels[6].fpPref, 1);
  EXPECT_EQ(settings.adChannels[0].type, -1);
}

TEST_F(ConfigLoadTest, binaryJunkLinesAreIgnored) {
  std::string content = "\xff\xfe[junk\r\n";
  // The zero byte is appended as a single character because a string literal added to the text
  // would end at it. The loader must read past it, or the [RDLN] line behind it would be lost.
  content += '\0';
  content += "\x01]\r\n[RDLN] 4321\r\n";
  Settings settings = load(content);
  EXPECT_EQ(settings.rdln, 4321);
  EXPECT_EQ(settings.port, "COM2");
}

}  // namespace
}  // namespace arv
