// The frame reader over files and the ring: sync search, marker removal wherever a marker falls,
// checksum failures with the file step-back, and the end of the data.
#include "acquisition/frame_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame_stream.h"

namespace arv {
namespace {

using test::append;
using test::Bytes;
using test::insertAt;
using test::quietPayload;
using test::timeMarker;
using test::timeText;
using test::wireFrame;

// The two payloads differ from their first byte on (31 and 62), so readAll can name a frame by its
// contents.
const DataFrame kA = quietPayload(1);
const DataFrame kB = quietPayload(2);

class FrameReaderTest : public ::testing::Test {
 protected:
  // A read that idles on a finished file would never return; the empty ring ends it instead.
  FrameReaderTest() {
    clock_.onSleep = [this](int sleeps) {
      // The counting clock does not really wait, so a thousand sleeps cost next to nothing. A test
      // that needs another switch point replaces this callback.
      if (sleeps == 1000) source_.setMode(SourceMode::Live);
    };
  }

  // Puts the bytes where the given mode reads them: a temporary file for analysis and playback,
  // the ring otherwise. The mode is set last, when the data is already in place. The fixture keeps
  // the file open through file_, because the source is handed only the raw FILE pointer.
  void feed(const Bytes& bytes, SourceMode mode) {
    if (mode == SourceMode::Analysis || mode == SourceMode::Playback) {
      file_ = std::make_unique<test::TempFile>(bytes);
      ASSERT_NE(file_->get(), nullptr);
      if (mode == SourceMode::Analysis) source_.attachAnalysis(true, file_->get());
      if (mode == SourceMode::Playback) source_.attachPlayback(true, file_->get());
    } else {
      // Each write is checked, since a byte that did not fit in the ring would otherwise look like
      // a reader error later.
      for (uint8_t b : bytes) ASSERT_TRUE(ring_.write(b));
    }
    source_.setMode(mode);
  }

  FrameStatus read() { return readFrame(source_, payload_.data(), time_, mark_); }

  // One word per frame read, up to and including the first end of data: "A" or "B" for a good
  // frame of that payload (with " time" and " mark=NNN" for its marker texts), "bad", "end".
  std::vector<std::string> readAll() {
    std::vector<std::string> out;
    // The limit of 20 reads ends the loop even if the end of the data is never reported.
    for (int n = 0; n < 20; ++n) {
      FrameStatus status = read();
      if (status == FrameStatus::NoMoreBytes) {
        out.push_back("end");
        break;
      }
      if (status == FrameStatus::ChecksumMismatch) {
        out.push_back("bad");
        continue;
      }
      std::string word = payload_ == kA ? "A" : payload_ == kB ? "B" : "?";
      // An empty text means that no marker was met. A text other than the expected one is written
      // out in full, so a failed comparison shows what was read.
      if (time_[0] != '\0') word += time_ == timeText() ? " time" : " time=" + std::string(time_);
      if (mark_[0] != '\0') word += " mark=" + std::string(mark_);
      out.push_back(word);
    }
    return out;
  }

  RingBuffer ring_;
  test::CountingClock clock_;
  FrameSource source_{ring_, clock_};
  std::unique_ptr<test::TempFile> file_;
  DataFrame payload_{};
  // Both text buffers start out filled, so a read that failed to clear them would add a stray time
  // or mark to the first word.
  char time_[kTimeTextBufferSize] = "stale time text";
  char mark_[kMarkTextBufferSize] = "old";
};

using Words = std::vector<std::string>;

// --- Every source delivers the same frames ------------------------------------------------------

class EverySourceTest : public FrameReaderTest, public ::testing::WithParamInterface<SourceMode> {};

// The marker at the start of the stream is reported with the first frame although lines of text
// lie between them, and the frames after it carry no time. The end of the data is reported without
// a single sleep.
TEST_P(EverySourceTest, configurationTextIsPassedOverAndFramesComeInOrder) {
  Bytes stream;
  append(stream, timeMarker());
  append(stream, std::string("PORT COM1\r\nTEMPERSCALE 1\r\nUPDATERATE 3\r\n"));
  append(stream, wireFrame(kA));
  append(stream, wireFrame(kB));
  append(stream, wireFrame(kA));
  feed(stream, GetParam());
  EXPECT_EQ(readAll(), (Words{"A time", "B", "A", "end"}));
  EXPECT_EQ(clock_.sleeps, 0);
}

// The stream begins 0x12 0x55 0x55 0xAA. The second 0x55 does not complete the pair but must count
// as a new first byte, or the frame would be missed.
TEST_P(EverySourceTest, syncIsFoundOnTheSecondOfTwo55Bytes) {
  Bytes stream{0x12, kSync0};
  append(stream, wireFrame(kA));
  feed(stream, GetParam());
  EXPECT_EQ(readAll(), (Words{"A", "end"}));
}

// The payload alone sums to 273 * 255 = 69615, past 16 bits; with the starting 255 the checksum
// wraps to 0x10EE.
TEST_P(EverySourceTest, payloadOfAll0xFFKeepsItsWrappedChecksum) {
  DataFrame ones;
  ones.fill(0xFF);
  feed(wireFrame(ones), GetParam());
  ASSERT_EQ(read(), FrameStatus::Good);
  EXPECT_EQ(payload_, ones);
}

TEST_P(EverySourceTest, truncatedFrameEndsWithNoMoreBytes) {
  Bytes stream = wireFrame(kA);
  // Cuts the frame after 198 of its 273 payload bytes, so the data runs out in the middle of the
  // payload.
  stream.resize(200);
  feed(stream, GetParam());
  EXPECT_EQ(read(), FrameStatus::NoMoreBytes);
  EXPECT_EQ(clock_.sleeps, 0);
}

INSTANTIATE_TEST_SUITE_P(Sources, EverySourceTest,
                         ::testing::Values(SourceMode::Analysis, SourceMode::Playback,
                                           SourceMode::Live),
                         [](const auto& info) {
                           switch (info.param) {
                             case SourceMode::Analysis:
                               return "analysis";
                             case SourceMode::Playback:
                               return "playback";
                             default:
                               return "ring";
                           }
                         });

// --- A marker record at every position of a frame -----------------------------------------------

struct MarkerCase {
  const char* name;
  bool markRecord;  // "MARK007TIME: ..." instead of "TIME: ..."
  size_t at;        // wire offset in frame A before which the record is inserted
  // Files and the ring have separate expectations because a checksum mismatch steps a file back
  // five bytes but leaves the ring where it is.
  Words fromFile;
  Words fromRing;
};

class MarkerPositionTest : public FrameReaderTest,
                           public ::testing::WithParamInterface<MarkerCase> {
 protected:
  // The record goes into frame A only, and an intact frame B follows. B shows whether the reader
  // finds its way again and which frame the marker's texts are reported with.
  Bytes stream() const {
    const MarkerCase& c = GetParam();
    std::string record = c.markRecord ? formatMarkRecord(7, test::kMarkerTime) : timeMarker();
    Bytes bytes = insertAt(wireFrame(kA), c.at, record);
    append(bytes, wireFrame(kB));
    return bytes;
  }
};

TEST_P(MarkerPositionTest, fromAnalysisFile) {
  feed(stream(), SourceMode::Analysis);
  EXPECT_EQ(readAll(), GetParam().fromFile);
}

TEST_P(MarkerPositionTest, fromPlaybackFile) {
  feed(stream(), SourceMode::Playback);
  EXPECT_EQ(readAll(), GetParam().fromFile);
}

TEST_P(MarkerPositionTest, fromRing) {
  feed(stream(), SourceMode::Live);
  EXPECT_EQ(readAll(), GetParam().fromRing);
}

// The word "bad" stands for frame A failing its checksum. What B carries then tells how much of
// the marker could still be read after the failure.
const Words kAWithTime{"A time", "B", "end"};
const Words kAWithMark{"A time mark=007", "B", "end"};
const Words kLostThenBWithTime{"bad", "B time", "end"};
const Words kLostThenBWithMark{"bad", "B time mark=007", "end"};
const Words kLostThenPlainB{"bad", "B", "end"};

// In the wire frame the sync pair is at 0 and 1, the payload at 2 to 274 and the checksum at 275
// and 276. At 2 + 268 the five characters "TIME:" just fit into the payload, so the marker is
// removed. At 2 + 270 only "TIM" fits and "E:" is taken as the checksum. A file steps back five
// bytes to the "T" and finds the whole marker, which B then reports; from the ring those five
// bytes are gone, so B comes without a time.
INSTANTIATE_TEST_SUITE_P(
    Positions, MarkerPositionTest,
    ::testing::Values(
        MarkerCase{"timeBeforeSync", false, 0, kAWithTime, kAWithTime},
        // The marker's letters become the previous byte, so the sync pair is broken.
        MarkerCase{"timeBetweenSyncBytes", false, 1, {"B time", "end"}, {"B time", "end"}},
        MarkerCase{"timeAtPayloadStart", false, 2, kAWithTime, kAWithTime},
        MarkerCase{"timeInPayloadMiddle", false, 2 + 136, kAWithTime, kAWithTime},
        MarkerCase{"timeEndingOnLastPayloadByte", false, 2 + 268, kAWithTime, kAWithTime},
        // Straddling the payload's end: the frame fails, the file step-back finds the marker.
        MarkerCase{"timeInLastThreePayloadBytes", false, 2 + 270, kLostThenBWithTime,
                   kLostThenPlainB},
        MarkerCase{"timeFromLastPayloadByte", false, 2 + 272, kLostThenBWithTime, kLostThenPlainB},
        MarkerCase{"timeBeforeChecksum", false, 2 + 273, kLostThenBWithTime, kLostThenPlainB},
        MarkerCase{"timeInsideChecksum", false, 2 + 274, kLostThenBWithTime, kLostThenPlainB},
        MarkerCase{"timeAfterFrame", false, 277, {"A", "B time", "end"}, {"A", "B time", "end"}},
        MarkerCase{"markBeforeSync", true, 0, kAWithMark, kAWithMark},
        MarkerCase{"markBetweenSyncBytes",
                   true,
                   1,
                   {"B time mark=007", "end"},
                   {"B time mark=007", "end"}},
        MarkerCase{"markInPayloadMiddle", true, 2 + 136, kAWithMark, kAWithMark},
        MarkerCase{"markEndingOnLastPayloadByte", true, 2 + 268, kAWithMark, kAWithMark},
        // From the ring the "MARK" is lost with the frame but the time record behind it is found.
        MarkerCase{"markInLastThreePayloadBytes", true, 2 + 270, kLostThenBWithMark,
                   kLostThenBWithTime},
        MarkerCase{"markFromLastPayloadByte", true, 2 + 272, kLostThenBWithMark,
                   kLostThenBWithTime},
        MarkerCase{"markInsideChecksum", true, 2 + 274, kLostThenBWithMark, kLostThenBWithTime},
        MarkerCase{"markAfterFrame",
                   true,
                   277,
                   {"A", "B time mark=007", "end"},
                   {"A", "B time mark=007", "end"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Near misses and broken markers -------------------------------------------------------------

TEST_F(FrameReaderTest, doubledFirstLetterIsNotAMarkerAndStaysInThePayload) {
  // The second "T" breaks the match begun by the first and does not start a new one, so all 28
  // characters remain payload. The sync search differs here: there a repeated first byte does
  // count as a new start.
  DataFrame p = quietPayload(3);
  const std::string text = "TTIME:" + timeText();
  std::copy(text.begin(), text.end(), p.begin() + 50);
  feed(wireFrame(p), SourceMode::Analysis);
  ASSERT_EQ(read(), FrameStatus::Good);
  EXPECT_EQ(payload_, p);
  EXPECT_STREQ(time_, "");
}

TEST_F(FrameReaderTest, syncBytesInsideMarkerTextDoNotStartAFrame) {
  std::string trailer = " 03/09/2024 - 14:05:07";
  // Overwrites two characters inside the 22 that follow "TIME:". They are consumed as marker text
  // before the sync search could see them, and they appear unchanged in the reported time.
  trailer[3] = static_cast<char>(kSync0);
  trailer[4] = static_cast<char>(kSync1);
  Bytes stream;
  append(stream, "TIME:" + trailer);
  append(stream, wireFrame(kA));
  feed(stream, SourceMode::Analysis);
  ASSERT_EQ(read(), FrameStatus::Good);
  EXPECT_EQ(payload_, kA);
  EXPECT_EQ(std::string(time_), trailer);
}

// The 0xFF drops the marker, so no time is reported. The characters after it are ordinary bytes
// again, and the sync search passes over them on the way to the frame.
TEST_F(FrameReaderTest, ffInMarkerTextAbandonsTheMarkerAndItsBytes) {
  Bytes stream;
  append(stream, std::string("TIME: 03/0"));
  stream.push_back(0xFF);
  append(stream, std::string("9/2024 - 14:05:07"));
  append(stream, wireFrame(kA));
  feed(stream, SourceMode::Analysis);
  EXPECT_EQ(readAll(), (Words{"A", "end"}));
}

TEST_F(FrameReaderTest, zeroByteAfterAnAbandonedMarkerIsPlainData) {
  // An abandoned marker must leave its matcher at the start of the pattern; otherwise the zero
  // would complete a phantom marker that swallows the next frame's first 22 bytes.
  Bytes stream;
  // The marker breaks off after two of its text characters, and the zero arrives directly after
  // the 0xFF that ends it.
  append(stream, std::string("TIME: 0"));
  stream.push_back(0xFF);
  stream.push_back(0x00);
  append(stream, wireFrame(kA));
  feed(stream, SourceMode::Playback);
  EXPECT_EQ(readAll(), (Words{"A", "end"}));
}

TEST_F(FrameReaderTest, abandonedMarkerKeepsTheTextOfAnEarlierOne) {
  Bytes stream;
  append(stream, timeMarker());
  // The broken second marker must not overwrite the complete time already found, not even with the
  // characters it did deliver.
  append(stream, std::string("TIME: 12/3"));
  stream.push_back(0xFF);
  append(stream, wireFrame(kA));
  feed(stream, SourceMode::Analysis);
  EXPECT_EQ(readAll(), (Words{"A time", "end"}));
}

TEST_F(FrameReaderTest, markNumberAbove999LeavesItsFourthDigitInThePayload) {
  // The recorder writes "MARK1000TIME: ..."; only three digits belong to the mark record.
  DataFrame expected = quietPayload(4);
  // The checksum is computed with "0" at payload byte 100. That byte is then taken out and the
  // record put in its place. The reader removes "MARK100" and the time record, and the leftover
  // "0" fills the gap, so the payload is back to 273 bytes and its sum matches.
  expected[100] = '0';
  Bytes wire = wireFrame(expected);
  wire.erase(wire.begin() + 2 + 100);
  wire = insertAt(wire, 2 + 100, formatMarkRecord(1000, test::kMarkerTime));
  feed(wire, SourceMode::Analysis);
  ASSERT_EQ(read(), FrameStatus::Good);
  EXPECT_EQ(payload_, expected);
  EXPECT_STREQ(mark_, "100");
  EXPECT_EQ(std::string(time_), timeText());
}

// The texts belong to the frame they are returned with. Without the clearing, the second frame
// would repeat the mark and time of the first.
TEST_F(FrameReaderTest, textsAreClearedAtEveryRead) {
  Bytes stream;
  append(stream, formatMarkRecord(12, test::kMarkerTime));
  append(stream, wireFrame(kA));
  append(stream, wireFrame(kB));
  feed(stream, SourceMode::Live);
  ASSERT_EQ(read(), FrameStatus::Good);
  EXPECT_STREQ(mark_, "012");
  ASSERT_EQ(read(), FrameStatus::Good);
  EXPECT_STREQ(mark_, "");
  EXPECT_STREQ(time_, "");
}

// --- Checksum failures ---------------------------------------------------------------------------

TEST_F(FrameReaderTest, mismatchInAFileStepsBackFiveBytes) {
  Bytes stream{0x01, 0x02, 0x03};
  append(stream, wireFrame(kA));
  // Changes only the low checksum byte, so the payload is intact and just the comparison fails.
  stream.back() ^= 0x01;
  append(stream, wireFrame(kB));
  feed(stream, SourceMode::Playback);
  EXPECT_EQ(read(), FrameStatus::ChecksumMismatch);
  // 3 + 277 - 5 = 275: the last three payload bytes and both checksum bytes will be read again.
  // They hold no sync pair here, so the next read goes on to B.
  EXPECT_EQ(source_.playback().position(), 3 + kFrameSize - 5);
  EXPECT_EQ(readAll(), (Words{"B", "end"}));
}

TEST_F(FrameReaderTest, mismatchInTheRingStepsNothingBack) {
  Bytes stream = wireFrame(kA);
  stream[275] ^= 0x40;
  append(stream, wireFrame(kB));
  feed(stream, SourceMode::Live);
  EXPECT_EQ(read(), FrameStatus::ChecksumMismatch);
  // Exactly one frame is left, so all 277 bytes of the failed one were consumed and none were put
  // back.
  EXPECT_EQ(ring_.count(), kFrameSize);
  EXPECT_EQ(readAll(), (Words{"B", "end"}));
}

TEST_F(FrameReaderTest, payloadByteChangedInTransitFailsTheFrame) {
  Bytes stream = wireFrame(kA);
  // Flipping one bit shifts the payload sum by 4 while the checksum sent stays the same.
  stream[2 + 40] ^= 0x04;
  feed(stream, SourceMode::Live);
  EXPECT_EQ(read(), FrameStatus::ChecksumMismatch);
}

// --- End of data --------------------------------------------------------------------------------

TEST_F(FrameReaderTest, afterEndOfFileReadsIdleOnZerosUntilTheModeChanges) {
  // The end of a file is reported once and at once. A further read does not report it again but
  // keeps waiting, so a caller that reads on blocks until the mode changes.
  feed(wireFrame(kA), SourceMode::Analysis);
  ASSERT_EQ(read(), FrameStatus::Good);
  EXPECT_EQ(read(), FrameStatus::NoMoreBytes);
  EXPECT_EQ(clock_.sleeps, 0);

  // The next read only sees 1 ms pauses and zeros; switching to the empty ring ends it.
  clock_.onSleep = [this](int sleeps) {
    // Replaces the fixture's callback, which would act only at the thousandth sleep, so that the
    // number of pauses can be checked exactly.
    if (sleeps == 25) source_.setMode(SourceMode::Live);
  };
  EXPECT_EQ(read(), FrameStatus::NoMoreBytes);
  EXPECT_EQ(clock_.sleeps, 25);
  EXPECT_EQ(clock_.sleptMs, 25);
}

TEST_F(FrameReaderTest, afterEndOfFileAModeChangeReadsTheRing) {
  feed(wireFrame(kA), SourceMode::Playback);
  ASSERT_EQ(read(), FrameStatus::Good);
  ASSERT_EQ(read(), FrameStatus::NoMoreBytes);
  // The ring is filled before the mode changes, because the read that is already waiting goes
  // straight on into it after the first sleep and must find a whole frame there.
  for (uint8_t b : wireFrame(kB)) ring_.write(b);
  clock_.onSleep = [this](int) { source_.setMode(SourceMode::Live); };
  ASSERT_EQ(read(), FrameStatus::Good);
  EXPECT_EQ(payload_, kB);
  EXPECT_EQ(read(), FrameStatus::NoMoreBytes);
}

// The unfinished marker after frame A is given up when the file ends. The second read reports the
// end and does not wait for the rest of the text.
TEST_F(FrameReaderTest, fileEndingInsideMarkerTextEndsTheReadWithoutIdling) {
  Bytes stream = wireFrame(kA);
  append(stream, std::string("TIME: 03/0"));
  feed(stream, SourceMode::Analysis);
  EXPECT_EQ(readAll(), (Words{"A", "end"}));
  EXPECT_EQ(clock_.sleeps, 0);
}

TEST_F(FrameReaderTest, emptyRingGivesNoMoreBytes) {
  feed({}, SourceMode::Live);
  EXPECT_EQ(read(), FrameStatus::NoMoreBytes);
}

// The search for a sync pair consumes what it rejects, including the lone 0x55 at the end, so
// nothing is left in the ring. A frame written afterwards is still found from its own sync bytes.
TEST_F(FrameReaderTest, garbageThatExhaustsTheRingLosesItsBytes) {
  Bytes stream(400, 0x20);
  stream.push_back(kSync0);
  feed(stream, SourceMode::Live);
  EXPECT_EQ(read(), FrameStatus::NoMoreBytes);
  EXPECT_EQ(ring_.count(), 0);
  for (uint8_t b : wireFrame(kA)) ring_.write(b);
  EXPECT_EQ(readAll(), (Words{"A", "end"}));
}

}  // namespace
}  // namespace arv
