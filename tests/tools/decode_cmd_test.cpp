// "arvtool decode LOG": one JSON object per good frame of a data log, then the counts.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/frame_layout.h"
#include "support/tool_runner.h"

namespace arv {
namespace {

// The value of "key" in one JSON line, as its text.
std::string field(const std::string& line, const std::string& key) {
  std::smatch m;
  // A value is either a quoted string up to the next quote or the characters up to a comma or
  // brace. Quotes stay in the result, so a mark of 003 comes back as five characters. A string
  // holding an escaped quote would be cut short there, and the key goes into the pattern
  // unescaped, so it must be free of regex signs.
  const std::regex re("\"" + key + "\":(\"[^\"]*\"|[^,}]*)");
  return std::regex_search(line, m, re) ? m[1].str() : "<missing>";
}

TEST(DecodeCommand, printsEveryGoodFrameOfASynthLogWithItsMarksAndTimes) {
  test::ToolRunner tool;
  ASSERT_EQ(tool.run("synth -o '" + tool.path("run.dat") + "' --seconds 30 --seed 7"), 0)
      << tool.err;
  std::smatch counts;
  ASSERT_TRUE(
      std::regex_search(tool.out, counts, std::regex(R"((\d+) good, (\d+) checksum errors)")));
  // Both counts are copied to strings before the next run: the match only points into tool.out,
  // which that run replaces.
  const std::string good = counts[1];
  const std::string bad = counts[2];

  ASSERT_EQ(tool.run("decode '" + tool.path("run.dat") + "'"), 0) << tool.err;
  const std::vector<std::string> all = test::linesOf(tool.out);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back(), "{\"frames\": " + good + ", \"checksum_errors\": " + bad + "}");
  // The counts take the last line, so the lines before it must number exactly the good frames that
  // synth reported; frames with a bad checksum get no line.
  ASSERT_EQ(all.size() - 1, std::stoul(good));

  const std::vector<std::string> keys = {"rpm",
                                         "speed",
                                         "map",
                                         "map_display",
                                         "psi",
                                         "bro",
                                         "vac",
                                         "dmap",
                                         "ve",
                                         "tps",
                                         "dtps",
                                         "cts",
                                         "iat",
                                         "ic",
                                         "o2",
                                         "sa",
                                         "rt",
                                         "knkct",
                                         "spw",
                                         "apw",
                                         "aepw",
                                         "tpsae",
                                         "mapae",
                                         "dc",
                                         "afr",
                                         "int",
                                         "blm",
                                         "bpc",
                                         "iac",
                                         "gs",
                                         "ign",
                                         "pmp",
                                         "runtime",
                                         "gear",
                                         "pulses_per_mile",
                                         "wb",
                                         "fuel_pressure",
                                         "mark",
                                         "time"};
  // The pattern grows into one expression for a whole line, starting with the brace, then rpm,
  // then a comma and speed, and so on. It is anchored at both ends, so a missing, extra or
  // reordered key fails. Values may be quoted strings or number characters, which rules out nan,
  // inf and null.
  std::string keyPattern = "^\\{";
  for (size_t i = 0; i < keys.size(); ++i) {
    keyPattern += (i ? ",\"" : "\"") + keys[i] + "\":(\"[^\"]*\"|-?[0-9.e+-]+)";
  }
  const std::regex shape(keyPattern + "\\}$");
  int marks = 0;
  // Stopping one short leaves out the counts line, which has other keys.
  for (size_t i = 0; i + 1 < all.size(); ++i) {
    ASSERT_TRUE(std::regex_match(all[i], shape)) << all[i];
    if (field(all[i], "mark") != "\"\"") {
      ++marks;
      EXPECT_TRUE(std::regex_match(field(all[i], "mark"), std::regex("\"\\d{3}\"")));
      EXPECT_TRUE(std::regex_match(field(all[i], "time"),
                                   std::regex(R"(" \d\d/\d\d/\d{4} - \d\d:\d\d:\d\d")")))
          << "a mark record carries its time record";
    }
  }
  // Without this, a log with no marks would pass the loop with its mark checks never run.
  EXPECT_GT(marks, 0);
  // The log's head starts with a time record, so the first frame carries its text.
  EXPECT_EQ(field(all.front(), "time"), "\" 06/14/2024 - 09:30:00\"");
}

TEST(DecodeCommand, preferredChannelsComeFromTheGivenConfiguration) {
  test::ToolRunner tool;
  ASSERT_EQ(tool.run("synth -o '" + tool.path("run.dat") + "' --seconds 10 --seed 2"), 0);
  // A TT-1 wideband on AD0 gives 10 to 20 AFR; built-in settings have no channels.
  test::writeTextFile(tool.path("wb.cfg"), "[AD0TYPE] 0\r\n[AD0INDEX] 1\r\n[AD0WBPREF] 1\r\n");
  ASSERT_EQ(
      tool.run("decode '" + tool.path("run.dat") + "' --config '" + tool.path("wb.cfg") + "'"), 0)
      << tool.err;
  const std::vector<std::string> withWb = test::linesOf(tool.out);
  // More than 10 lines keeps the middle index on a frame: with 11 lines it is 5, while the counts
  // are at 10.
  ASSERT_GT(withWb.size(), 10u);
  const double wb = std::stod(field(withWb[withWb.size() / 2], "wb"));
  EXPECT_GE(wb, 10.0);
  EXPECT_LE(wb, 20.0);

  ASSERT_EQ(tool.run("decode '" + tool.path("run.dat") + "'"), 0);
  // The same log gives the same number of lines, so the index picks the same frame as above and
  // only the configuration differs.
  EXPECT_EQ(field(test::linesOf(tool.out)[withWb.size() / 2], "wb"), "0");
}

// Record texts hold whatever bytes the log held: quotes, backslashes, control and high bytes
// are escaped so that every line stays valid JSON.
TEST(DecodeCommand, recordTextsAreEscapedInTheirJsonStrings) {
  test::ToolRunner tool;
  std::string log = "TIME:";
  // The time text is 10 odd bytes and 12 fillers, 22 in all, the length of " 06/14/2024 -
  // 09:30:00". The mark text after it is three bytes: a quote, a backslash and a newline.
  log += std::string("q\"b\\c\x01\x1f\x7f\xc3 ", 10) + std::string(12, 'x');
  log += "MARK\"\\\n";
  const std::array<uint8_t, kPayloadSize> payload{};
  const auto frame = encodeFrame(payload.data());
  // The size is passed because the frame is binary and may hold zero bytes, where a plain C string
  // would end.
  log.append(reinterpret_cast<const char*>(frame.data()), frame.size());
  test::writeTextFile(tool.path("records.dat"), log);

  ASSERT_EQ(tool.run("decode '" + tool.path("records.dat") + "'"), 0) << tool.err;
  const std::vector<std::string> lines = test::linesOf(tool.out);
  // One frame and the counts make two lines; the mark's newline, if printed raw, would add a
  // third.
  ASSERT_EQ(lines.size(), 2u) << tool.out;
  const std::string& line = lines[0];
  const std::string expectedTime = R"("time":"q\"b\\c\u0001\u001f\u007f\u00c3 xxxxxxxxxxxx"})";
  EXPECT_NE(line.find(R"("mark":"\"\\\u000a")"), std::string::npos) << line;
  EXPECT_EQ(line.substr(line.size() - expectedTime.size()), expectedTime) << line;
}

TEST(DecodeCommand, badArgumentsAndFilesGiveAOneLineMessage) {
  test::ToolRunner tool;
  // The log exists, so the cases using it are refused for their options and not for a missing
  // file.
  test::writeTextFile(tool.path("empty.dat"), "");
  const std::vector<std::string> bad = {
      "decode",
      "decode '" + tool.path("missing.dat") + "'",
      "decode '" + tool.path("empty.dat") + "' --config",
      "decode '" + tool.path("empty.dat") + "' --config '" + tool.path("missing.cfg") + "'",
      "decode '" + tool.path("empty.dat") + "' --frobnicate",
      "decode a b"};
  for (const std::string& args : bad) {
    EXPECT_EQ(tool.run(args), 2) << args;
    EXPECT_EQ(test::linesOf(tool.err).size(), 1u) << args << ": " << tool.err;
    EXPECT_EQ(tool.err.rfind("arvtool: ", 0), 0u) << tool.err;
  }
  // An empty log is no error: it has no frames, so only the counts are printed and the status is
  // 0.
  ASSERT_EQ(tool.run("decode '" + tool.path("empty.dat") + "'"), 0);
  EXPECT_EQ(tool.out, "{\"frames\": 0, \"checksum_errors\": 0}\n");
}

}  // namespace
}  // namespace arv
