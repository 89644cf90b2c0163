// Checking the Classic BIN a VE command reads, with its problem printed as arvtool prints it.
#pragma once

#include <optional>
#include <string>

namespace arv::tool {

// The BinRevision of the Classic BIN at path, checked as the program checks it. After printing
// the problem nothing, with exitStatus 2 when the file cannot be read and 1 when it is no Classic
// BIN.
std::optional<int> classicBinRevision(const std::string& path, int& exitStatus);

// False after saying why when NEWPATH may not take the table of SOURCEPATH: it is the source,
// or an existing file that is no sound Classic BIN.
bool checkNewImage(const std::string& sourcePath, const std::string& newPath);

}  // namespace arv::tool
