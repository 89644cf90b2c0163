// The good frames of a recorded data log, for the simulator to replay.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "acquisition/data_frame.h"

namespace arv::sim {

// Every frame of the log at PATH whose checksum is good, in order; nothing when the file cannot
// be read.
std::optional<std::vector<DataFrame>> readGoodFrames(const std::string& path);

}  // namespace arv::sim
