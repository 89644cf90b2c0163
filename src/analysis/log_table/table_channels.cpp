// Looking up the log table's channels by name.
#include "analysis/log_table/table_channels.h"

#include <cctype>

namespace arv {

namespace {

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<int> tableChannelNamed(std::string_view name) {
  for (size_t i = 0; i < kTableChannels.size(); ++i) {
    if (sameLetters(name, kTableChannels[i].name)) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace arv
