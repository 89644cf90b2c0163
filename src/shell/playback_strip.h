// The controls of a played log on the live displays: "Pause" on every one, "<-BackUp" and the
// playback-rate trackbar on the main display as well.
#pragma once

#include <memory>

#include "acquisition/playback.h"
#include "config/settings.h"
#include "displays/program_state.h"
#include "platform/controls.h"
#include "platform/window_surface.h"

namespace arv {

constexpr int kPauseButtonId = 901;
constexpr int kBackUpButtonId = 902;
constexpr int kRateTrackbarId = 903;
inline constexpr ControlRect kPauseButtonRect{710, 43, 70, 20};
inline constexpr ControlRect kBackUpButtonRect{710, 71, 70, 20};
inline constexpr ControlRect kRateTrackbarRect{635, 99, 150, 22};
constexpr int kBackUpClickSteps = 2;
constexpr int kBackUpDoubleClickSteps = 6;
constexpr int kRateTrackbarPage = 10;

// The labels of the main display beside the strip, drawn in SmallFixedFont while a log plays.
inline constexpr Point kPlaybackRateLabelAt{665, 123};
inline constexpr Point kProgressLabelAt{665, -1};
constexpr const char* kPlaybackRateLabel = "Playback Rate";
constexpr const char* kProgressLabel = "Progress";

// UI thread only.
class PlaybackStrip {
 public:
  PlaybackStrip(Playback& playback, Settings& settings, const ProgramState& state,
                WindowSurface& surface, ControlFactory& factory);
  ~PlaybackStrip();
  PlaybackStrip(const PlaybackStrip&) = delete;
  PlaybackStrip& operator=(const PlaybackStrip&) = delete;

  // Given to every control of the strip, so that keys typed on it reach the main window.
  void setKeyForwarder(KeyFilter forwarder) { forwarder_ = std::move(forwarder); }

  // Adds what the display needs and does not have yet, only while a log is played back.
  void create(DisplayMode mode);
  // Removes every control; on the main display the labels beside the strip are blanked.
  void destroy(DisplayMode mode);
  // A notification of the strip's controls; false for any other control.
  bool onNotification(const ControlNotification& notification);
  // After the preferences dialog: the trackbar follows the (possibly changed) delay.
  void refreshTrackbar();

  bool exists() const { return pause_ != nullptr; }
  ButtonControl* pauseButton() const { return pause_.get(); }
  ButtonControl* backUpButton() const { return backUp_.get(); }
  TrackbarControl* rateTrackbar() const { return rate_.get(); }

 private:
  void backUp(int steps);
  void blankLabels();

  Playback& playback_;
  Settings& settings_;
  const ProgramState& state_;
  WindowSurface& surface_;
  ControlFactory& factory_;
  KeyFilter forwarder_;
  std::unique_ptr<ButtonControl> pause_;
  std::unique_ptr<ButtonControl> backUp_;
  std::unique_ptr<TrackbarControl> rate_;
};

}  // namespace arv
