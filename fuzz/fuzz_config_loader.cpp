// Arbitrary bytes as a configuration file: loaded, saved, and the saved file loaded and saved
// again. A save always gives 259 well-formed lines with integers inside their limits, and the
// file a save writes reloads to itself after one round.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config_file.h"
#include "config/config_table.h"
#include "config/number_text.h"
#include "config/settings.h"
#include "platform/dialogs.h"

namespace {

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

std::string folder;

void removeFolder() {
  if (folder.empty()) return;
  ::unlink((folder + "in.cfg").c_str());
  ::unlink((folder + "out.cfg").c_str());
  ::rmdir(folder.c_str());
}

std::string readAll(const std::string& path) {
  std::string text;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  check(f != nullptr, "saved file cannot be read");
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

void writeAll(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  check(f != nullptr, "input file cannot be written");
  check(std::fwrite(data, 1, size, f) == size, "input file write");
  std::fclose(f);
}

// Loads PATH into built-in settings and saves them to out.cfg; returns the saved text.
std::string loadAndSave(const std::string& path) {
  arv::Settings settings;
  arv::RecordingDialogs dialogs;
  arv::LoadConfig(settings, path, dialogs);
  check(dialogs.messages.empty(), "an existing file was reported");
  check(settings.frameSkipCount == arv::frameSkipCount(settings.updateRate), "frame-skip count");
  check(arv::SaveConfig(settings, folder + "out.cfg", dialogs) == 0, "save failed");
  check(settings.actvFbnk == -1, "bank-select flag not forced by the save");
  return readAll(folder + "out.cfg");
}

void checkSavedLines(const std::string& text) {
  size_t at = 0;
  for (const arv::ConfigRow& row : arv::ConfigTable) {
    const size_t end = text.find("\r\n", at);
    check(end != std::string::npos, "fewer than 259 lines");
    const std::string line = text.substr(at, end - at);
    check(line.find('\n') == std::string::npos, "line feed inside a line");
    const std::string prefix = std::string(row.key()) + " ";
    check(line.compare(0, prefix.size(), prefix) == 0, "line does not start with its key");
    if (row.kind == arv::ConfigKind::Integer || row.kind == arv::ConfigKind::Short) {
      const int32_t v = arv::readDecimalInteger(line.substr(prefix.size()));
      check(v >= row.lower && v <= row.upper, "saved integer outside its limits");
    }
    at = end + 2;
  }
  check(at == text.size(), "more than 259 lines");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = "/tmp/arv_fuzz_config_XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  folder = pattern + "/";
  std::atexit(removeFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = folder + "in.cfg";
  writeAll(input, data, size);
  const std::string first = loadAndSave(input);
  checkSavedLines(first);

  writeAll(input, reinterpret_cast<const uint8_t*>(first.data()), first.size());
  const std::string second = loadAndSave(input);
  checkSavedLines(second);

  writeAll(input, reinterpret_cast<const uint8_t*>(second.data()), second.size());
  check(loadAndSave(input) == second, "a saved file does not reload to itself");
  return 0;
}
