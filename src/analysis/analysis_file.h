// The analysis file: a temporary file of fixed 109-byte lines, created exclusively and owner-only
// in the data folder and unlinked at once, so it disappears when closed or when the program dies.
#pragma once

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

#include "analysis/line_store.h"
#include "platform/output_buffer.h"
#include "platform/unique_file.h"

namespace arv {

// "$$_arv$$_%05d.tmp" with the low 16 bits of the time in seconds since 1970.
std::string analysisTempFileName(std::time_t now);

class AnalysisFile : public LineStore {
 public:
  // Creates the file in folder ("" means the current folder); nothing when it cannot be created,
  // including when the name already exists (an existing name is never opened or followed).
  static std::unique_ptr<AnalysisFile> create(const std::string& folder, std::time_t now);

  ~AnalysisFile() override;
  AnalysisFile(const AnalysisFile&) = delete;
  AnalysisFile& operator=(const AnalysisFile&) = delete;

  size_t read(long offset, char* data, size_t n) override;
  bool write(long offset, const char* data, size_t n) override;
  long size() override;

  // Empties the file and returns its stream positioned at the start, for building the lines.
  std::FILE* restart();
  // The path the file was created under; the name no longer exists once created.
  const std::string& createdPath() const { return path_; }

 private:
  AnalysisFile(UniqueFile stream, std::string path)
      : stream_(std::move(stream)), path_(std::move(path)) {}
  std::FILE* stream() const { return stream_.get(); }

  OutputBuffer buffer_;  // the stream's: declared first, so it goes after the stream's close
  UniqueFile stream_;
  std::string path_;
};

}  // namespace arv
