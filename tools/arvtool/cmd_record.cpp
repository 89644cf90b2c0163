// arvtool record: the communication thread and the log recorder without a window. Opens the
// link, starts the stream, records a data log (with marks on a timer), and stops cleanly.
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "acquisition/byte_source.h"
#include "acquisition/comm_thread.h"
#include "acquisition/frame_reader.h"
#include "acquisition/log_recorder.h"
#include "acquisition/ring_buffer.h"
#include "command.h"
#include "config/config_file.h"
#include "config/settings.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "signal_stop.h"

namespace arv::tool {
namespace {

// Without a display thread to ask for it, the recorder commits the log to disk this often.
constexpr int64_t kFlushEveryMs = 5000;

struct RecordArgs {
  std::string port;
  std::string output;
  std::string config;
  double seconds = 0;    // 0: until SIGINT or SIGTERM
  double markEvery = 0;  // 0: no marks
};

std::optional<std::string> parseArgs(const Args& args, RecordArgs& r) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if ((a == "--port" || a == "-o" || a == "--config" || a == "--seconds" ||
         a == "--mark-every") &&
        !hasValue) {
      return a + " needs a value";
    }
    if (a == "--port") {
      r.port = args[++i];
    } else if (a == "-o") {
      r.output = args[++i];
    } else if (a == "--config") {
      r.config = args[++i];
    } else if (a == "--seconds") {
      if (!parseNonNegative(args[++i], r.seconds)) return "bad --seconds '" + args[i] + "'";
    } else if (a == "--mark-every") {
      if (!parseNonNegative(args[++i], r.markEvery)) return "bad --mark-every '" + args[i] + "'";
    } else {
      return "unknown argument '" + a + "'";
    }
  }
  if (r.port.empty() || r.output.empty()) return std::string("record needs --port PORT and -o LOG");
  return std::nullopt;
}

void printLinkEvent(const LinkEvent& e) {
  switch (e.kind) {
    case LinkEvent::Kind::OpenFailed:
      std::printf("link: cannot open %s: %s\n", e.path.c_str(), std::strerror(e.error));
      break;
    case LinkEvent::Kind::RetryPause:
      std::printf("link: reopen in %d ms\n", e.pauseMs);
      break;
    case LinkEvent::Kind::ReadFailed:
      std::printf("link: read failed: %s\n", std::strerror(e.error));
      break;
    case LinkEvent::Kind::WriteFailed:
      std::printf("link: write failed: %s\n", std::strerror(e.error));
      break;
  }
  std::fflush(stdout);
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

int runRecord(const Args& args) {
  RecordArgs r;
  if (auto error = parseArgs(args, r)) return fail(*error);

  Settings settings;
  RecordingDialogs dialogs;
  dialogs.echoToStderr = true;
  if (!r.config.empty()) {
    const ConfigResult loaded = LoadConfig(settings, r.config, ConfigCreate::Never);
    if (!loaded.read() || loaded.status == ConfigStatus::Missing) return fail(loaded.oneLine());
  }

  Clock& clock = systemClock();
  RingBuffer ring;
  FrameSource source(ring, clock);
  CommThread comm(ring, clock);
  LogRecorder recorder(comm, dialogs, clock);
  CommCallbacks callbacks;
  callbacks.portState = [&comm](bool open) {
    if (open) {
      std::printf("link: open %s\n", comm.portPath().c_str());
    } else {
      std::printf("link: closed\n");
    }
    std::fflush(stdout);
  };
  std::atomic<bool> writeFailed{false};
  callbacks.logWriteError = [&recorder, &writeFailed] {
    writeFailed.store(true);
    recorder.handleWriteError();  // the link keeps running; so does the recording loop
  };
  callbacks.linkEvent = printLinkEvent;
  comm.setCallbacks(std::move(callbacks));

  const std::atomic<bool>& stop = installStopSignals();
  comm.start();
  if (recorder.open(r.output, settings) != 0) {
    comm.stop();
    return fail("cannot open " + r.output);
  }
  std::printf("recording %s from %s\n", r.output.c_str(), r.port.c_str());
  std::fflush(stdout);
  comm.requestLinkState(LinkState::Reopen, r.port);

  FrameCounts frames;
  int64_t start = clock.nowMs();
  int64_t nextMark = start + static_cast<int64_t>(r.markEvery * 1000);
  int64_t nextFlush = start + kFlushEveryMs;
  int marks = 0;
  while (!stop.load()) {
    int64_t now = clock.nowMs();
    if (r.seconds > 0 && now - start >= static_cast<int64_t>(r.seconds * 1000)) break;
    if (r.markEvery > 0 && now >= nextMark && recorder.logging()) {
      recorder.requestMark();
      std::printf("mark %03d\n", marks++);
      std::fflush(stdout);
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
  std::printf("stopping\n");
  std::fflush(stdout);
  comm.requestLinkState(LinkState::Closed, std::nullopt);
  for (int waited = 0; waited < 1000 && (comm.portOpen() || comm.reconnectPending()); waited += 5) {
    clock.sleepMs(5);
  }
  recorder.close();
  comm.stop();
  std::printf("received %" PRIu64 " bytes, %d good frames, %d bad frames\n", comm.bytesReceived(),
              frames.good, frames.bad);
  if (writeFailed.load()) return fail("writing " + r.output + " failed");
  return 0;
}

}  // namespace

ARV_COMMAND("record", "--port PORT -o LOG [--seconds N] [--mark-every S] [--config FILE]",
            "record a data log from the ECM headless (until N seconds or Ctrl-C)", runRecord);

}  // namespace arv::tool
