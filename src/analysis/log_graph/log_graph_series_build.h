// Building a Log Graph series straight from a log's decoded frames: each channel's value as its
// analysis line would print it and the series would read it back, without making the line, and
// only the channels the picture needs. arvtool graph reads its logs so.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/analysis_build.h"
#include "analysis/log_graph/log_graph_series.h"
#include "decoding/engine_values.h"

namespace arv {

// The value of the channel in the line of a frame decoded into values; preferredWideband as the
// line takes it. The same number LogGraphSeries::addLine reads from that line's text.
float logGraphFrameValue(LogGraphChannel channel, const uint8_t* payload,
                         const EngineValues& values, double preferredWideband);

// The series of the log's good frames with the given channels' values (RPM and speed are kept
// too: the knock dots stand on RPM and a launch is found from speed), the lines' run times,
// marks, time records and knock events as from the analysis lines. The result tells as
// buildAnalysisFile's does (nothing is written, so never WriteFailed); progress and cancel come
// from the context.
AnalysisBuildResult buildLogGraphSeries(const std::string& logPath, AnalysisContext& context,
                                        LogGraphChannelSet channels, LogGraphSeries& series);

}  // namespace arv
