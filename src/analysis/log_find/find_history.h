// The last few find conditions, newest first, kept in a small file of their own beside the
// configuration file, so that the configuration file keeps exactly its own keys.
#pragma once

#include <string>
#include <vector>

namespace arv {

constexpr const char* kFindHistoryFileName = "ARV_Vantix_find.cfg";
constexpr size_t kFindHistorySize = 8;
// Longer texts are not conditions anyone typed; the file ignores them.
constexpr size_t kLongestFindCondition = 512;

// The conditions in the file; none for a missing or unreadable file, and no line that is not one.
std::vector<std::string> loadFindHistory(const std::string& path);

// Replaces the file through a temporary file beside it; false when it could not be written.
bool saveFindHistory(const std::string& path, const std::vector<std::string>& history);

// Puts condition first, dropping an earlier copy and the oldest beyond kFindHistorySize.
void rememberFindCondition(std::vector<std::string>& history, const std::string& condition);

}  // namespace arv
