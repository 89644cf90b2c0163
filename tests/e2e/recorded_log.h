// Reading back what a recording wrote: the received stream of a one-recording log with its mark
// records taken out, the frames the frame reader finds in a file, and numbers in a tool's output.
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "acquisition/log_frames.h"

namespace arv::test {

// "MARK%03dTIME: MM/DD/YYYY - hh:mm:ss" starting at `at`.
inline bool markRecordAt(const std::string& s, size_t at) {
  static const std::string shape = "MARK###TIME: ##/##/#### - ##:##:##";
  if (at + shape.size() > s.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    char c = s[at + i];
    if (shape[i] == '#' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i]) {
      return false;
    }
  }
  return true;
}

struct LogParts {
  std::string stream;  // the received bytes, records removed
  int marks = 0;
};

// Splits a one-recording log into its head (time record and settings block) and the stream.
inline LogParts streamOfLog(const std::string& log) {
  LogParts parts;
  size_t last = log.find("[AD7FPPREF]");
  if (log.compare(0, 5, "TIME:") != 0 || last == std::string::npos) return parts;
  size_t start = log.find("\r\n", last) + 2;
  for (size_t i = start; i < log.size();) {
    if (markRecordAt(log, i)) {
      ++parts.marks;
      i += 34;
    } else {
      parts.stream.push_back(log[i++]);
    }
  }
  return parts;
}

struct Decoded {
  int good = 0;
  int mismatches = 0;
  std::vector<std::string> marks;
};

// Reads a file with the frame reader as the analysis display does.
inline Decoded decode(const std::string& path) {
  Decoded d;
  LogFileFrames log(path);
  if (!log.isOpen()) return d;
  LogFrames& frames = log.frames();
  while (frames.next() != FrameStatus::NoMoreBytes) {
    // A mark belongs to the frame it preceded or interrupted, good or not.
    if (frames.markText()[0] != '\0') d.marks.push_back(frames.markText());
  }
  d.good = static_cast<int>(frames.good());
  d.mismatches = static_cast<int>(frames.checksumErrors());
  return d;
}

// The number after `label` in the output, or -1.
inline long numberAfter(const std::string& out, const std::string& label) {
  size_t at = out.find(label);
  if (at == std::string::npos) return -1;
  return std::strtol(out.c_str() + at + label.size(), nullptr, 10);
}

}  // namespace arv::test
