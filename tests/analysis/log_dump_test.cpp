// The log dump: golden output for a tiny log in both forms, the caps and special columns, the
// channel columns, the output name and every failure message.
#include "analysis/log_dump.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/analysis_log_fixture.h"
#include "support/failing_writer.h"
#include "support/test_files.h"

namespace arv {
namespace {

using analysis_test::AnalysisRig;
using analysis_test::idlePayload;
using analysis_test::LogBytes;
using analysis_test::setWord;
using test::FailingWriter;
using test::readTextFile;
using test::ScratchFolder;
using test::writeTextFile;

constexpr LocalTime kWhen{2024, 5, 17, 14, 3, 9};

// One payload that drives several columns past their limits, so a single golden row shows the
// caps. Pulse widths are words of 65.536 counts per millisecond: 655 / 65.536 = 9.99 ms and 6520 /
// 65.536 = 99.49 ms.
DataFrame dumpPayload(int runtime) {
  DataFrame p = idlePayload(runtime);
  p[31] = 40;  // 500 rpm from the RPM bytes
  p[52] = 30;
  p[54] = 0x82;           // S/F, code level 2
  p[14] = 0x10 | 0x80;    // asynchronous injection, closed loop
  setWord(p, 138, 655);   // 9.99 ms: duty cycle 79.96 % on the 12.5 ms clock
  setWord(p, 167, 6520);  // 99.49 ms, shown as the 99 cap
  setWord(p, 115, 1234);
  p[187] = 12;  // gear numbers above 8 show as 9
  p[162] = 5;   // closed-loop states above 2 show as 2
  return p;
}

// The second blank before the line end is the extra one that the text form places ahead of the
// channel columns, and it stays when no channel is active.
constexpr const char* kTextHeader =
    "RUNTIME   RPM MPH MAP PSI BRO VAC VE% TPS CTS IAT I/C   O2 G/S SA Rt KnkCt   sPW    aPW DC% "
    "Sf Ay Ae De Id Hw Pe Dc Cl Ln Fn Ac Tc Cp Eg   Gr Cl INT BLM BPC IAC  AFR  WB  dTPS  tpsAE "
    "dMAP  mapAE   aePW  \r\n";
constexpr const char* kCsvHeader =
    "RUNTIME,RPM,MPH,MAP,PSI,BRO,VAC,VE%,TPS,CTS,IAT,I/C,O2,G/S,SA,Rt,KnkCt,sPW,aPW,DC%,Sf,Ay,Ae,"
    "De,Id,Hw,Pe,Dc,Cl,Ln,Fn,Ac,Tc,Cp,Eg,Gr,Cl,INT,BLM,BPC,IAC,AFR,WB,dTPS,tpsAE,dMAP,mapAE,aePW,"
    "\r\n";
// Everything after the run time, so that the tests can put their own clock in front: a runtime of
// 65 seconds gives "00:01:05". The duty cycle of 79.96 appears as 79 because it is truncated.
constexpr const char* kTextRowTail =
    "  500  30  10   0  10  80   0   0 -40 -40 -40    0   0  0  0  1234 99.000  9.99  79  Y  Y  N"
    "  N  N  N  N  N  Y  N  N  N  N  N  N    9  2   0   0   0   0  0.0  0.0  0.0  0.000  0.0  "
    "0.000  0.000  \r\n";
// The same values as the text row. Numbers keep their padding, flags have none, and the last
// column is also followed by a comma.
constexpr const char* kCsvRowTail =
    ", 500, 30, 10,  0, 10, 80,  0,  0,-40,-40,-40,   0,  0, 0, 0, 1234,99.000, 9.99, 79,Y,Y,N,N,"
    "N,N,N,N,Y,N,N,N,N,N,N,  9, 2,  0,  0,  0,  0, 0.0, 0.0, 0.0, 0.000, 0.0, 0.000, 0.000,\r\n";

// Four frames of which three may become rows: the last one is damaged and must leave no trace in
// the dump. The time record stands between two frames with the same run time, and the marker comes
// before the run time changes.
LogBytes tinyLog() {
  LogBytes log;
  log.text("TIME: 05/17/2024 - 14:03:00[ID] ARV Classic Vantix Display\r\n")
      .frame(dumpPayload(65))
      .timeRecord(kWhen)
      .frame(dumpPayload(65))
      .markRecord(7, kWhen)
      .frame(dumpPayload(66))
      .badFrame(dumpPayload(67));
  return log;
}

// The output name is fixed, so a CSV dump also lands in run.ARV: the form comes from the rig's
// settings, not from the extension.
std::string dumpOf(AnalysisRig& rig, const LogBytes& log, ScratchFolder& folder) {
  EXPECT_TRUE(log.writeTo(folder.path("run.dat")));
  const LogDumpResult result =
      writeLogDump(folder.path("run.dat"), folder.path("run.ARV"), rig.context);
  EXPECT_TRUE(result.ok());
  return readTextFile(folder.path("run.ARV"));
}

// Expects the header again after the marker line, but not after the second time stamp.
TEST(LogDump, repeatedHeaderTextFormMatchesTheGoldenText) {
  AnalysisRig rig;
  ScratchFolder folder;
  // The recording's own first time record comes before the first frame.
  const std::string expected =
      std::string("TimeStamp:  05/17/2024 - 14:03:00\r\n") + kTextHeader + "00:01:05" +
      kTextRowTail + "TimeStamp:  05/17/2024 - 14:03:09\r\n" + "00:01:05" + kTextRowTail +
      "Marker: 007 @  05/17/2024 - 14:03:09\r\n" + kTextHeader + "00:01:06" + kTextRowTail;
  EXPECT_EQ(dumpOf(rig, tinyLog(), folder), expected);
}

// Time stamps are left out as well as markers, so the three rows follow the one header directly.
TEST(LogDump, singleHeaderCsvFormHasNoMarkerLines) {
  AnalysisRig rig;
  rig.settings.anaCsv = 1;
  rig.settings.anaSHeader = 1;
  ScratchFolder folder;
  const std::string expected = std::string(kCsvHeader) + "00:01:05" + kCsvRowTail + "00:01:05" +
                               kCsvRowTail + "00:01:06" + kCsvRowTail;
  EXPECT_EQ(dumpOf(rig, tinyLog(), folder), expected);
}

TEST(LogDump, anEngineThatNeverRunsGetsOneHeader) {
  AnalysisRig rig;
  ScratchFolder folder;
  LogBytes log;
  for (int n = 0; n < 40; ++n) log.frame(idlePayload(0));
  std::string dump = dumpOf(rig, log, folder);
  EXPECT_EQ(dump.find("RUNTIME"), 0u);
  // The search starts at 1 to step over the header already found at 0.
  EXPECT_EQ(dump.find("RUNTIME", 1), std::string::npos);
}

// Splits one CSV row at its commas, keeping the padding inside each field. Indexes follow the
// header from RUNTIME at 0, which puts PSI at 4, sPW at 17, aPW at 18, Gr at 35 and aePW at 47.
std::vector<std::string> csvFields(const DataFrame& p, int transType = 0) {
  std::string row;
  DumpUnits units{DumpForm::Csv, false, transType};
  formatDumpRow(row, p.data(), decodeEngineValues(p.data(), {1, 0, transType}), 0.0, units, {});
  std::vector<std::string> fields;
  std::stringstream in(row);
  for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
  return fields;
}

TEST(LogDump, cappedColumnsPrintTheCapItself) {
  DataFrame p = idlePayload(1);
  setWord(p, 167, 6521);   // 99.50 ms scheduled
  setWord(p, 138, 7864);   // 120 ms actual
  setWord(p, 250, 65535);  // 999.98 ms enrichment
  std::vector<std::string> f = csvFields(p);
  // An assertion, not an expectation, because the indexing below would run past the end of a
  // shorter vector.
  ASSERT_EQ(f.size(), 49u);  // 48 columns and the line feed after the last separator
  EXPECT_EQ(f[17], "99.000");
  EXPECT_EQ(f[18], "99.90");
  EXPECT_EQ(f[47], "99.900");
  setWord(p, 167, 6487);  // 98.98 ms stays below the cap
  EXPECT_EQ(csvFields(p)[17], "98.984");
}

// The payload changes build up from step to step. The gear number 3 stays in p[187] but
// transmission type 1 ignores it, and p[5] still holds the D bit when P/N is expected, which
// proves the order of the two tests.
TEST(LogDump, gearAndBoostColumnsFollowTheirRules) {
  DataFrame p = idlePayload(1);
  p[187] = 3;
  EXPECT_EQ(csvFields(p, 0)[35], "  3");
  EXPECT_EQ(csvFields(p, 1)[35], " OD");
  p[5] = 0x20;
  EXPECT_EQ(csvFields(p, 1)[35], "  D");
  p[15] = 0x10;
  EXPECT_EQ(csvFields(p, 1)[35], "P/N");

  // The same raw MAP byte of 100 is read under three sensor types, with only p[204] changing. The
  // column rounds to whole psi, so 17.9 shows as 18.
  p[44] = 100;
  EXPECT_EQ(csvFields(p)[4], "  0");  // a 1-bar sensor has no boost reading
  p[204] = 0x88;                      // 2-bar: 100 * 0.625 kPa is 9.06 psi
  EXPECT_EQ(csvFields(p)[4], "  9");
  p[204] = 0x48;  // 3-bar: 100 * 1.2335 kPa is 17.9 psi
  EXPECT_EQ(csvFields(p)[4], " 18");
}

TEST(LogDump, activeChannelsAddColumnsSizedByTheZeroFrame) {
  AnalysisRig rig;
  rig.settings.anaSHeader = 1;
  rig.settings.userDevices[0].active = 1;
  rig.settings.userDevices[0].preci = 3;  // "%8.3f" values under the six-character " NEW_0"
  rig.settings.adChannels[0] = {2, 0, 0, "dev", 100, 0, 0};
  rig.settings.adChannels[3] = {0, 1, 1, "TT-1", 100, 1, 0};
  // Runs after the settings above are complete, since they decide which channels exist.
  rig.setUpChannels();
  ScratchFolder folder;
  DataFrame p = idlePayload(3);
  setWord(p, 257, 512);          // 2.506 V on the 0-100 device
  // Channel words are two bytes apart from 257 on, so channel 3 starts at 263.
  setWord(p, 257 + 2 * 3, 512);  // 15.0 AFR
  std::string dump = dumpOf(rig, LogBytes().frame(p), folder);
  const size_t eol = dump.find("\r\n");
  // After the extra space: the name right-aligned in the value's width, then WB_3's four places.
  EXPECT_EQ(dump.substr(eol - 15, 15), "    NEW_0 WB_3 ");
  // The 17 characters are the extra blank, the eight of "%8.3f", a separator, the four of "15.0",
  // a separator and CR LF.
  EXPECT_EQ(dump.substr(dump.size() - 17), "   50.129 15.0 \r\n");
  EXPECT_NE(dump.find(" 15.0  0.0"), std::string::npos);  // WB, then dTPS
}

// Only a dot after the last slash counts as an extension, so "/lo.gs/run" keeps its folder name.
// With several dots only the part after the last one is replaced.
TEST(LogDump, outputNameReplacesTheFileNamesExtension) {
  struct Case {
    const char* log;
    DumpForm form;
    const char* out;
  };
  const Case cases[] = {
      {"/logs/run.dat", DumpForm::Csv, "/logs/run.csv"},
      {"/logs/run.dat", DumpForm::Text, "/logs/run.ARV"},
      {"/logs/run", DumpForm::Text, "/logs/run.ARV"},
      {"/lo.gs/run", DumpForm::Csv, "/lo.gs/run.csv"},
      {"/logs/run.2024.dat", DumpForm::Text, "/logs/run.2024.ARV"},
      {"run.dat", DumpForm::Csv, "run.csv"},
  };
  for (const Case& c : cases) EXPECT_EQ(dumpOutputPath(c.log, c.form), c.out) << c.log;
}

TEST(LogDump, aMissingLogFailsSilently) {
  AnalysisRig rig;
  ScratchFolder folder;
  const LogDumpResult result =
      writeLogDump(folder.path("absent.dat"), folder.path("out.ARV"), rig.context);
  EXPECT_EQ(result.status, DumpStatus::LogUnreadable);
  EXPECT_TRUE(result.messages.empty());
  // The output must not even be created when the log cannot be read.
  EXPECT_FALSE(std::ifstream(folder.path("out.ARV")).good());
}

TEST(LogDump, anOutputThatCannotBeCreatedIsReported) {
  AnalysisRig rig;
  ScratchFolder folder;
  ASSERT_TRUE(tinyLog().writeTo(folder.path("run.dat")));
  // The parent folder does not exist, so opening fails for every user, root included, which a
  // permission bit would not ensure.
  const LogDumpResult result =
      writeLogDump(folder.path("run.dat"), folder.path("no/such/out.ARV"), rig.context);
  EXPECT_EQ(result.status, DumpStatus::OutputUnopenable);
  EXPECT_EQ(result.messages,
            (std::vector<UserMessage>{
                {"Can Not Open Output File\n\nIs it open elsewhere?", "File Open Error"}}));
}

TEST(LogDump, anOutputThatIsTheLogItselfIsRefusedAndTheLogKept) {
  ScratchFolder folder;
  ASSERT_TRUE(tinyLog().writeTo(folder.path("run.csv")));
  // Opening a file for writing would empty it, so the log's bytes are kept here and compared after
  // each refusal.
  const std::string original = readTextFile(folder.path("run.csv"));
  ASSERT_EQ(::symlink(folder.path("run.csv").c_str(), folder.path("soft.ARV").c_str()), 0);
  ASSERT_EQ(::link(folder.path("run.csv").c_str(), folder.path("hard.ARV").c_str()), 0);
  // The same name, a symbolic link and a hard link to it are all the log itself.
  for (const char* output : {"run.csv", "soft.ARV", "hard.ARV"}) {
    AnalysisRig rig;
    const LogDumpResult result =
        writeLogDump(folder.path("run.csv"), folder.path(output), rig.context);
    EXPECT_EQ(result.status, DumpStatus::OutputIsInput) << output;
    ASSERT_EQ(result.messages.size(), 1u) << output;
    EXPECT_EQ(result.messages[0].caption, "File Open Error");
    EXPECT_EQ(readTextFile(folder.path("run.csv")), original) << output;
  }
  // Another file is written as usual.
  AnalysisRig rig;
  EXPECT_TRUE(writeLogDump(folder.path("run.csv"), folder.path("other.ARV"), rig.context).ok());
}

TEST(LogDump, aFullDiskStopsTheRowsOrFailsTheClose) {
  ScratchFolder folder;
  LogBytes longLog, shortLog;
  // More rows than the dump's 1 MB output buffer holds.
  for (int n = 0; n < 4000; ++n) longLog.frame(dumpPayload(n));
  shortLog.frame(dumpPayload(1));
  ASSERT_TRUE(longLog.writeTo(folder.path("long.dat")));
  ASSERT_TRUE(shortLog.writeTo(folder.path("short.dat")));

  // An older dump is there; every failure below leaves it whole.
  const std::string out = folder.path("out.ARV");
  writeTextFile(out, "the old dump\r\n");
  const std::string why = "\n\nNo space left on device (the old file is kept)";

  // More rows than a stream buffer holds: a row write fails and the dump stops there.
  AnalysisRig rig;
  LogDumpResult rows;
  {
    const FailingWriter full(100);
    rows = writeLogDump(folder.path("long.dat"), out, rig.context);
  }
  EXPECT_EQ(rows.status, DumpStatus::Written);
  EXPECT_EQ(rows.messages, (std::vector<UserMessage>{
                               {"Error Writing to File\n\nDisk Full?" + why, "File Write Error"}}));
  EXPECT_EQ(rig.source.mode(), SourceMode::Live);
  EXPECT_EQ(readTextFile(out), "the old dump\r\n");

  // A few rows stay buffered until the close, which then fails; so does a failed sync.
  for (const bool failSync : {false, true}) {
    AnalysisRig small;
    LogDumpResult close;
    {
      const FailingWriter full(failSync ? 1000000 : 10, failSync);
      close = writeLogDump(folder.path("short.dat"), out, small.context);
    }
    EXPECT_EQ(close.rows, 1);
    EXPECT_EQ(close.messages, (std::vector<UserMessage>{{"Error Writing to File\nDisk Full?" + why,
                                                         "File Write Error"}}));
    EXPECT_EQ(readTextFile(out), "the old dump\r\n");
  }
  EXPECT_TRUE(test::leftTemporaries(folder.folder()).empty());
}

class CountingProgress : public ProgressSink {
 public:
  void begin(long range) override { range_ = range; }
  void step() override { ++steps; }
  void end() override { ++ends; }
  // Starts at -1 so that a begin that was never called cannot pass for a range of 0.
  long range_ = -1;
  int steps = 0;
  int ends = 0;
};

TEST(LogDump, progressStepsOncePer17Rows) {
  AnalysisRig rig;
  CountingProgress progress;
  rig.context.progress = &progress;
  ScratchFolder folder;
  LogBytes log;
  for (int n = 0; n < 35; ++n) log.frame(idlePayload(n));
  dumpOf(rig, log, folder);
  // 35 frames of 277 bytes are 9695 bytes, and 4709 is 17 x 277, so the integer division gives 2.
  // That agrees with the steps, which fall due at 17 and 34 rows; the last row adds none.
  EXPECT_EQ(progress.range_, 35 * 277 / 4709);
  EXPECT_EQ(progress.steps, 2);
  EXPECT_EQ(progress.ends, 1);
}

}  // namespace
}  // namespace arv
