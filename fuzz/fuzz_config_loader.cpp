// Arbitrary bytes as a configuration file, read from memory: loaded, written, and the written
// lines loaded and written again. A save always gives 259 well-formed lines with integers inside
// their limits and finite reals, and what a save writes reloads to itself after one round.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/config_file.h"
#include "config/config_table.h"
#include "config/number_text.h"
#include "config/settings.h"
#include "fuzz_support.h"

namespace {

using arv::fuzz::check;

// Loads TEXT into built-in settings and returns the lines a save would write.
std::string loadAndWrite(std::string_view text) {
  arv::Settings settings;
  const arv::ConfigResult loaded = arv::readConfigText(settings, text);
  check(!loaded.hasMessage(), "text in memory was reported");
  check(settings.frameSkipCount == arv::frameSkipCount(settings.updateRate), "frame-skip count");
  std::string out;
  arv::writeConfigLines(settings, out);
  check(settings.actvFbnk == -1, "bank-select flag not forced by the save");
  return out;
}

void checkSavedLines(std::string_view text) {
  size_t at = 0;
  for (const arv::ConfigRow& row : arv::ConfigTable) {
    const size_t end = text.find("\r\n", at);
    check(end != std::string::npos, "fewer than 259 lines");
    const std::string_view line = text.substr(at, end - at);
    check(line.find('\n') == std::string::npos, "line feed inside a line");
    check(line.starts_with(row.key()) && line.substr(row.key().size()).starts_with(' '),
          "line does not start with its key");
    const std::string_view value = line.substr(row.key().size() + 1);
    if (row.kind == arv::ConfigKind::Integer || row.kind == arv::ConfigKind::Short) {
      const int32_t v = arv::readDecimalInteger(value);
      check(v >= row.lower && v <= row.upper, "saved integer outside its limits");
    }
    if (row.kind == arv::ConfigKind::Real) {
      check(value.find_first_not_of("-0123456789.") == std::string::npos, "real not finite");
    }
    at = end + 2;
  }
  check(at == text.size(), "more than 259 lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string first = loadAndWrite(input);
  checkSavedLines(first);
  const std::string second = loadAndWrite(first);
  checkSavedLines(second);
  check(loadAndWrite(second) == second, "a saved file does not reload to itself");
  return 0;
}
