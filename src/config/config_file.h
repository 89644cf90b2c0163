// Loading and saving the configuration file (ARV_Vantix.cfg), driven by ConfigTable alone; the
// same line writer puts the settings block into new data logs. Loading and saving never raise a
// message themselves: they return what happened and the message the caller shows for it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace arv {

// A file larger than this is no configuration file and is refused unread.
constexpr size_t kConfigFileSizeLimit = size_t{1024} * 1024;

enum class ConfigStatus {
  Loaded,      // read; a save can replace the file
  ReadOnly,    // read (or, at a save, not written): the file cannot be replaced by a save
  Created,     // there was no file; an empty one was created, nothing read
  Missing,     // there was no file and none was to be created; nothing read
  CannotOpen,  // neither read nor created at a load; at a save the file was not touched
  TooLarge,    // over kConfigFileSizeLimit: refused, nothing applied
  ReadFailed,  // a read error or not a regular file: nothing applied
  Saved,
  WriteFailed,  // writing the new file failed; the old file is whole
};

struct ConfigResult {
  ConfigStatus status = ConfigStatus::Loaded;
  std::string path;
  int error = 0;            // errno of the failure, 0 when there is none
  std::string reason;       // the failure in words when no errno tells it (a pipe, a device)
  size_t linesApplied = 0;  // lines that filled a setting (load)
  // At a load: a file was there but it was not read (too large, unreadable, no regular file), so
  // a save must not replace it.
  bool fileRefused = false;
  std::string text;     // the message box text; empty when there is nothing to tell
  std::string caption;  // its caption, kConfigFileErrorCaption

  bool hasMessage() const { return !text.empty(); }
  // The settings now hold the file's values (or it had none to give).
  bool read() const {
    return status == ConfigStatus::Loaded || status == ConfigStatus::ReadOnly ||
           status == ConfigStatus::Created || status == ConfigStatus::Missing;
  }
  bool saved() const { return status == ConfigStatus::Saved; }
  // One line for a terminal: the path and the system's reason.
  std::string oneLine() const;
};

enum class ConfigCreate { IfMissing, Never };

// Reads the file at PATH into SETTINGS; keys missing from the file keep their current values.
// With IfMissing an absent file is created empty. Nothing is applied unless the whole file was
// read. The steps after the last line (frame-skip count, trip totals) run in every case.
ConfigResult loadConfig(Settings& settings, const std::string& path,
                        ConfigCreate create = ConfigCreate::IfMissing);

// The loader's line rules on text in memory, then the steps after the last line.
ConfigResult readConfigText(Settings& settings, std::string_view text);

// Writes every row to PATH through a new file beside it (flushed to the disk, then renamed over
// the old one), so that a failed save leaves the old file whole. Out-of-range integers are
// clamped in SETTINGS first, and stay clamped. A file that cannot be replaced (read-only) is
// not written: ReadOnly. UI thread.
ConfigResult saveConfig(Settings& settings, const std::string& path);

// Writes every row of the table, CR LF line ends, clamping out-of-range integers in SETTINGS.
// Returns 0, or -1 on a write error.
int writeConfigLines(Settings& settings, std::FILE* stream);
// The same lines appended to OUT.
void writeConfigLines(Settings& settings, std::string& out);

constexpr const char* kConfigFileErrorCaption = "Configuration File Error";
// "Can not open Configuration File: \n\n %s" with PATH.
std::string configFileErrorText(const std::string& path);

}  // namespace arv
