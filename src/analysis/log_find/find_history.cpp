// Reading and writing the find history: one "[FIND] condition" line per condition, CR LF.
#include "analysis/log_find/find_history.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/file_replace.h"
#include "platform/regular_open.h"

namespace arv {

namespace {

// Keeps a list of find conditions in a small text file, one keyed line each, with the newest
// first. Loading and saving apply the same usable test as adding to the list, so a condition that
// could not be read back is not stored. The order of the lines is the order of the list, and the
// caller holds the list between calls.
constexpr std::string_view kKey = "[FIND] ";
constexpr size_t kMaxFileBytes = kFindHistorySize * (kLongestFindCondition + 16);

// A line break inside a condition would split it into two lines on the next load.
bool usable(std::string_view condition) {
  return !condition.empty() && condition.size() <= kLongestFindCondition &&
         condition.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace

std::vector<std::string> loadFindHistory(const std::string& path) {
  std::vector<std::string> history;
  const std::optional<std::string> read = readSmallFile(path, kMaxFileBytes);
  if (!read) return history;
  const std::string& text = *read;
  size_t start = 0;
  while (start < text.size() && history.size() < kFindHistorySize) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with(kKey) && usable(line.substr(kKey.size()))) {
      const std::string condition(line.substr(kKey.size()));
      // The first copy wins, which is the newer one.
      if (std::find(history.begin(), history.end(), condition) == history.end()) {
        history.push_back(condition);
      }
    }
    start = end + 1;
  }
  return history;
}

bool saveFindHistory(const std::string& path, const std::vector<std::string>& history) {
  std::string text;
  for (const std::string& condition : history) {
    if (!usable(condition)) continue;
    text.append(kKey).append(condition).append("\r\n");
  }
  return replaceFile(path, text).ok();
}

// Erasing before inserting moves a repeated condition to the front without pushing out the oldest.
// condition must not refer to an element of history, because the erase shifts the elements.
void rememberFindCondition(std::vector<std::string>& history, const std::string& condition) {
  if (!usable(condition)) return;
  history.erase(std::remove(history.begin(), history.end(), condition), history.end());
  history.insert(history.begin(), condition);
  if (history.size() > kFindHistorySize) history.resize(kFindHistorySize);
}

}  // namespace arv
