// "arvtool analyze", "dump" and "quarter" run as programs: their outputs, the default dump name,
// the settings of --config, the results of a constructed run and the failures they report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "analysis/analysis_line.h"
#include "support/analysis_log_fixture.h"
#include "support/file_size_limit.h"
#include "support/tool_runner.h"

namespace arv {
namespace {

using analysis_test::idlePayload;
using analysis_test::LogBytes;
using test::leftTemporaries;
using test::readTextFile;
using test::writeTextFile;

// One fixed moment shared by the time record and the mark record, so the log bytes are the same on
// every run.
constexpr LocalTime kWhen{2024, 5, 17, 14, 3, 9};

class AnalysisCommandTest : public test::ToolTest {
 protected:
  // A fatal assertion in SetUp keeps the test body from running, so a tool that was not built
  // gives one clear failure naming its path instead of a string of odd exit codes.
  void SetUp() override { ASSERT_TRUE(std::filesystem::exists(runner_.tool())) << runner_.tool(); }

  // The arguments go through the shell, so a path is wrapped in single quotes to survive spaces.
  // The name itself must not hold a single quote.
  std::string quoted(const std::string& name) { return "'" + path(name) + "'"; }
  // Returns the path already quoted, ready to be joined into a command line; use path(name) to
  // open the same file from the test.
  std::string writeLog(const LogBytes& log, const std::string& name = "run.dat") {
    EXPECT_TRUE(log.writeTo(path(name)));
    return quoted(name);
  }
  // Makes its log by running the tool itself, so it overwrites out and err; call it before the run
  // whose output is checked. The fixed seed keeps the log repeatable.
  std::string synthLog(int seconds, const std::string& name = "synth.dat") {
    EXPECT_EQ(
        run("synth -o " + quoted(name) + " --seconds " + std::to_string(seconds) + " --seed 7"), 0)
        << err;
    return quoted(name);
  }
};

// Frames whose speed-sensor count climbs 5 pulses a frame (wrapping after 254) at 2002 pulses per
// mile, with the speed column counting the frames.
LogBytes launchLog(int frames) {
  // Holds frames + 1 frames, numbered 0 to frames, so launchLog(10) has 10 as its last line and
  // --start 11 is past the end.
  LogBytes log;
  int count = 0;
  for (int n = 0; n <= frames; ++n) {
    // 17 frames make one second, so the payload's argument goes up by one at frames 17, 34 and so
    // on.
    DataFrame p = idlePayload(n / 17);
    p[166] = static_cast<uint8_t>(count);
    p[52] = static_cast<uint8_t>(n);
    log.frame(p);
    // A count of 255 is stored as it is and the following 260 becomes 5, so the byte repeats after
    // 51 frames: 250, 255, 5, 10. The wrap is by 255, not by 256.
    count += 5;
    if (count > 255) count -= 255;
  }
  return log;
}

// Reads the text as name and value pairs split at white space. A value with a space in it would
// shift every later pair, and a name that comes twice keeps its last value.
std::map<std::string, std::string> namedValues(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream in(text);
  for (std::string name, value; in >> name >> value;) values[name] = value;
  return values;
}

TEST_F(AnalysisCommandTest, analyzeWritesOneLinePerGoodFrame) {
  // Four frames go in and one is bad, so three lines come out. The first good frame follows a time
  // record, the second a mark record and the third neither, which is what the digits 2, 1 and 0 at
  // the start of the lines tell apart.
  const std::string log = writeLog(LogBytes()
                                       .timeRecord(kWhen)
                                       .frame(idlePayload(1))
                                       .badFrame(idlePayload(2))
                                       .markRecord(3, kWhen)
                                       .frame(idlePayload(3))
                                       .frame(idlePayload(4)));
  ASSERT_EQ(run("analyze " + log), 0) << err;
  EXPECT_EQ(err, "");
  ASSERT_EQ(out.size(), 3u * kAnalysisLineSize);
  EXPECT_EQ(std::string() + out[0] + out[109] + out[218], "210");
  EXPECT_EQ(out.substr(107, 2), "\r\n");
  // The next run replaces out, so the bytes are copied first; the file written with -o must then
  // match them exactly.
  const std::string stdoutBytes = out;
  ASSERT_EQ(run("analyze " + log + " -o " + quoted("lines.bin")), 0) << err;
  EXPECT_EQ(out, "");
  EXPECT_EQ(readTextFile(path("lines.bin")), stdoutBytes);
}

TEST_F(AnalysisCommandTest, analyzeOfASynthesizedLogKeepsEveryLineAligned) {
  const std::string log = synthLog(20);
  ASSERT_EQ(run("analyze " + log), 0) << err;
  ASSERT_GT(out.size(), 0u);
  ASSERT_EQ(out.size() % kAnalysisLineSize, 0u);
  // Steps by the fixed line size: one line that is a byte too long or short would move the line
  // end of every line after it away from position 107.
  for (size_t at = 0; at < out.size(); at += kAnalysisLineSize) {
    ASSERT_EQ(out.substr(at + 107, 2), "\r\n") << at;
    ASSERT_NE(std::string("012").find(out[at]), std::string::npos) << at;
  }
}

TEST_F(AnalysisCommandTest, configSettingsChangeTheUnits) {
  DataFrame p = idlePayload(1);
  p[52] = 100;
  p[227] = 100;  // 35 deg C, 95 deg F
  const std::string log = writeLog(LogBytes().frame(p));
  // Creates an empty file. It has to exist, since a --config file that is missing is refused, and
  // being empty it leaves the built-in units in force.
  std::ofstream(path("empty.cfg")).close();
  ASSERT_EQ(run("analyze " + log + " --config " + quoted("empty.cfg")), 0) << err;
  EXPECT_EQ(out.substr(25, 16), "100  10   0  35 ");
  std::ofstream(path("units.cfg")) << "[KPHORMPH] 1\r\n[TEMPERSCALE] 0\r\n";
  ASSERT_EQ(run("analyze " + log + " --config " + quoted("units.cfg")), 0) << err;
  // The same frame in the other units: 100 mph is 160.9 km/h, shown as 161, and 35 deg C is 35 *
  // 1.8 + 32 = 95 deg F.
  EXPECT_EQ(out.substr(25, 16), "161  10   0  95 ");
}

TEST_F(AnalysisCommandTest, dumpIsWrittenBesideTheLogInTheChosenForm) {
  const std::string log = synthLog(5, "drive.dat");
  ASSERT_EQ(run("dump " + log), 0) << err;
  const std::string text = readTextFile(path("drive.ARV"));
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.find("RUNTIME   RPM MPH"), std::string::npos);
  // The first line feed must be the second byte of the first CR LF pair, so the first line does
  // not end in a bare line feed.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

  ASSERT_EQ(run("dump " + log + " --csv --single-header"), 0) << err;
  const std::string csv = readTextFile(path("drive.csv"));
  EXPECT_EQ(csv.rfind("RUNTIME,RPM,MPH,", 0), 0u);
  // The search starts at 1 to step over the header at position 0; a hit would mean the header was
  // printed again.
  EXPECT_EQ(csv.find("RUNTIME", 1), std::string::npos);
  EXPECT_EQ(csv.find("Marker:"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(path("drive.ARV")));  // both stay

  // With "-o -" the dump goes to standard output, byte for byte what the file received.
  ASSERT_EQ(run("dump " + log + " --csv --single-header -o -"), 0) << err;
  EXPECT_EQ(out, csv);
  ASSERT_EQ(run("dump " + log + " -o " + quoted("named.txt")), 0) << err;
  EXPECT_EQ(readTextFile(path("named.txt")), text);
}

TEST_F(AnalysisCommandTest, quarterTimesAConstructedRun) {
  const std::string log = writeLog(launchLog(140));
  ASSERT_EQ(run("quarter " + log + " --start 0"), 0) << err;
  // 5 pulses a frame at 2002 pulses per mile is 13.19 ft a frame.
  std::map<std::string, std::string> v = namedValues(out);
  EXPECT_EQ(v["zeroToSixty"], "3.529412");        // frame 60
  EXPECT_EQ(v["sixtyFoot"], "0.294118");          // frame 5, 65.9 ft
  EXPECT_EQ(v["threeThirtyFoot"], "1.529412");    // frame 26
  EXPECT_EQ(v["eighthMile"], "3.000000");         // frame 51
  EXPECT_EQ(v["eighthMileSpeed"], "48.500000");   // frames 46 to 51
  EXPECT_EQ(v["quarterMile"], "5.941176");        // frame 101
  EXPECT_EQ(v["quarterMileSpeed"], "98.500000");  // frames 96 to 101
  EXPECT_EQ(v["runTime"], "0:00:00");
  // The results only: the graph window's drawing scale is no result of the run.
  EXPECT_EQ(v.size(), 8u) << out;

  // Line 17 by its number (also in the older spelling) or by its run time, one second.
  for (const char* start :
       {"--start-line 17", "--start 17", "--start-line=17", "--from 1", "--from=0.5"}) {
    ASSERT_EQ(run("quarter " + log + " " + start), 0) << start << ": " << err;
    EXPECT_EQ(namedValues(out)["runTime"], "0:00:01") << start;
    EXPECT_EQ(namedValues(out)["zeroToSixty"], "2.529412") << start;
  }

  // --csv: a header and the run's row, for a spreadsheet.
  ASSERT_EQ(run("quarter " + log + " --start 0 --csv"), 0) << err;
  EXPECT_EQ(out,
            "log,start,zero_to_sixty_s,sixty_foot_s,three_thirty_foot_s,eighth_mile_s,"
            "eighth_mile_mph,quarter_mile_s,quarter_mile_mph\r\n"
            "\"run.dat\",0:00:00,3.529,0.294,1.529,3.000,48.500,5.941,98.500\r\n");
  // A run that stops short leaves the marks it did not reach empty.
  const std::string shorter = writeLog(launchLog(40), "short.dat");
  ASSERT_EQ(run("quarter " + shorter + " --start 0 --csv"), 0) << err;
  EXPECT_NE(out.find("\"short.dat\",0:00:00,,0.294,1.529,,,,\r\n"), std::string::npos) << out;
}

TEST_F(AnalysisCommandTest, badArgumentsAndMissingFilesExitWithStatus2) {
  const std::string log = writeLog(launchLog(10));
  const char* const cases[] = {
      "analyze",
      "analyze 'missing.dat'",
      "dump --bogus",
      "quarter LOG",
      "quarter LOG --start -1",
      "quarter LOG --start x",
      "quarter LOG --start 11",  // one past the last line
      "quarter LOG --start-line 2 --from 0",
      "quarter LOG --from 60",
      "analyze LOG --config 'absent.cfg'",
      "analyze LOG LOG",
  };
  for (std::string c : cases) {
    if (size_t at = c.find("LOG"); at != std::string::npos) c.replace(at, 3, log);
    if (size_t at = c.find("LOG"); at != std::string::npos) c.replace(at, 3, log);
    EXPECT_EQ(run(c), 2) << c;
    EXPECT_EQ(err.rfind("arvtool: ", 0), 0u) << c << ": " << err;
  }
  EXPECT_FALSE(std::filesystem::exists("absent.cfg"));
}

TEST_F(AnalysisCommandTest, aDumpThatWouldOverwriteItsOwnLogIsRefused) {
  // A log already named like its dump: the derived name, an explicit -o and a link to it.
  const std::string log = synthLog(3, "run.csv");
  const std::string before = readTextFile(path("run.csv"));
  ASSERT_EQ(::symlink(path("run.csv").c_str(), path("run.ARV").c_str()), 0);
  for (const std::string& args :
       {"dump " + log + " --csv", "dump " + log + " -o " + log, "dump " + log}) {
    EXPECT_EQ(run(args), 1) << args;
    EXPECT_EQ(err,
              "arvtool: File Open Error: The dump would be written over its own log Rename the "
              "log or choose the other form.\n")
        << args;
    EXPECT_EQ(readTextFile(path("run.csv")), before) << args;
  }
}

TEST_F(AnalysisCommandTest, writeFailuresArePrintedAndFailTheRun) {
  const std::string log = synthLog(10);
  const std::string out = path("old.out");
  writeTextFile(out, "the old output");
  {
    // Room for what arvtool prints, not for the output.
    const test::FileSizeLimit full(4096);
    EXPECT_EQ(run("analyze " + log + " -o " + quoted("old.out")), 1);
  }
  EXPECT_EQ(err,
            "arvtool: File Write Error: Error Writing to File Disk Full?\narvtool: cannot "
            "write " +
                out + ": File too large (the old file is kept)\n");
  EXPECT_EQ(readTextFile(out), "the old output");
  // An output that cannot be created is refused before the work with the system's reason.
  EXPECT_EQ(run("dump " + log + " -o " + quoted("no/such/out.ARV")), 2);
  EXPECT_EQ(err,
            "arvtool: cannot create " + path("no/such/out.ARV") + ": No such file or directory\n");
  // A dump that fits the 1 MB output buffer fails at the close; a longer one at a row's write.
  {
    const test::FileSizeLimit full(4096);
    EXPECT_EQ(run("dump " + log + " -o " + quoted("old.out")), 1);
  }
  EXPECT_EQ(err,
            "arvtool: File Write Error: Error Writing to File Disk Full? File too large (the old "
            "file is kept)\n");
  EXPECT_EQ(readTextFile(out), "the old output");
  const std::string longLog = synthLog(300);
  {
    const test::FileSizeLimit full(4096);
    EXPECT_EQ(run("dump " + longLog + " -o " + quoted("old.out")), 1);
  }
  EXPECT_EQ(err,
            "arvtool: File Write Error: Error Writing to File Disk Full? File too large (the old "
            "file is kept)\n");
  EXPECT_EQ(readTextFile(out), "the old output");
  EXPECT_TRUE(leftTemporaries(path("")).empty());
}

}  // namespace
}  // namespace arv
