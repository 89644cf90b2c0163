// The two runs of the flash display: programming a bank's calibration area from a BIN image
// (with an optional verify pass) and reading a bank into a new 16384-byte BIN image.
#pragma once

#include <string>

#include "flash/flash_link.h"

namespace arv {

// The ECM's pace: a set bank is taken over between two of its frames before "F" may follow.
constexpr int kBankSetPauseMs = 60;

// 0 or -1. Every step and its outcome goes to the link's message list, ending with an empty line
// and the final line. Programming uses the first 4096 bytes of the file, read once and refused
// unless they are a whole Flash-edition calibration area.
int programBank(FlashLink& link, FlashJob& job, const std::string& binPath);
// The file (absent, or a regular file, through links) is replaced whole once the bank was read:
// a failed read or write leaves an existing one as it was.
int readBank(FlashLink& link, FlashJob& job, const std::string& binPath);

enum class FlashAction { None = 0, Program = 1, Read = 2 };

// What "Apply" runs once the file names are known to be set: clears the list, runs the action
// and, when it succeeded, adds an empty line and the elapsed time ("12.3 Second(s)"). 0 or -1;
// an action other than Program or Read runs nothing and returns -1.
int runFlashAction(FlashLink& link, FlashJob& job, FlashAction action, const std::string& path);

}  // namespace arv
