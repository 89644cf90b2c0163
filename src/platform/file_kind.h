// What kind of file a path names, in the words the programs use to refuse one that is not a
// regular file, and whether two paths name the same file.
#pragma once

#include <sys/types.h>

#include <string>

namespace arv {

// "a device, not a regular file", "a pipe, not a regular file", the system's text for a folder;
// empty for a regular file.
std::string notRegularReason(mode_t mode);

// True when both paths name one existing file (links followed), compared by device and inode.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace arv
