// Creating, removing and answering the playback strip's controls.
#include "shell/playback_strip.h"

#include <string>

#include "displays/status_panel/panel_colours.h"
#include "displays/status_panel/text_style.h"

namespace arv {

// Puts the pause, back-up and rate controls on the live displays while a log plays, and turns
// their notifications into calls on the playback. The control pointers are the only record of what
// exists: create() fills in the missing ones for the display mode, destroy() clears them all, and
// a null pointer means the control is absent. The key forwarder has to be set before create(),
// because controls receive it only when they are made.
PlaybackStrip::PlaybackStrip(Playback& playback, Settings& settings, const ProgramState& state,
                             WindowSurface& surface, ControlFactory& factory)
    : playback_(playback),
      settings_(settings),
      state_(state),
      surface_(surface),
      factory_(factory) {}

PlaybackStrip::~PlaybackStrip() = default;

void PlaybackStrip::create(DisplayMode mode) {
  if (!playback_.playing()) return;
  if (!pause_) {
    ButtonStyle style;
    style.kind = ButtonKind::CheckBox;
    style.pushLike = true;
    pause_ = factory_.createButton(kPauseButtonId, "Pause", kPauseButtonRect, style);
    // The button is made anew after a destroy(), so its pressed state is taken from the playback.
    pause_->setChecked(playback_.paused());
    if (forwarder_) pause_->setKeyFilter(forwarder_);
    pause_->setFocus();
  }
  // Other displays get the pause button alone.
  if (mode != DisplayMode::Main) return;
  if (!backUp_) {
    ButtonStyle style;
    style.reportsDoubleClick = true;
    backUp_ = factory_.createButton(kBackUpButtonId, "<-BackUp", kBackUpButtonRect, style);
    if (forwarder_) backUp_->setKeyFilter(forwarder_);
  }
  if (!rate_) {
    rate_ = factory_.createTrackbar(kRateTrackbarId, kRateTrackbarRect);
    rate_->setRange(0, kMaxPlaybackDelay);
    rate_->setPageSize(kRateTrackbarPage);
    rate_->setTickFrequency(1);
    rate_->setPosition(playback_.trackbarPosition());
    if (forwarder_) rate_->setKeyFilter(forwarder_);
    // Comes after the pause button's setFocus(), so on the main display a newly made trackbar ends
    // up with the focus.
    rate_->setFocus();
  }
}

void PlaybackStrip::destroy(DisplayMode mode) {
  pause_.reset();
  backUp_.reset();
  rate_.reset();
  if (mode == DisplayMode::Main) blankLabels();
}

bool PlaybackStrip::onNotification(const ControlNotification& notification) {
  switch (notification.id) {
    case kPauseButtonId:
      // Other codes from a control of the strip do nothing, yet still count as handled.
      if (notification.code == Notification::Clicked) playback_.togglePause();
      return true;
    case kBackUpButtonId:
      if (notification.code == Notification::Clicked) backUp(kBackUpClickSteps);
      if (notification.code == Notification::DoubleClicked) backUp(kBackUpDoubleClickSteps);
      return true;
    case kRateTrackbarId:
      if (notification.code == Notification::PositionChanged && rate_) {
        playback_.setTrackbarPosition(rate_->position(), settings_);
      }
      return true;
    default:
      return false;
  }
}

void PlaybackStrip::refreshTrackbar() {
  // The scale runs against the delay: a pbSpd of 0 puts the trackbar at kMaxPlaybackDelay, and the
  // longest delay puts it at 0.
  if (rate_) rate_->setPosition(kMaxPlaybackDelay - settings_.pbSpd);
}

void PlaybackStrip::backUp(int steps) {
  // The catch-up target is the last processed frame: its runtime seconds and its place in them.
  playback_.backUp(steps, state_.runtime.load(), state_.framesInSecond.load());
}

void PlaybackStrip::blankLabels() {
  surface_.withCanvas([](Canvas& canvas) {
    TextStyleScope style(canvas, FontId::SmallFixed, kTextBlack, kPanelGrey, kLeftTop);
    // Spaces as many as the label has characters, 13 here and 8 for the progress label, so the
    // blanking follows a changed text.
    const std::string rate(std::string(kPlaybackRateLabel).size(), ' ');
    const std::string progress(std::string(kProgressLabel).size(), ' ');
    canvas.textOut(kPlaybackRateLabelAt.x, kPlaybackRateLabelAt.y, rate);
    canvas.textOut(kProgressLabelAt.x, kProgressLabelAt.y, progress);
  });
}

}  // namespace arv
