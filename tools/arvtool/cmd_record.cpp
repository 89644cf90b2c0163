// arvtool record: the communication thread and the log recorder without a window. Opens the
// link, starts the stream, records a data log (with marks on a timer), and stops cleanly.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "acquisition/byte_source.h"
#include "acquisition/comm_thread.h"
#include "acquisition/frame_reader.h"
#include "acquisition/log_frames.h"
#include "acquisition/log_recorder.h"
#include "acquisition/ring_buffer.h"
#include "command.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "platform/clock.h"
#include "platform/error_text.h"
#include "platform/stderr_print.h"
#include "platform/unique_file.h"
#include "signal_stop.h"

namespace arv::tool {
namespace {

// Without a display thread to ask for it, the recorder commits the log to disk this often.
constexpr int64_t kFlushEveryMs = 5000;
constexpr int kCloseWaitMs = 1000;
constexpr double kMaxSeconds = 864000;   // ten days
constexpr double kMinMarkEvery = 0.1;    // the recorder's loop turns every 20 ms
constexpr double kMaxMarkEvery = 86400;  // a day

constexpr Option kOptions[] = {
    {"port", 0, ValueKind::Port, "PORT", "the serial port of the ECM (a device path or COMn)", 0, 0,
     nullptr, FileKind::Any, true},
    {"", 'o', ValueKind::File, "LOG", "the data log to write (appended to when it exists)", 0, 0,
     nullptr, FileKind::Log, true},
    {"seconds", 0, ValueKind::Number, "S", "stop after S seconds (default 0: at Ctrl-C)", 0,
     kMaxSeconds},
    {"mark-every", 0, ValueKind::Number, "S", "write a mark every S seconds (0.1 and up; 0: none)",
     0, kMaxMarkEvery},
    kConfigOption,
};

struct RecordArgs {
  std::string port;
  std::string output;
  std::optional<std::string> config;
  double seconds = 0;    // 0: until SIGINT, SIGTERM or SIGHUP
  double markEvery = 0;  // 0: no marks
};

std::optional<std::string> parseArgs(const ParsedArgs& args, RecordArgs& r) {
  r.port = *args.text("--port");
  r.output = *args.text("-o");
  r.config = args.text("--config");
  r.seconds = args.number("--seconds").value_or(0);
  r.markEvery = args.number("--mark-every").value_or(0);
  if (r.markEvery != 0 && r.markEvery < kMinMarkEvery) {
    return "bad value '" + *args.text("--mark-every") +
           "' for --mark-every: 0, or a number from 0.1 to 86400";
  }
  return std::nullopt;
}

// Progress and link events, one line each on standard error.
__attribute__((format(printf, 1, 2))) void progress(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  char line[512];
  std::vsnprintf(line, sizeof line, format, values);
  va_end(values);
  printStderr("arvtool: %s\n", line);
}

// A message box's text on one line.
std::string oneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\n') c = ' ';
  }
  return line;
}

// A port that no retry can mend: not a terminal, not the user's to open, or another program's.
bool hopelessOpenFailure(int error) {
  return error == ENOTTY || error == EACCES || error == EPERM || error == EBUSY;
}

// What the link reported, shared with the recording loop.
struct LinkWatch {
  std::atomic<bool> everOpened{false};
  std::atomic<bool> hopeless{false};
  std::atomic<int> lastError{0};
};

void printLinkEvent(const LinkEvent& e) {
  switch (e.kind) {
    case LinkEvent::Kind::OpenFailed:
      progress("link: cannot open %s: %s", e.path.c_str(), errorText(e.error).c_str());
      break;
    case LinkEvent::Kind::RetryPause:
      progress("link: reopen in %d ms", e.pauseMs);
      break;
    case LinkEvent::Kind::ReadFailed:
      progress("link: read failed: %s", errorText(e.error).c_str());
      break;
    case LinkEvent::Kind::WriteFailed:
      progress("link: write failed: %s", errorText(e.error).c_str());
      break;
    case LinkEvent::Kind::Silent:
      progress("link: no data");
      break;
    case LinkEvent::Kind::Talking:
      progress("link: data again");
      break;
  }
}

// The log as it was before this run: a recording whose port never opened gives the user back
// exactly that (no new file, or the old one without the time record appended to it).
struct LogBefore {
  enum class Kind { Missing, Regular, Other } kind = Kind::Other;
  off_t size = 0;
};

LogBefore logBefore(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return {errno == ENOENT ? LogBefore::Kind::Missing : LogBefore::Kind::Other, 0};
  }
  if (!S_ISREG(st.st_mode)) return {};  // a device such as /dev/full is left alone
  return {LogBefore::Kind::Regular, st.st_size};
}

void undoLogHead(const std::string& path, const LogBefore& before) {
  if (before.kind == LogBefore::Kind::Missing) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  } else if (before.kind == LogBefore::Kind::Regular &&
             ::truncate(path.c_str(), before.size) != 0) {
    progress("cannot take the time record back out of %s: %s", path.c_str(),
             errorText(errno).c_str());
  }
}

// Frames found in the ring while recording; the log itself holds the raw bytes.
struct FrameCounts {
  int good = 0;
  int bad = 0;
};

void countFrames(FrameSource& source, FrameCounts& counts) {
  DataFrame payload{};
  char timeText[kTimeTextBufferSize];
  char markText[kMarkTextBufferSize];
  while (source.ring().count() > 360) {
    FrameStatus s = readFrame(source, payload.data(), timeText, markText);
    if (s == FrameStatus::Good) ++counts.good;
    if (s == FrameStatus::ChecksumMismatch) ++counts.bad;
  }
}

// The frames this run added to the log, read back from the file as the log's readers count them
// (the ring drops what is under way at each reconnection and at the end); nothing when the log
// cannot be read back, such as a device.
std::optional<FrameCounts> framesInLog(const std::string& path, const LogBefore& before,
                                       FrameSource& source) {
  if (before.kind == LogBefore::Kind::Other) return std::nullopt;
  const UniqueFile log(std::fopen(path.c_str(), "rb"));
  if (!log) return std::nullopt;
  struct stat st {};
  const off_t from = before.kind == LogBefore::Kind::Regular ? before.size : 0;
  std::optional<FrameCounts> counts;
  if (::fstat(::fileno(log.get()), &st) == 0 && S_ISREG(st.st_mode) &&
      ::fseeko(log.get(), from, SEEK_SET) == 0) {
    counts.emplace();
    LogFrames frames(source, log.get());
    for (FrameStatus s = frames.next(); s != FrameStatus::NoMoreBytes; s = frames.next()) {
      ++(s == FrameStatus::Good ? counts->good : counts->bad);
    }
  }
  return counts;
}

// The communication thread's reports while recording: link events and port states told as
// progress lines into WATCH, a failed log write into WRITE_FAILED.
CommCallbacks recordingCallbacks(CommThread& comm, LogRecorder& recorder,
                                 std::atomic<bool>& writeFailed, LinkWatch& watch) {
  CommCallbacks callbacks;
  callbacks.logWriteError = [&recorder, &writeFailed] {
    // The message is the final line; the loop sees the flag and ends.
    if (recorder.handleWriteError().status == LogStatus::WriteFailed) writeFailed.store(true);
  };
  callbacks.linkEvent = [&watch](const LinkEvent& e) {
    printLinkEvent(e);
    if (e.kind != LinkEvent::Kind::OpenFailed) return;
    watch.lastError.store(e.error);
    if (hopelessOpenFailure(e.error)) watch.hopeless.store(true);
  };
  callbacks.portState = [&comm, &watch](bool open) {
    if (open) {
      watch.everOpened.store(true);
      progress("link: open %s", comm.portPath().c_str());
    } else {
      progress("link: closed");
    }
  };
  return callbacks;
}

// 0 when the port opened and something came in; otherwise the log's head written by this run is
// taken back out and the failure told.
int linkOutcome(const RecordArgs& r, const LogBefore& before, const LinkWatch& watch,
                uint64_t bytesReceived) {
  if (watch.everOpened.load() && bytesReceived == 0) {
    undoLogHead(r.output, before);
    return fail("nothing received from " + devicePathForPort(r.port) + " (no ECM answered)");
  }
  if (!watch.everOpened.load()) {
    undoLogHead(r.output, before);
    const std::string path = devicePathForPort(r.port);
    const int error = watch.lastError.load();
    if (error == 0) return fail("the port " + path + " never opened");
    return fail(portOpenFailureText(path, error) +
                (hopelessOpenFailure(error) ? "" : " (the port never opened)"));
  }
  return 0;
}

int runRecord(const ParsedArgs& args) {
  RecordArgs r;
  if (auto error = parseArgs(args, r)) return fail(*error);

  Settings settings;
  if (r.config) {
    const ConfigResult loaded = loadConfig(settings, *r.config, ConfigCreate::Never);
    if (!loaded.read() || loaded.status == ConfigStatus::Missing) return fail(loaded.oneLine());
  }

  Clock& clock = systemClock();
  RingBuffer ring;
  FrameSource source(ring, clock);
  CommThread comm(ring, clock);
  LogRecorder recorder(comm, clock);
  std::atomic<bool> writeFailed{false};
  LinkWatch watch;
  comm.setCallbacks(recordingCallbacks(comm, recorder, writeFailed, watch));

  const std::atomic<bool>& stop = installStopSignals();
  // A log that reaches the file-size limit is a write error to report, not a reason to die.
  (void)std::signal(SIGXFSZ, SIG_IGN);  // cannot fail for a valid signal
  comm.start();
  const LogBefore before = logBefore(r.output);
  if (LogResult opened = recorder.open(r.output, settings); !opened.ok()) {
    const int error = errno;
    comm.stop();
    return fail(oneLine(opened.text) + ": " + r.output + ": " + errorText(error));
  }
  progress("recording %s from %s", r.output.c_str(), r.port.c_str());
  comm.requestLinkState(LinkState::Reopen, r.port);

  FrameCounts frames;
  int64_t start = clock.nowMs();
  int64_t nextMark = start + static_cast<int64_t>(r.markEvery * 1000);
  int64_t nextFlush = start + kFlushEveryMs;
  int marks = 0;
  // A failed log or a port that can never open ends the recording at once.
  while (!stop.load() && !writeFailed.load() && !watch.hopeless.load()) {
    int64_t now = clock.nowMs();
    if (r.seconds > 0 && now - start >= static_cast<int64_t>(r.seconds * 1000)) break;
    if (r.markEvery > 0 && now >= nextMark && recorder.logging()) {
      recorder.requestMark();
      progress("mark %03d", marks++);
      nextMark += static_cast<int64_t>(r.markEvery * 1000);
    }
    if (now >= nextFlush) {
      comm.requestFlush();
      nextFlush += kFlushEveryMs;
    }
    countFrames(source, frames);
    clock.sleepMs(20);
  }

  // Stop the stream first so that the bytes still under way reach the log.
  progress("stopping");
  comm.requestLinkState(LinkState::Closed, std::nullopt);
  // Unclosed after the bound, the port still goes with the thread's stop.
  (void)comm.waitForLinkClosed(kCloseWaitMs);
  if (recorder.close().status == LogStatus::WriteFailed) writeFailed.store(true);
  comm.stop();
  frames = framesInLog(r.output, before, source).value_or(frames);
  progress("received %" PRIu64 " bytes, %d good frames, %d bad frames", comm.bytesReceived(),
           frames.good, frames.bad);
  if (writeFailed.load()) {
    return fail("writing " + r.output + " failed: " + oneLine(kLogWriteFailed.text));
  }
  return linkOutcome(r, before, watch, comm.bytesReceived());
}

}  // namespace

ARV_COMMAND("record", {}, kOptions,
            "record a data log from the ECM headless (for S seconds or until Ctrl-C)", runRecord);

}  // namespace arv::tool
