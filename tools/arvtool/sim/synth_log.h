// Synthetic data logs written exactly as the recorder writes them: a time record, the settings
// block, then the engine model's frames with time records about once a second and marks placed
// anywhere in the stream (between frames, inside the sync pair, the payload or the checksum), plus
// the odd frame with a corrupted checksum. Deterministic for a seed; the clock is synthetic.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "config/settings.h"
#include "platform/clock.h"
#include "sim/engine_model.h"

namespace arv::sim {

struct SynthLogOptions {
  uint64_t seed = 1;
  int seconds = 120;  // of stream, at kFramesPerSecond frames a second
  Scenario scenario = Scenario::Drive;
  LocalTime start{2024, 6, 14, 9, 30, 0};  // time of the head record and of the first frame
  int meanFramesBetweenMarks = 70;
  int meanFramesBetweenCorruptions = 90;
  std::optional<VeErrorRegion> veError;  // the engine's true VE differs from the ECM's table
};

// What was written, and so what a frame reader must find. A record that falls into the checksum
// bytes, or whose "TIME:" or "MARK" text straddles the end of the payload, costs its frame: the
// reader reports a checksum mismatch, and its step-back recovers the stream for the next frame.
// A record between the two sync bytes hides the sync pair: the reader passes over that frame
// without reporting anything. Records anywhere else are taken out and cost nothing.
struct SynthLogStats {
  uint64_t bytes = 0;
  int frames = 0;
  int corruptedChecksums = 0;  // frames written with a wrong checksum
  int markerInChecksum = 0;    // a record between the payload and the checksum, or inside it
  int markerAtPayloadEnd = 0;  // a record starting in the last four payload bytes
  int markerInSync = 0;        // a record between 0x55 and 0xAA
  int timeRecords = 0;         // in the stream, not counting the head's
  int markRecords = 0;

  // Frames the reader returns as checksum mismatches.
  int checksumErrors() const { return corruptedChecksums + markerInChecksum + markerAtPayloadEnd; }
  int lostFrames() const { return checksumErrors() + markerInSync; }
  // Frames the reader returns as good.
  int goodFrames() const { return frames - lostFrames(); }
};

// Built-in settings with AD0 as the preferred wideband (TT-1) and AD1 as the preferred fuel
// pressure (1-5 V, 0-100 psi), matching the channels the engine model drives.
Settings synthLogSettings();

class SynthLogWriter {
 public:
  explicit SynthLogWriter(const SynthLogOptions& options);

  // Writes the whole log to out with SETTINGS as its settings block; every call writes the same
  // bytes. 0, or -1 on a write error.
  int write(std::FILE* out, Settings& settings);
  int write(std::FILE* out);  // with synthLogSettings()

  const SynthLogStats& stats() const { return stats_; }
  // The model after the last write: its totals are those of the frames written.
  const EngineModel& model() const { return model_; }

 private:
  SynthLogOptions options_;
  EngineModel model_;
  SynthLogStats stats_;
};

// The local time SECONDS after START, the calendar carried forward.
LocalTime addSeconds(const LocalTime& start, int64_t seconds);

}  // namespace arv::sim
