// Loading and saving the configuration file (ARV_Vantix.cfg), driven by ConfigTable alone; the
// same line writer puts the settings block into new data logs.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "config/settings.h"
#include "platform/dialogs.h"

namespace arv {

// Reads the file at PATH into SETTINGS; keys missing from the file keep their current values.
// A missing file is created empty; when it can be neither opened nor created, a message box
// reports it and the settings stay as they are. REPAINT, when given, runs at the end (the main
// window's repaint).
void LoadConfig(Settings& settings, const std::string& path, Dialogs& dialogs,
                const std::function<void()>& repaint = {});

// Writes every row to PATH, replacing the file; out-of-range integers are clamped in SETTINGS
// first. Returns 0, or -1 after a message box when the file cannot be written.
int SaveConfig(Settings& settings, const std::string& path, Dialogs& dialogs);

// The loader's line reading on an open stream (from its current position to its end), followed
// by the steps after the last line: the frame-skip count and the trip totals. Returns 0, or -1
// on a read error (the lines read so far stay applied).
int ReadConfigLines(Settings& settings, std::FILE* stream);

// Writes every row of the table, CR LF line ends, clamping out-of-range integers in SETTINGS.
// Returns 0, or -1 on a write error.
int WriteConfigLines(Settings& settings, std::FILE* stream);
// The same lines appended to OUT.
void WriteConfigLines(Settings& settings, std::string& out);

// "Can not open Configuration File: \n\n %s" with PATH.
std::string configFileErrorText(const std::string& path);
constexpr const char* kConfigFileErrorCaption = "Configuration File Error";

}  // namespace arv
