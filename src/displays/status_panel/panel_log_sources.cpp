// Filling the status panel's logging, playback and learning record.
#include "displays/status_panel/panel_log_sources.h"

namespace arv {

PanelLogState panelLogStateOf(const LogRecorder& recorder, const Playback& playback,
                              const VeLearnState& veLearn, const Settings& settings) {
  PanelLogState s;
  s.logging = recorder.logging();
  s.logPaused = recorder.paused();
  s.playing = playback.playing();
  s.playbackEnded = playback.ended();
  s.veLearning = veLearn.veLearnRunning.load();
  s.logName = settings.dlogName;
  s.playName = settings.playName;
  return s;
}

}  // namespace arv
