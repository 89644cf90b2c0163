// The range of the progress bar over a log.
#include "analysis/log_progress.h"

#include <sys/stat.h>

#include "analysis/analysis_line.h"

namespace arv {

void beginLogProgress(ProgressSink* progress, std::FILE* log) {
  if (progress == nullptr) return;
  struct stat st {};
  const long size = ::fstat(::fileno(log), &st) == 0 ? static_cast<long>(st.st_size) : 0;
  progress->begin(size / kLogBytesPerProgressStep);
}

}  // namespace arv
