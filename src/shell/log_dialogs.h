// The file dialogs of "&DataLog..." and "&Playback...": the shell asks for the log, the
// recorder and the playback take its path.
#pragma once

#include <optional>
#include <string>

#include "acquisition/log_recorder.h"
#include "acquisition/log_result.h"
#include "acquisition/playback.h"
#include "config/settings.h"
#include "platform/dialogs.h"

namespace arv {

constexpr const char* kLogDialogTitle = "Select/Create File to Save Data Log to";
constexpr const char* kPlaybackDialogTitle = "Select File to Playback";

// The data log picked in an open-file dialog of *.dat files that starts in folder with name
// proposed; nothing when the dialog is cancelled or left empty.
std::optional<std::string> chooseDataLog(Dialogs& dialogs, const char* title,
                                         const std::string& folder, const std::string& name);

// "&DataLog...": the dialog from the last log's folder and name, then LogRecorder::open (a name
// typed without an extension gets ".dat"). Cancelled when the dialog was cancelled or a log is
// already open.
LogResult openDataLogWithDialog(LogRecorder& recorder, Dialogs& dialogs, Settings& settings);

// "&Playback...": the dialog from the last played log's folder and name, then Playback::start.
// Cancelled when the dialog was cancelled or a log is already playing.
LogResult startPlaybackWithDialog(Playback& playback, Dialogs& dialogs, Settings& settings);

}  // namespace arv
