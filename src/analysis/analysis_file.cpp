// Creation and access of the temporary analysis file.
#include "analysis/analysis_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace arv {

std::string analysisTempFileName(std::time_t now) {
  char name[32];
  std::snprintf(name, sizeof name, "$$_arv$$_%05d.tmp", static_cast<int>(now & 0xFFFF));
  return name;
}

std::unique_ptr<AnalysisFile> AnalysisFile::create(const std::string& folder, std::time_t now) {
  std::string path = folder.empty() ? std::string(".") : folder;
  if (path.back() != '/') path += '/';
  path += analysisTempFileName(now);
  // O_EXCL refuses any existing name, symbolic links included; 0600 keeps other users out.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  // Unlinked while open: the data lives as long as the descriptor, even if the program dies.
  if (::unlink(path.c_str()) != 0) {
    ::close(fd);
    return nullptr;
  }
  UniqueFile stream(::fdopen(fd, "w+b"));
  if (!stream) {
    ::close(fd);
    return nullptr;
  }
  auto file = std::unique_ptr<AnalysisFile>(new AnalysisFile(std::move(stream), path));
  // The build writes some 6 MB an hour of log: a megabyte a call rather than 4 KB.
  file->buffer_.attachTo(file->stream());
  return file;
}

// A scratch file, unlinked already: its close has nothing to report.
AnalysisFile::~AnalysisFile() = default;

// Straight from the file: through the stream, every read of a page would fill its megabyte.
size_t AnalysisFile::read(long offset, char* data, size_t n) {
  if (offset < 0 || std::fflush(stream()) != 0) return 0;
  const int fd = ::fileno(stream());
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, data + got, n - got, offset + static_cast<long>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  return got;
}

bool AnalysisFile::write(long offset, const char* data, size_t n) {
  if (offset < 0 || std::fseek(stream(), offset, SEEK_SET) != 0) return false;
  if (std::fwrite(data, 1, n, stream()) != n) return false;
  return std::fflush(stream()) == 0;
}

long AnalysisFile::size() {
  // What is still buffered counts; a failed flush shows in the size.
  (void)std::fflush(stream());
  struct stat st {};
  if (::fstat(::fileno(stream()), &st) != 0) return 0;
  return static_cast<long>(st.st_size);
}

std::FILE* AnalysisFile::restart() {
  (void)std::fflush(stream());  // the old lines go anyway
  std::clearerr(stream());
  if (::ftruncate(::fileno(stream()), 0) != 0) return nullptr;
  std::rewind(stream());
  return stream();
}

}  // namespace arv
