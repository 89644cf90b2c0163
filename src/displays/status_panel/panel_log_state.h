// What the status panel shows about data logging, playback and VE learning: a plain record the
// shell keeps up to date on the user-interface thread.
#pragma once

#include <string>

namespace arv {

struct PanelLogState {
  bool logging = false;        // a data log is being recorded
  bool logPaused = false;      // ... and its recording is paused
  bool playing = false;        // a log is being played back
  bool playbackEnded = false;  // ... and playback has reached the end of the file
  bool veLearning = false;     // VeLearnRunning
  std::string logName;         // [DLOGNAME], shown while recording
  std::string playName;        // [PLAYNAME], shown while playing back
};

}  // namespace arv
