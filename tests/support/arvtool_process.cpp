// Child-process handling for the arvtool end-to-end tests.
#include "arvtool_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "support/test_files.h"
#include "support/wait_until.h"

// Spawns a program with its output streams redirected to two files, then follows it by polling
// those files and its exit status. The output waits reread the files through out() and err(), so
// they need no pipe and still work after the child has ended. pid_ is the shared state: positive
// from a successful spawn until the child is reaped, otherwise -1, which turns signal(), wait()
// and the destructor's kill into no-ops.
extern char** environ;

namespace arv::test {

namespace {

// Output files and the child's exit are looked at every 10 ms.
bool pollFor(const std::function<bool()>& done, int timeoutMs) {
  return waitUntil(done, timeoutMs, 10);
}

}  // namespace

std::string arvtoolPath() {
  const char* path = std::getenv("ARVTOOL");
  // An empty ARVTOOL counts as unset.
  if (path != nullptr && *path != '\0') return path;
  // Run by hand from the build tree: build/tests/<sub>/test_x next to build/tools/arvtool.
  char self[4096];
  // readlink adds no terminator, so the string is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string exe(self, static_cast<size_t>(n));
    // For /b/tests/unit/test_x this gives /b/tests/unit/../../tools/arvtool/arvtool, that is
    // /b/tools/arvtool/arvtool.
    std::string tool = exe.substr(0, exe.rfind('/')) + "/../../tools/arvtool/arvtool";
    if (::access(tool.c_str(), X_OK) == 0) return tool;
  }
  return "arvtool";
}

ArvtoolProcess::ArvtoolProcess(const std::vector<std::string>& args, const std::string& outPath,
                               const std::string& errPath)
    : ArvtoolProcess(arvtoolPath(), args, outPath, errPath) {}

ArvtoolProcess::ArvtoolProcess(const std::string& program, const std::vector<std::string>& args,
                               const std::string& outPath, const std::string& errPath)
    : outPath_(outPath), errPath_(errPath) {
  std::string tool = program;
  std::vector<char*> argv;
  argv.push_back(tool.data());
  // argv needs writable char pointers, and these point into the copies, which must stay unchanged
  // until the spawn returns.
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Truncating drops the text of an earlier run, which waitForOutput could otherwise match.
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid;
  if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
}

ArvtoolProcess::~ArvtoolProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool ArvtoolProcess::waitForOutput(const std::string& text, int timeoutMs) const {
  return pollFor([&] { return out().find(text) != std::string::npos; }, timeoutMs);
}

bool ArvtoolProcess::waitForError(const std::string& text, int timeoutMs) const {
  return pollFor([&] { return err().find(text) != std::string::npos; }, timeoutMs);
}

std::string ArvtoolProcess::firstLine(int timeoutMs) const {
  std::string line;
  pollFor(
      [&] {
        std::string o = out();
        // A line counts only once its newline is there, so a half-written one is never returned:
        // "ab" keeps waiting, "ab\ncd" gives "ab".
        size_t end = o.find('\n');
        if (end == std::string::npos) return false;
        line = o.substr(0, end);
        return true;
      },
      timeoutMs);
  return line;
}

void ArvtoolProcess::signal(int sig) const {
  if (pid_ > 0) ::kill(pid_, sig);
}

int ArvtoolProcess::wait(int timeoutMs) {
  if (pid_ <= 0) return -1;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs.
  bool ended = pollFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, timeoutMs);
  if (!ended) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return -1;
  }
  // The child is reaped and its pid may be reused, so it is forgotten; a second wait() returns -1.
  pid_ = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // SIGTERM (15) gives 143, the same value as a plain exit with status 143.
  return 128 + WTERMSIG(status);
}

std::string ArvtoolProcess::out() const { return readTextFile(outPath_); }
std::string ArvtoolProcess::err() const { return readTextFile(errPath_); }

}  // namespace arv::test
