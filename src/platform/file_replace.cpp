// Whole-file replacement through a new file in the same folder, renamed over the old one.
#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/error_text.h"
#include "platform/file_kind.h"

namespace arv {

namespace {

FileWriter systemWriter;
FileWriter* currentWriter = &systemWriter;

// The names of new files not yet renamed, where a signal handler can reach them: a slot is
// claimed (Filling), its name written, and only then marked Ready.
enum SlotState : int { Free, Filling, Ready };
struct PendingSlot {
  std::atomic<int> state{Free};
  std::array<char, PATH_MAX> name{};
};
constexpr int kPendingSlots = 16;
std::array<PendingSlot, kPendingSlots> pending;
static_assert(std::atomic<int>::is_always_lock_free);

int rememberPending(const std::string& name) {
  if (name.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kPendingSlots; ++i) {
    int expected = Free;
    if (pending[i].state.compare_exchange_strong(expected, Filling)) {
      std::memcpy(pending[i].name.data(), name.c_str(), name.size() + 1);
      pending[i].state.store(Ready);
      return i;
    }
  }
  return -1;  // more at once than a program makes: only the signal clean-up misses it
}

void forgetPending(int slot) {
  if (slot >= 0) pending[slot].state.store(Free);
}

std::string folderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

std::string baseOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

ReplaceResult failure(int error, std::string reason = {}) {
  ReplaceResult result;
  result.error = error;
  result.reason = reason.empty() ? errorText(error) : std::move(reason);
  return result;
}

// The file a replacement of PATH writes: the one a link names, so the link stays.
std::string resolvedTarget(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) != nullptr) return buffer;
  return path;
}

// A new, exclusively created file ".NAME.part-XXXXXX" beside TARGET; -1 with errno when none
// can be made.
int createBeside(const std::string& target, std::string& name) {
  static std::atomic<unsigned> counter{0};
  constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string prefix = folderOf(target) + "/." + baseOf(target) + ".part-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    seed ^= (static_cast<unsigned long long>(::getpid()) << 32) ^ counter.fetch_add(1) * 7919ULL;
    name = prefix;
    for (int k = 0; k < 6; ++k) {
      name += kLetters[seed % 62];
      seed /= 62;
    }
    // Created with 0666 so that the umask applies as to any new file.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool writeAllTo(int fd, const char* data, size_t size, int& error) {
  while (size > 0) {
    const ssize_t n = currentWriter->write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n == 0 ? ENOSPC : errno;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

ssize_t streamWrite(void* cookie, const char* data, size_t size) {
  auto* replacement = static_cast<FileReplacement*>(cookie);
  return replacement->write(std::string_view(data, size)) ? static_cast<ssize_t>(size) : -1;
}

void syncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  if (::fsync(dir) != 0) {
    // Some file systems cannot sync a folder; the rename is then as safe as they make it.
  }
  ::close(dir);
}

}  // namespace

ssize_t FileWriter::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }

int FileWriter::sync(int fd) { return ::fsync(fd); }

ScopedFileWriter::ScopedFileWriter(FileWriter& writer) : previous_(currentWriter) {
  currentWriter = &writer;
}

ScopedFileWriter::~ScopedFileWriter() { currentWriter = previous_; }

ReplaceResult replaceProblem(const std::string& path) {
  const std::string target = resolvedTarget(path);
  ReplaceResult result;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    result.targetExists = true;
    const std::string kind = notRegularReason(st.st_mode);
    // Not replaced when nobody may write it, even where the rename would be allowed.
    const bool writable = (st.st_mode & 0222) != 0 && ::access(target.c_str(), W_OK) == 0;
    if (!kind.empty() || !writable) {
      result = kind.empty() ? failure(EACCES) : failure(S_ISDIR(st.st_mode) ? EISDIR : 0, kind);
      result.targetExists = true;
      return result;
    }
  } else if (errno != ENOENT) {
    return failure(errno);
  } else if (::lstat(path.c_str(), &st) == 0) {
    return failure(ENOENT, "a broken link, not a regular file");
  }
  if (::access(folderOf(target).c_str(), W_OK | X_OK) != 0) {
    const bool exists = result.targetExists;
    result = failure(errno);
    result.targetExists = exists;
  }
  return result;
}

FileReplacement::FileReplacement(const std::string& path) : target_(resolvedTarget(path)) {
  status_ = replaceProblem(path);
  if (!status_.ok()) return;
  fd_ = createBeside(target_, temporary_);
  if (fd_ < 0) {
    failWith(errno);
    return;
  }
  slot_ = rememberPending(temporary_);
  struct stat old {};
  if (::stat(target_.c_str(), &old) == 0) {
    // The file keeps its permissions and, where we may give it, its owner.
    ::fchmod(fd_, old.st_mode & 07777);
    if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
      // Not ours to give away: the file is then owned by whoever replaced it.
    }
  }
}

FileReplacement::~FileReplacement() {
  stream_.reset();
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
  forgetPending(slot_);
}

void FileReplacement::failWith(int error) {
  if (!status_.ok()) return;
  const bool exists = status_.targetExists;
  status_ = failure(error);
  status_.targetExists = exists;
}

bool FileReplacement::write(std::string_view bytes) {
  if (!status_.ok() || fd_ < 0) return false;
  int error = 0;
  if (writeAllTo(fd_, bytes.data(), bytes.size(), error)) return true;
  failWith(error);
  errno = error;
  return false;
}

std::FILE* FileReplacement::stream() {
  if (!stream_ && fd_ >= 0) {
    const cookie_io_functions_t io{nullptr, streamWrite, nullptr, nullptr};
    stream_.reset(::fopencookie(this, "wb", io));
  }
  return stream_.get();
}

ReplaceResult FileReplacement::commit() {
  if (stream_) {
    const bool flushed = std::fflush(stream_.get()) == 0 && std::ferror(stream_.get()) == 0;
    if (!flushed) failWith(errno != 0 ? errno : EIO);
    if (!stream_.close()) failWith(errno != 0 ? errno : EIO);  // keeps a failure already had
  }
  if (!status_.ok()) return status_;
  if (currentWriter->sync(fd_) != 0) failWith(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) failWith(errno);
  if (status_.ok() && ::rename(temporary_.c_str(), target_.c_str()) != 0) failWith(errno);
  if (!status_.ok()) return status_;
  committed_ = true;
  // The rename itself reaches the disk with the folder.
  syncFolder(folderOf(target_));
  return status_;
}

ReplaceResult replaceFile(const std::string& path, std::string_view bytes) {
  FileReplacement replacement(path);
  replacement.write(bytes);
  return replacement.commit();
}

void removeUnfinishedReplacements() {
  for (PendingSlot& slot : pending) {
    if (slot.state.load() == Ready) ::unlink(slot.name.data());
  }
}

}  // namespace arv
