// What opening, closing or writing a data log or a playback file came to, with the message box
// the user is to see; the caller (the desktop program's shell, arvtool) presents it.
#pragma once

#include <string_view>

namespace arv {

enum class LogStatus {
  Done,         // carried out (a message may still be due: a log closed on the way failed)
  Cancelled,    // the file dialog was cancelled, or the log or playback was already open
  OpenFailed,   // the file could not be opened; nothing changed
  WriteFailed,  // writing the log failed; it is closed, what was written stays
};

struct LogResult {
  LogStatus status = LogStatus::Done;
  std::string_view text;  // the message box's text; empty when there is nothing to show
  std::string_view caption;

  bool ok() const { return status == LogStatus::Done; }
  bool hasMessage() const { return !text.empty(); }
};

constexpr LogResult kLogCancelled{LogStatus::Cancelled, {}, {}};

}  // namespace arv
