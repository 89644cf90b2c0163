// The VE learn display (display mode 3): the VE table of the calibration, the learned table or
// the corrections in percent, the current breakpoint highlighted, with radio buttons for the
// view and "Clear Data". The learning itself is fed by VeLearnModule.
#pragma once

#include <array>
#include <memory>

#include "config/settings.h"
#include "displays/display_screen.h"
#include "displays/program_state.h"
#include "displays/status_panel/status_panel.h"
#include "displays/ve_learn/ve_learn_controls.h"
#include "displays/ve_learn/ve_learn_drawing.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/window_surface.h"
#include "velearn/ve_learn_state.h"
#include "velearn/ve_learn_texts.h"

namespace arv {

// The learning state is guarded by its own mutex: drawing takes it inside the surface's lock
// (through veLearnTexts), never the other way round.
class VeLearnDisplay : public DisplayScreen {
 public:
  // The references must outlive the display. `state` gives the engine-running latch that
  // decides the highlight; `panel` draws the status values of each live redraw. The settings
  // the learning reads are the state's own; `settings` is not used by the drawing.
  VeLearnDisplay(WindowSurface& surface, VeLearnState& ve, const Settings& settings,
                 const ProgramState& state, StatusPanel& panel);
  VeLearnDisplay(const VeLearnDisplay&) = delete;
  VeLearnDisplay& operator=(const VeLearnDisplay&) = delete;

  // Given to the three radio buttons, so that keys typed on one reach the main window. Before
  // createControls.
  void setKeyForwarder(KeyFilter forwarder) { forwarder_ = std::move(forwarder); }

  // UI thread, under the surface's lock: the frame, then the table rebuilt from the samples.
  void paint(Canvas& canvas) override;
  // UI thread: the five controls, the radio button of the current view checked; a second call
  // while they exist makes nothing.
  void createControls(ControlFactory& factory) override;
  // Safe when the controls do not exist.
  void destroyControls() override;
  // UI thread: a view chosen repaints the window; "Clear Data" discards the learned data,
  // repaints and gives the window the focus back.
  void onNotification(const ControlNotification& notification) override;

  // Display thread, VeLearnModule's live redraw: the panel values, then the table.
  void liveRedraw();

  // The control made for kVeControls[index], or nullptr.
  Control* control(size_t index) const { return controls_[index].get(); }

 private:
  VeLearnTexts shownTexts() const;

  WindowSurface& surface_;
  VeLearnState& ve_;
  const ProgramState& state_;
  StatusPanel& panel_;
  KeyFilter forwarder_;
  // In kVeControls order; UI thread only.
  std::array<std::unique_ptr<Control>, kVeControlCount> controls_;
  // Under the surface's lock: what the paints and live redraws have left on the surface.
  VeDrawn drawn_;
};

}  // namespace arv
