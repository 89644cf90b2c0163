// Sync search, payload pass with marker removal, and checksum test of one frame: byte by byte
// from the source, or over spans of a log file with the same rules.
#include "acquisition/frame_reader.h"

#include <algorithm>
#include <concepts>
#include <cstring>
#include <string_view>
#include <utility>

namespace arv {
namespace {

enum class Offered { Data, Marker, EndOfData };

constexpr std::string_view kTimePattern = "TIME:";
constexpr std::string_view kMarkPattern = "MARK";

// The two marker matchers of one frame read and where their texts go.
struct Markers {
  MarkerMatcher& time;
  MarkerMatcher& mark;
  char* timeText;
  char* markText;
};

// Offers a stream byte to the TIME matcher and, unless that completed, to the MARK matcher.
template <class Bytes>
Offered offerToMatchers(Bytes& bytes, int byte, const Markers& m, int& markerLength) {
  MarkerResult r = m.time.offer(byte, bytes, m.timeText);
  if (r == MarkerResult::None) {
    r = m.mark.offer(byte, bytes, m.markText);
    markerLength = 4;  // "MARK"
  } else {
    markerLength = 5;  // "TIME:"
  }
  if (r == MarkerResult::Complete) return Offered::Marker;
  return r == MarkerResult::EndOfData ? Offered::EndOfData : Offered::Data;
}

// Whether neither matcher is inside its pattern: then a byte that starts neither pattern leaves
// both as they are and is plain data, which a span can pass over in one loop of its own.
bool matchersAtStart(const Markers& m) { return m.time.matched() == 0 && m.mark.matched() == 0; }

template <class Bytes>
concept RunReader = requires(Bytes& b, uint8_t* to, int n, int& previous) {
  { b.plainRun(to, n) } -> std::same_as<int>;
  { b.syncInRun(previous) } -> std::same_as<bool>;
};

// Consumes bytes up to and including the first 0x55 0xAA pair outside marker records.
template <class Bytes>
bool findSync(Bytes& bytes, const Markers& m) {
  int previous = -1;
  int markerLength = 0;
  for (;;) {
    if constexpr (RunReader<Bytes>) {
      if (matchersAtStart(m) && bytes.syncInRun(previous)) return true;
    }
    int byte = bytes.nextByte();
    if (byte < 0) return false;
    Offered offered = offerToMatchers(bytes, byte, m, markerLength);
    if (offered == Offered::EndOfData) return false;
    if (offered == Offered::Marker) continue;  // a marker leaves the previous byte as it was
    if (previous == kSync0 && byte == kSync1) return true;
    previous = byte;
  }
}

// Fills the payload; a marker completed inside it is taken out again by moving back to where its
// first character was stored.
template <class Bytes>
bool readPayload(Bytes& bytes, uint8_t* payload, const Markers& m) {
  std::memset(payload, 0, kPayloadSize);
  int markerLength = 0;
  for (int i = 0; i < kPayloadSize;) {
    if constexpr (RunReader<Bytes>) {
      if (matchersAtStart(m)) {
        i += bytes.plainRun(payload + i, kPayloadSize - i);
        if (i == kPayloadSize) break;
      }
    }
    int byte = bytes.nextByte();
    if (byte < 0) return false;
    payload[i] = static_cast<uint8_t>(byte);
    Offered offered = offerToMatchers(bytes, byte, m, markerLength);
    if (offered == Offered::EndOfData) return false;
    i += offered == Offered::Marker ? 1 - markerLength : 1;
  }
  return true;
}

// The whole frame read after the matchers were reset; a mismatch is left for the caller to step
// back over.
template <class Bytes>
FrameStatus readFrom(Bytes& bytes, uint8_t* payload, const Markers& m) {
  m.timeText[0] = '\0';
  m.markText[0] = '\0';
  if (!findSync(bytes, m)) return FrameStatus::NoMoreBytes;
  if (!readPayload(bytes, payload, m)) return FrameStatus::NoMoreBytes;

  // The checksum bytes are not offered to the matchers: a marker there costs the frame.
  int high = bytes.nextByte();
  if (high < 0) return FrameStatus::NoMoreBytes;
  int low = bytes.nextByte();
  if (low < 0) return FrameStatus::NoMoreBytes;
  return frameChecksum(payload) == high * 256 + low ? FrameStatus::Good
                                                    : FrameStatus::ChecksumMismatch;
}

// A log file read a span at a time into a local buffer; the bytes not consumed go back to the
// file when the read ends, so the file stands exactly where the byte path would have left it.
// Should the source leave this file's mode or detach it between two spans, the rest of the
// frame comes from the source byte by byte, as on the byte path.
class FileSpan {
 public:
  static constexpr int kSpanBytes = 512;

  FileSpan(FrameSource& source, SourceMode mode, std::FILE* file)
      : source_(source), mode_(mode), file_(file) {}
  FileSpan(const FileSpan&) = delete;
  FileSpan& operator=(const FileSpan&) = delete;
  ~FileSpan() { handBack(); }

  // Reads one frame's length of bytes into the span; false when the file gave fewer.
  bool fillFrame() {
    end_ = static_cast<int>(std::fread(buffer_, 1, kFrameSize, file_));
    return end_ == kFrameSize;
  }
  const uint8_t* data() const { return buffer_; }
  // The length of the next span only, when the caller knows how many bytes the frame still takes:
  // a span that ends where the frame ends needs nothing handed back.
  void expectMore(int bytes) {
    refillBytes_ = bytes > 0 && bytes < kSpanBytes ? bytes : kSpanBytes;
  }
  void consumeAll() { next_ = end_; }

  int nextByte() {
    if (next_ < end_) return buffer_[next_++];
    return refill();
  }

  // Copies the span's bytes up to the next that may start a marker, at most n of them, into to;
  // returns how many.
  int plainRun(uint8_t* to, int n) {
    const int last = std::min(end_, next_ + n);
    int at = next_;
    while (at < last && !startsMarker(buffer_[at])) ++at;
    const int run = at - next_;
    std::memcpy(to, buffer_ + next_, static_cast<size_t>(run));
    next_ = at;
    return run;
  }
  // Consumes the span's bytes up to the next that may start a marker, or up to and including a
  // sync pair (true); previous is the byte before the first and after the last consumed.
  bool syncInRun(int& previous) {
    while (next_ < end_ && !startsMarker(buffer_[next_])) {
      const int byte = buffer_[next_++];
      if (previous == kSync0 && byte == kSync1) return true;
      previous = byte;
    }
    return false;
  }

  // Gives the unread bytes back to the file: they were just read from it (logs are regular
  // files), so stepping back over them cannot fail.
  void handBack() {
    if (next_ < end_ && !bytewise_) (void)std::fseek(file_, next_ - end_, SEEK_CUR);
    next_ = end_ = 0;
  }

 private:
  static bool startsMarker(uint8_t byte) {
    return byte == kTimePattern[0] || byte == kMarkPattern[0];
  }
  int refill() {
    if (bytewise_) return source_.nextByte();
    if (source_.mode() != mode_ || source_.readableFile(mode_) != file_) {
      bytewise_ = true;
      return source_.nextByte();
    }
    next_ = 0;
    end_ = static_cast<int>(std::fread(buffer_, 1, refillBytes_, file_));
    refillBytes_ = kSpanBytes;
    if (end_ == 0) return source_.endOfFile(mode_);
    return buffer_[next_++];
  }

  FrameSource& source_;
  const SourceMode mode_;
  std::FILE* const file_;
  bool bytewise_ = false;
  int refillBytes_ = kSpanBytes;
  int next_ = 0;
  int end_ = 0;
  uint8_t buffer_[kSpanBytes];
};

// True when a whole "TIME:" or "MARK" pattern lies in the bytes: only then can a matcher that
// starts from nothing complete a marker among them.
bool holdsMarkerPattern(const uint8_t* bytes, int length) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  return text.find(kTimePattern) != std::string_view::npos ||
         text.find(kMarkPattern) != std::string_view::npos;
}

// The record bytes that the patterns in the bytes stand for: what a frame of whole records
// takes beyond its own length.
int recordBytesIn(const uint8_t* bytes, int length) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  int total = 0;
  for (auto [pattern, record] :
       {std::pair{kTimePattern, kTimeMarkerLength}, std::pair{kMarkPattern, kMarkMarkerLength}}) {
    for (size_t at = text.find(pattern); at != std::string_view::npos;
         at = text.find(pattern, at + pattern.size())) {
      total += record;
    }
  }
  return total;
}

// The common frame: the sync pair at the read point and no marker inside the payload, so the
// payload is a plain copy of the bytes between sync pair and checksum.
bool plainFrameAt(const uint8_t* frame) {
  return frame[0] == kSync0 && frame[1] == kSync1 && !holdsMarkerPattern(frame + 2, kPayloadSize);
}

FrameStatus readFileFrame(FrameSource& source, SourceMode mode, std::FILE* file, uint8_t* payload,
                          char* timeText, char* markText) {
  FileSpan span(source, mode, file);
  const bool whole = span.fillFrame();
  if (whole && plainFrameAt(span.data())) {
    timeText[0] = '\0';
    markText[0] = '\0';
    std::memcpy(payload, span.data() + 2, kPayloadSize);
    span.consumeAll();
    const int sum = span.data()[kFrameSize - 2] * 256 + span.data()[kFrameSize - 1];
    return frameChecksum(payload) == sum ? FrameStatus::Good : FrameStatus::ChecksumMismatch;
  }
  if (whole) span.expectMore(recordBytesIn(span.data(), kFrameSize));
  MarkerMatcher time{kTimePattern, kTimeTextLength};
  MarkerMatcher mark{kMarkPattern, kMarkTextLength};
  return readFrom(span, payload, Markers{time, mark, timeText, markText});
}

}  // namespace

FrameStatus readFrameBytewise(FrameSource& source, uint8_t* payload, char* timeText,
                              char* markText) {
  source.timeMatcher().reset();
  source.markMatcher().reset();
  const FrameStatus status = readFrom(
      source, payload, Markers{source.timeMatcher(), source.markMatcher(), timeText, markText});
  if (status == FrameStatus::ChecksumMismatch) source.stepBack();
  return status;
}

FrameStatus readFrame(FrameSource& source, uint8_t* payload, char* timeText, char* markText) {
  const SourceMode mode = source.mode();
  std::FILE* file = mode == SourceMode::Analysis || mode == SourceMode::Playback
                        ? source.readableFile(mode)
                        : nullptr;
  if (file == nullptr) return readFrameBytewise(source, payload, timeText, markText);
  const FrameStatus status = readFileFrame(source, mode, file, payload, timeText, markText);
  if (status == FrameStatus::ChecksumMismatch) source.stepBack();
  return status;
}

}  // namespace arv
