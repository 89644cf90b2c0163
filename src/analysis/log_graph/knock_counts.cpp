// One pass over a log collecting the knock counter of its good frames.
#include "analysis/log_graph/knock_counts.h"

#include <cstdio>

#include "acquisition/data_frame.h"
#include "acquisition/frame_reader.h"
#include "decoding/engine_values.h"

namespace arv {

// Pulls frames from the source until it reports no more bytes, keeping one 16-bit counter per good
// frame and skipping other statuses, so that positions follow the analysis lines. The source is
// borrowed: its mode and attachment change only once the log is open.
std::optional<std::vector<uint16_t>> collectKnockCounts(const std::string& logPath,
                                                        FrameSource& source) {
  std::FILE* log = std::fopen(logPath.c_str(), "rb");
  if (log == nullptr) return std::nullopt;
  const SourceMode previousMode = source.setMode(SourceMode::Analysis);
  source.attachAnalysis(true, log);
  std::vector<uint16_t> counts;
  DataFrame payload{};
  char timeText[kTimeTextBufferSize];
  char markText[kMarkTextBufferSize];
  for (;;) {
    const FrameStatus status = readFrame(source, payload.data(), timeText, markText);
    if (status == FrameStatus::NoMoreBytes) break;
    if (status == FrameStatus::Good) {
      counts.push_back(static_cast<uint16_t>(knockCount(payload.data())));
    }
  }
  // Detaching comes before fclose, so the source does not keep a closed file.
  source.attachAnalysis(false, nullptr);
  source.setMode(previousMode);
  std::fclose(log);
  return counts;
}

}  // namespace arv
