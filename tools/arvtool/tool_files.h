// Checks of the files and ports a command is given, each refused with one line naming it and the
// system's reason before any work starts.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "platform/file_replace.h"

namespace arv::tool {

// Why PATH cannot be read as an input file (missing, unreadable, a folder, a device or a pipe),
// or nothing when it is a regular file that can be read.
std::optional<std::string> inputFileProblem(const std::string& path);
// fail() with the problem; false when PATH is no usable input.
bool checkInputFile(const std::string& path);

// Why PATH cannot be written as an output file (an existing one that may not be written or is
// no regular file, or a folder that may not be written in), or nothing.
std::optional<std::string> outputFileProblem(const std::string& path);
bool checkOutputFile(const std::string& path);
// checkOutputFile, and the output must not be one of INPUTS (links followed): writing it would
// destroy what is being read.
bool checkOutputFile(const std::string& path, std::initializer_list<std::string> inputs);

// Renames the finished REPLACEMENT over PATH; false after saying why, the old file then kept.
bool commitOutput(FileReplacement& replacement, const std::string& path);

// Why PORT cannot serve as the link to an ECM (cannot be opened, or not a terminal device), or
// nothing. COMn names are taken as the program takes them.
std::optional<std::string> portProblem(const std::string& port);

}  // namespace arv::tool
