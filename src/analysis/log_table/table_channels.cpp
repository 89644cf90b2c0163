// Looking up the log table's channels by name.
#include "analysis/log_table/table_channels.h"

#include "analysis/same_name.h"

namespace arv {

std::optional<int> tableChannelNamed(std::string_view name) {
  for (size_t i = 0; i < kTableChannels.size(); ++i) {
    if (sameNameIgnoringCase(name, kTableChannels[i].name)) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace arv
