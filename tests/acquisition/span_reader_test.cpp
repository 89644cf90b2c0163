// The span reader over files against the byte-by-byte reader: the same statuses, payloads, marker
// texts and file positions after every read, over the fuzz corpus and synthetic logs, in both
// file modes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "acquisition/frame_reader.h"
#include "frame_stream.h"
#include "sim/synth_log.h"
#include "support/scratch_folder.h"

namespace arv {
namespace {

using test::Bytes;

// One read as both readers report it.
struct Read {
  FrameStatus status;
  DataFrame payload{};
  std::string timeText;
  std::string markText;
  long position;
  bool operator==(const Read&) const = default;
};

// Reads the file at path to its end through one reader; the clock stops a reader that keeps going
// after the end.
std::vector<Read> readAll(const std::string& path, SourceMode mode, bool bytewise) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return {};
  RingBuffer ring;
  test::CountingClock clock;
  FrameSource source(ring, clock);
  if (mode == SourceMode::Analysis) source.attachAnalysis(true, file);
  if (mode == SourceMode::Playback) source.attachPlayback(true, file);
  source.setMode(mode);
  FileSource& files = mode == SourceMode::Analysis ? source.analysis() : source.playback();
  std::vector<Read> reads;
  char timeText[kTimeTextBufferSize];
  char markText[kMarkTextBufferSize];
  for (;;) {
    Read r{};
    r.status = bytewise ? readFrameBytewise(source, r.payload.data(), timeText, markText)
                        : readFrame(source, r.payload.data(), timeText, markText);
    r.timeText = timeText;
    r.markText = markText;
    r.position = files.position();
    reads.push_back(r);
    if (r.status == FrameStatus::NoMoreBytes) break;
  }
  EXPECT_TRUE(files.atEnd());
  EXPECT_EQ(source.playbackEnded(), mode == SourceMode::Playback);
  EXPECT_EQ(clock.sleeps, 0);
  source.setMode(SourceMode::Live);
  source.attachAnalysis(false, nullptr);
  source.attachPlayback(false, nullptr);
  std::fclose(file);
  return reads;
}

// The first read where the two readers differ, or -1.
long firstDifference(const std::string& path, SourceMode mode) {
  const std::vector<Read> bytes = readAll(path, mode, true);
  const std::vector<Read> spans = readAll(path, mode, false);
  const size_t n = std::min(bytes.size(), spans.size());
  for (size_t i = 0; i < n; ++i) {
    if (!(bytes[i] == spans[i])) return static_cast<long>(i);
  }
  return bytes.size() == spans.size() ? -1 : static_cast<long>(n);
}

void expectSameReads(const std::string& path) {
  for (SourceMode mode : {SourceMode::Analysis, SourceMode::Playback}) {
    EXPECT_EQ(firstDifference(path, mode), -1) << path << " mode " << static_cast<int>(mode);
  }
}

TEST(SpanReaderTest, ReadsTheFuzzCorpusAsTheByteReaderDoes) {
  const std::filesystem::path corpus = std::filesystem::path(ARV_TEST_SOURCE_DIR) / "fuzz/corpus";
  int files = 0;
  for (const auto& dir : std::filesystem::directory_iterator(corpus)) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (!entry.is_regular_file()) continue;
      expectSameReads(entry.path().string());
      ++files;
    }
  }
  EXPECT_GT(files, 100);
}

TEST(SpanReaderTest, ReadsSyntheticLogsAsTheByteReaderDoes) {
  test::ScratchFolder scratch;
  ASSERT_FALSE(scratch.folder().empty());
  struct Case {
    sim::Scenario scenario;
    uint64_t seed;
    int framesBetweenMarks;
    int framesBetweenCorruptions;
  };
  // Dense marks and corruptions put records at every offset of a frame and of a span.
  constexpr Case kCases[] = {
      {sim::Scenario::Drive, 1, 70, 90},
      {sim::Scenario::Wot, 7, 3, 5},
      {sim::Scenario::Idle, 11, 1, 2},
  };
  for (const Case& c : kCases) {
    sim::SynthLogOptions options;
    options.seed = c.seed;
    options.seconds = 300;
    options.scenario = c.scenario;
    options.meanFramesBetweenMarks = c.framesBetweenMarks;
    options.meanFramesBetweenCorruptions = c.framesBetweenCorruptions;
    const std::string path = scratch.path("log" + std::to_string(c.seed) + ".dat");
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    sim::SynthLogWriter writer(options);
    ASSERT_EQ(writer.write(out), 0);
    ASSERT_EQ(std::fclose(out), 0);
    expectSameReads(path);
  }
}

// Records cut by the span's end and a log cut inside a record, a payload and a checksum.
TEST(SpanReaderTest, ReadsRecordsAcrossSpanEndsAndCutLogsAsTheByteReaderDoes) {
  test::ScratchFolder scratch;
  ASSERT_FALSE(scratch.folder().empty());
  const Bytes frame = test::wireFrame(test::quietPayload(3));
  for (size_t gap = 0; gap < 40; gap += 3) {
    Bytes bytes(gap, 0x11);
    for (int n = 0; n < 4; ++n) {
      test::append(bytes, frame);
      test::append(bytes, test::timeMarker());
      test::append(bytes, std::string("MARK007"));
    }
    test::append(bytes, test::insertAt(frame, 100, test::timeMarker()));
    test::append(bytes, std::string("TIME:\xFF"));
    for (size_t cut : {bytes.size(), bytes.size() - 3, bytes.size() - 150, bytes.size() - 290}) {
      const std::string path = scratch.path("cut.dat");
      std::ofstream(path, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(cut));
      expectSameReads(path);
    }
  }
}

// Bytes that start a pattern without finishing it, doubled first letters, patterns broken by a
// sync pair or by 0xFF, in payloads and between frames, at many offsets from a span's start:
// where the span reader leaves its plain runs for the matchers and comes back to them.
TEST(SpanReaderTest, ReadsPartialPatternsAsTheByteReaderDoes) {
  test::ScratchFolder scratch;
  ASSERT_FALSE(scratch.folder().empty());
  const std::string pieces[] = {"T",          "TI",        "TIM",      "TIME",
                                "TTIME:",     "M",         "MA",       "MAR",
                                "MMARK",      "TIMARK",    "MATIME:",  "TIME\x55\xAA",
                                "MA\x55\xAA", "TIME:\xFF", "MARK\xFF", "MARK12"};
  const Bytes frame = test::wireFrame(test::quietPayload(5));
  for (size_t offset = 0; offset < 300; offset += 37) {
    Bytes bytes;
    for (const std::string& piece : pieces) {
      test::append(bytes, piece);
      test::append(bytes, test::insertAt(frame, 2 + offset % 280, piece));
      test::append(bytes, frame);
      test::append(bytes, test::insertAt(frame, 2 + (offset * 7) % 280, piece + "MARK001"));
    }
    const std::string path = scratch.path("partial.dat");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    expectSameReads(path);
  }
}

}  // namespace
}  // namespace arv
