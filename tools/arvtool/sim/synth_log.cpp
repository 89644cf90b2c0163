// Writing synthetic data logs: the head, the frames, and where records and bad checksums go.
#include "sim/synth_log.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "acquisition/data_frame.h"
#include "config/config_file.h"

namespace arv::sim {
namespace {

using Wire = std::array<uint8_t, kFrameSize>;

// Wire positions worth a record more often than chance gives them: between frames, inside the
// sync pair, at the payload's start, across the payload's end and in the checksum.
constexpr int kSpecialPositions[] = {0, 1, 2, 270, 271, 272, 273, 274, 275, 276};
constexpr int kLastWholePayloadStart = kPayloadSize - 5;  // "TIME:" must fit: payload 0..268
constexpr size_t kStepBackFrom = kFrameSize - 5;          // where a failed read resumes

enum class Outcome { Kept, LostInSync, LostAtPayloadEnd, LostInChecksum, Unusable };

// A byte that may leave a marker matcher part-way into "TIME:" or "MARK"; a record right after
// it would not be recognised.
bool isPatternLetter(uint8_t b) {
  return b == 'T' || b == 'I' || b == 'M' || b == 'E' || b == 'A' || b == 'R';
}

std::vector<uint8_t> assemble(const Wire& wire, const std::string& record, int at) {
  std::vector<uint8_t> bytes(wire.begin(), wire.begin() + at);
  bytes.insert(bytes.end(), record.begin(), record.end());
  bytes.insert(bytes.end(), wire.begin() + at, wire.end());
  return bytes;
}

// True when the bytes from `from` on, the record's bytes [skipBegin, skipEnd) left out, hold a
// 0x55 0xAA pair: after a failed frame the reader would sync there instead of on the next frame.
bool hasFalseSync(const std::vector<uint8_t>& bytes, size_t from, size_t skipBegin,
                  size_t skipEnd) {
  int previous = -1;
  for (size_t i = from; i < bytes.size(); ++i) {
    if (i >= skipBegin && i < skipEnd) continue;
    if (previous == kSync0 && bytes[i] == kSync1) return true;
    previous = bytes[i];
  }
  return false;
}

// The payload and checksum the reader takes when a record starts at payload position p
// (269..274), which it cannot take out in the payload pass.
bool readerViewMatches(const Wire& wire, const std::string& record, bool isMark, int p) {
  DataFrame view;
  std::copy(wire.begin() + 2, wire.begin() + 2 + kPayloadSize, view.begin());
  int high = wire[275];
  int low = wire[276];
  if (p < kPayloadSize) {
    // A mark at 269 completes "MARK" in the payload; its "TIME:" then straddles the end.
    std::string rest =
        isMark && p == kLastWholePayloadStart + 1 ? record.substr(kMarkMarkerLength) : record;
    for (int i = p; i < kPayloadSize; ++i) view[i] = static_cast<uint8_t>(rest[i - p]);
    high = static_cast<uint8_t>(rest[kPayloadSize - p]);
    low = static_cast<uint8_t>(rest[kPayloadSize + 1 - p]);
  } else if (p == kPayloadSize) {
    high = static_cast<uint8_t>(record[0]);
    low = static_cast<uint8_t>(record[1]);
  } else {
    low = static_cast<uint8_t>(record[0]);
  }
  return frameChecksum(view.data()) == high * 256 + low;
}

// What the frame reader makes of a frame with RECORD inserted before wire byte AT.
Outcome placementOutcome(const Wire& wire, const std::string& record, bool isMark, int at,
                         uint8_t previousByte) {
  uint8_t before = at == 0 ? previousByte : wire[at - 1];
  if (isPatternLetter(before)) return Outcome::Unusable;
  // The sync search takes the record's first letters as ordinary bytes, so a record between 0x55
  // and 0xAA hides that pair and the reader searches on through the frame's payload.
  if (at == 1) {
    std::vector<uint8_t> bytes = assemble(wire, record, at);
    bool falseSync = hasFalseSync(bytes, static_cast<size_t>(at) + record.size(), 0, 0);
    return falseSync ? Outcome::Unusable : Outcome::LostInSync;
  }
  int p = at - 2;
  if (p <= kLastWholePayloadStart) return Outcome::Kept;
  // The frame is lost; make sure it is lost for the stated reason and costs nothing more.
  if (readerViewMatches(wire, record, isMark, p)) return Outcome::Unusable;
  // A mark at 269 had its "MARK" and digits consumed as well before the read failed.
  size_t resume =
      isMark && p == kLastWholePayloadStart + 1 ? kStepBackFrom + kMarkMarkerLength : kStepBackFrom;
  std::vector<uint8_t> bytes = assemble(wire, record, at);
  if (hasFalseSync(bytes, resume, at, at + record.size())) return Outcome::Unusable;
  return p < kPayloadSize ? Outcome::LostAtPayloadEnd : Outcome::LostInChecksum;
}

// Where the stream stands between frames.
struct StreamCursor {
  explicit StreamCursor(uint64_t seed) : rng(seed) {}
  SplitMix64 rng;
  int nextMarkFrame = 0;
  int markNumber = 0;
  uint8_t lastByte = 0;  // the last byte written
};

constexpr int kMaxMarkNumber = 999;  // "MARK%03d" keeps three digits up to here

int pickPosition(SplitMix64& rng) {
  if (rng.chance(0.3)) {
    return kSpecialPositions[rng.below(static_cast<int>(std::size(kSpecialPositions)))];
  }
  return rng.below(kFrameSize);
}

// Corrupts the checksum's low byte, unless the frame's tail would then resync falsely.
bool corruptChecksum(Wire& wire, SplitMix64& rng) {
  Wire bad = wire;
  bad[276] = static_cast<uint8_t>(bad[276] ^ (1 + rng.below(255)));
  std::vector<uint8_t> bytes(bad.begin(), bad.end());
  if (hasFalseSync(bytes, kStepBackFrom, 0, 0)) return false;
  wire = bad;
  return true;
}

// Days since 1970-01-01 in the Gregorian calendar, and back (H. Hinnant's civil algorithms).
int64_t daysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, LocalTime& t) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2));
}

// Places a record into the frame, at a random position the reader's outcome is known for.
std::vector<uint8_t> withRecord(const Wire& wire, const std::string& record, bool isMark,
                                StreamCursor& cursor, SynthLogStats& stats) {
  int at = pickPosition(cursor.rng);
  Outcome outcome = placementOutcome(wire, record, isMark, at, cursor.lastByte);
  // Position 2 (after the sync pair, 0xAA before it) is always usable, so this ends.
  while (outcome == Outcome::Unusable) {
    at = (at + 1) % kFrameSize;
    outcome = placementOutcome(wire, record, isMark, at, cursor.lastByte);
  }
  if (outcome == Outcome::LostInSync) stats.markerInSync += 1;
  if (outcome == Outcome::LostAtPayloadEnd) stats.markerAtPayloadEnd += 1;
  if (outcome == Outcome::LostInChecksum) stats.markerInChecksum += 1;
  return assemble(wire, record, at);
}

// The bytes of frame number FRAME: the frame, a time record once a second, a mark now and then,
// or otherwise perhaps a corrupted checksum.
std::vector<uint8_t> streamBytes(Wire wire, int frame, const SynthLogOptions& options,
                                 StreamCursor& cursor, SynthLogStats& stats) {
  bool timeDue = frame > 0 && frame % kFramesPerSecond == 0;
  bool markDue = !timeDue && options.meanFramesBetweenMarks > 0 && frame >= cursor.nextMarkFrame &&
                 cursor.markNumber <= kMaxMarkNumber;
  if (timeDue || markDue) {
    LocalTime t = addSeconds(options.start, frame / kFramesPerSecond);
    if (timeDue) {
      stats.timeRecords += 1;
      return withRecord(wire, formatTimeMarker(t), false, cursor, stats);
    }
    std::string record = formatMarkRecord(cursor.markNumber, t);
    cursor.markNumber += 1;
    cursor.nextMarkFrame = frame + 1 + cursor.rng.below(2 * options.meanFramesBetweenMarks);
    stats.markRecords += 1;
    return withRecord(wire, record, true, cursor, stats);
  }
  if (options.meanFramesBetweenCorruptions > 0 &&
      cursor.rng.below(options.meanFramesBetweenCorruptions) == 0 &&
      corruptChecksum(wire, cursor.rng)) {
    stats.corruptedChecksums += 1;
  }
  return std::vector<uint8_t>(wire.begin(), wire.end());
}

bool put(std::FILE* out, const void* data, size_t size, SynthLogStats& stats) {
  if (std::fwrite(data, 1, size, out) != size) return false;
  stats.bytes += size;
  return true;
}

}  // namespace

LocalTime addSeconds(const LocalTime& start, int64_t seconds) {
  int64_t total = daysFromCivil(start.year, start.month, start.day) * 86400 +
                  int64_t{start.hour} * 3600 + int64_t{start.minute} * 60 + start.second + seconds;
  int64_t days = total >= 0 ? total / 86400 : (total - 86399) / 86400;
  int64_t rest = total - days * 86400;
  LocalTime t{};
  civilFromDays(days, t);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest % 3600 / 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

Settings synthLogSettings() {
  Settings settings;
  AdcChannelConfig& wideband = settings.adChannels[0];
  wideband.type = 0;
  wideband.insta = 1;
  wideband.index = 1;
  wideband.name = "TT-1 WB      (0V=10:1 - 5V=20:1)";
  wideband.wbPref = 1;
  AdcChannelConfig& pressure = settings.adChannels[1];
  pressure.type = 1;
  pressure.insta = 6;
  pressure.index = 6;
  pressure.name = "1-5V:      0-100 psi (1.0 - 5.0V) ";
  pressure.fpPref = 1;
  return settings;
}

SynthLogWriter::SynthLogWriter(const SynthLogOptions& options)
    : options_(options), model_(options.seed, options.scenario) {
  if (options_.veError) model_.setVeError(*options_.veError);
}

int SynthLogWriter::write(std::FILE* out) {
  Settings settings = synthLogSettings();
  return write(out, settings);
}

int SynthLogWriter::write(std::FILE* out, Settings& settings) {
  stats_ = {};
  model_ = EngineModel(options_.seed, options_.scenario);
  if (options_.veError) model_.setVeError(*options_.veError);
  StreamCursor cursor(options_.seed ^ 0xA5A5A5A5A5A5A5A5ull);
  if (options_.meanFramesBetweenMarks > 0) {
    cursor.nextMarkFrame = 1 + cursor.rng.below(2 * options_.meanFramesBetweenMarks);
  }

  std::string head = formatTimeMarker(options_.start);
  writeConfigLines(settings, head);
  if (!put(out, head.data(), head.size(), stats_)) return -1;
  cursor.lastByte = static_cast<uint8_t>(head.back());

  int frames = options_.seconds * kFramesPerSecond;
  for (int f = 0; f < frames; ++f) {
    DataFrame payload = model_.next();
    std::vector<uint8_t> bytes =
        streamBytes(encodeFrame(payload.data()), f, options_, cursor, stats_);
    if (!put(out, bytes.data(), bytes.size(), stats_)) return -1;
    cursor.lastByte = bytes.back();
    stats_.frames += 1;
  }
  return std::fflush(out) == 0 ? 0 : -1;
}

}  // namespace arv::sim
