// Whole files read and written for tests, as bytes exactly (no line-end translation), and
// printed texts taken apart into lines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace arv::test {

// The file's bytes; empty when it cannot be read.
inline std::string readTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> readByteFile(const std::string& path) {
  const std::string text = readTextFile(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Replaces the file with content.
inline void writeTextFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

inline void writeByteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  writeTextFile(path, std::string(bytes.begin(), bytes.end()));
}

// The lines of TEXT without their '\n' ('\r' stays).
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The names in FOLDER of the new files a whole-file replacement writes before its rename
// (".NAME.part-XXXXXX"): none may be left once it is over, whatever failed.
inline std::vector<std::string> leftTemporaries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".part-") != std::string::npos) names.push_back(name);
  }
  return names;
}

// True when TEXT is one or more lines, each ended by CR LF.
inline bool endsEveryLineWithCrLf(const std::string& text) {
  size_t ends = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    if (i == 0 || text[i - 1] != '\r') return false;
    ++ends;
  }
  return ends > 0 && text.back() == '\n';
}

}  // namespace arv::test
