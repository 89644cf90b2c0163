// Filling the status panel's logging, playback and learning record from the parts that own
// those states.
#pragma once

#include "acquisition/log_recorder.h"
#include "acquisition/playback.h"
#include "config/settings.h"
#include "displays/status_panel/panel_log_state.h"
#include "velearn/ve_learn_state.h"

namespace arv {

// The state as the recorder, the playback and the learning state report it now. UI thread.
PanelLogState panelLogStateOf(const LogRecorder& recorder, const Playback& playback,
                              const VeLearnState& veLearn, const Settings& settings);

}  // namespace arv
