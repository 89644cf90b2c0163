// arvtool record against arvtool simulate over a real pseudo-terminal: the log holds exactly the
// bytes the simulated ECM sent, survives an unplugged adapter, and a full disk stops only the log.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/log_frames.h"
#include "support/arvtool_process.h"
#include "support/test_files.h"

namespace arv {
namespace {

using test::ArvtoolProcess;
using test::ScratchFolder;

// "MARK%03dTIME: MM/DD/YYYY - hh:mm:ss" starting at `at`.
bool markRecordAt(const std::string& s, size_t at) {
  static const std::string shape = "MARK###TIME: ##/##/#### - ##:##:##";
  if (at + shape.size() > s.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    char c = s[at + i];
    if (shape[i] == '#' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i]) {
      return false;
    }
  }
  return true;
}

struct LogParts {
  std::string stream;  // the received bytes, records removed
  int marks = 0;
};

// Splits a one-recording log into its head (time record and settings block) and the stream.
LogParts streamOfLog(const std::string& log) {
  LogParts parts;
  size_t last = log.find("[AD7FPPREF]");
  if (log.compare(0, 5, "TIME:") != 0 || last == std::string::npos) return parts;
  size_t start = log.find("\r\n", last) + 2;
  for (size_t i = start; i < log.size();) {
    if (markRecordAt(log, i)) {
      ++parts.marks;
      i += 34;
    } else {
      parts.stream.push_back(log[i++]);
    }
  }
  return parts;
}

struct Decoded {
  int good = 0;
  int mismatches = 0;
  std::vector<std::string> marks;
};

// Reads a file with the frame reader as the analysis display does.
Decoded decode(const std::string& path) {
  Decoded d;
  LogFileFrames log(path);
  if (!log.isOpen()) return d;
  LogFrames& frames = log.frames();
  while (frames.next() != FrameStatus::NoMoreBytes) {
    // A mark belongs to the frame it preceded or interrupted, good or not.
    if (frames.markText()[0] != '\0') d.marks.push_back(frames.markText());
  }
  d.good = static_cast<int>(frames.good());
  d.mismatches = static_cast<int>(frames.checksumErrors());
  return d;
}

// The number after `label` in the output, or -1.
long numberAfter(const std::string& out, const std::string& label) {
  size_t at = out.find(label);
  if (at == std::string::npos) return -1;
  return std::strtol(out.c_str() + at + label.size(), nullptr, 10);
}

class RecordSimulate : public ::testing::Test {
 protected:
  // Starts the simulator on folder/ecm with the extra options; waits for its pty.
  void startSimulator(std::vector<std::string> options) {
    std::vector<std::string> args{"simulate", "--link", folder.path("ecm"), "--sent-log",
                                  folder.path("sent.bin")};
    args.insert(args.end(), options.begin(), options.end());
    sim = std::make_unique<ArvtoolProcess>(args, folder.path("sim.out"), folder.path("sim.err"));
    ASSERT_TRUE(sim->started());
    std::string pty = sim->firstLine(10000);
    ASSERT_EQ(pty.rfind("/dev/pts/", 0), 0u) << sim->err();
    struct stat st {};
    ASSERT_EQ(::stat(folder.path("ecm").c_str(), &st), 0);
  }
  int record(std::vector<std::string> options, int timeoutMs) {
    std::vector<std::string> args{"record", "--port", folder.path("ecm")};
    args.insert(args.end(), options.begin(), options.end());
    rec = std::make_unique<ArvtoolProcess>(args, folder.path("rec.out"), folder.path("rec.err"));
    return rec->wait(timeoutMs);
  }
  void stopSimulator() {
    sim->signal(SIGTERM);
    EXPECT_EQ(sim->wait(5000), 0) << sim->err();
    struct stat st {};
    EXPECT_NE(::lstat(folder.path("ecm").c_str(), &st), 0);  // the link goes with it
  }

  ScratchFolder folder;
  std::unique_ptr<ArvtoolProcess> sim;
  std::unique_ptr<ArvtoolProcess> rec;
};

TEST_F(RecordSimulate, theLogHoldsEveryByteSentBetweenStartAndStopWithTheMarksBetween) {
  ASSERT_NO_FATAL_FAILURE(startSimulator({"--corrupt-every", "7", "--garbage", "--seed", "11"}));
  ASSERT_EQ(record({"-o", folder.path("log.dat"), "--seconds", "3", "--mark-every", "0.7"}, 30000),
            0)
      << rec->err();
  ASSERT_TRUE(sim->waitForOutput("stream off", 5000)) << sim->out();
  stopSimulator();

  std::string sent = test::readTextFile(folder.path("sent.bin"));
  LogParts log = streamOfLog(test::readTextFile(folder.path("log.dat")));
  ASSERT_GT(sent.size(), 10u * 277);
  EXPECT_EQ(log.stream.size(), sent.size());
  EXPECT_TRUE(log.stream == sent);
  std::vector<std::string> asked;  // the marks the recorder printed: "mark 000", ...
  for (size_t at = 0; (at = rec->out().find("\nmark ", at)) != std::string::npos; at += 6) {
    asked.push_back(rec->out().substr(at + 6, 3));
  }
  ASSERT_GE(asked.size(), 2u) << rec->out();
  EXPECT_EQ(log.marks, static_cast<int>(asked.size()));
  EXPECT_EQ(numberAfter(rec->out(), "received "), static_cast<long>(sent.size()));

  // The log decodes as the wire did: the injected bad sums, plus at most one frame per mark
  // that happened to fall into a frame's checksum bytes.
  Decoded wire = decode(folder.path("sent.bin"));
  Decoded logged = decode(folder.path("log.dat"));
  EXPECT_GT(wire.mismatches, 0);
  EXPECT_GE(logged.mismatches, wire.mismatches);
  EXPECT_LE(logged.mismatches, wire.mismatches + log.marks);
  EXPECT_GE(logged.good, wire.good - log.marks);
  EXPECT_EQ(logged.marks, asked);
}

TEST_F(RecordSimulate, anUnpluggedAdapterIsReopenedWithGrowingPausesAndStreamsAgain) {
  ASSERT_NO_FATAL_FAILURE(startSimulator({"--hangup-after", "2", "--down", "3"}));
  ASSERT_EQ(record({"-o", folder.path("log.dat"), "--seconds", "9"}, 40000), 0) << rec->err();
  stopSimulator();

  std::string out = rec->out();
  size_t failed = out.find("link: read failed");
  ASSERT_NE(failed, std::string::npos) << out;
  size_t at = failed;
  for (const char* pause : {"reopen in 125 ms", "reopen in 250 ms", "reopen in 500 ms",
                            "reopen in 1000 ms", "link: open"}) {
    at = out.find(pause, at);
    ASSERT_NE(at, std::string::npos) << pause << " missing in\n" << out;
  }
  std::string simOut = sim->out();
  // The recorder restarted the stream on the returned device.
  size_t hangup = simOut.find("hangup");
  ASSERT_NE(hangup, std::string::npos) << simOut;
  EXPECT_NE(simOut.rfind("stream on", hangup), std::string::npos) << simOut;
  EXPECT_NE(simOut.find("stream on", hangup), std::string::npos) << simOut;

  // Everything sent after the return is in the log; of what was sent before the hang-up, only
  // bytes still in the line when the pty went away may be missing, at the end of that part.
  long before = numberAfter(simOut, "hangup after ");
  std::string sent = test::readTextFile(folder.path("sent.bin"));
  ASSERT_GT(before, 0);
  ASSERT_LT(before, static_cast<long>(sent.size()));
  std::string afterReturn = sent.substr(static_cast<size_t>(before));
  LogParts log = streamOfLog(test::readTextFile(folder.path("log.dat")));
  ASSERT_GE(log.stream.size(), afterReturn.size());
  size_t firstPart = log.stream.size() - afterReturn.size();
  EXPECT_TRUE(log.stream.substr(firstPart) == afterReturn);
  EXPECT_LE(firstPart, static_cast<size_t>(before));
  EXPECT_GE(firstPart + 8192, static_cast<size_t>(before));
  EXPECT_TRUE(log.stream.substr(0, firstPart) == sent.substr(0, firstPart));
  EXPECT_EQ(numberAfter(out, "received "), static_cast<long>(log.stream.size()));
}

TEST_F(RecordSimulate, aFullDiskStopsTheLogOnceWhileTheLinkRunsOn) {
  ASSERT_NO_FATAL_FAILURE(startSimulator({}));
  EXPECT_EQ(record({"-o", "/dev/full", "--seconds", "2"}, 30000), 2);
  stopSimulator();
  std::string err = rec->err();
  const std::string message = "File Write Error: Error Writing to File\nDisk Full?";
  ASSERT_NE(err.find(message), std::string::npos) << err;
  EXPECT_EQ(err.find(message), err.rfind(message));
  EXPECT_NE(err.find("arvtool: writing /dev/full failed"), std::string::npos);
  // About two seconds of stream still came in after logging stopped.
  EXPECT_GT(numberAfter(rec->out(), "received "), 5000) << rec->out();
}

}  // namespace
}  // namespace arv
