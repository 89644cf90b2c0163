// The spark knock display (display mode 4): one statistic of the Standard or the Boost set of
// the knock map as a table under two tabs, the current cell highlighted, with radio buttons for
// the statistic, tab buttons for the set and "Clear Data". The map itself is fed by KnockModule.
#pragma once

#include <array>
#include <memory>

#include "displays/display_screen.h"
#include "displays/knock/knock_controls.h"
#include "displays/knock/knock_drawing.h"
#include "displays/program_state.h"
#include "displays/status_panel/status_panel.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/window_surface.h"
#include "stats/knock_map.h"
#include "stats/knock_table.h"

namespace arv {

class KnockDisplay : public DisplayScreen {
 public:
  // The references must outlive the display. `state` gives the engine-running latch that
  // decides the highlight; `panel` draws the status values of each live redraw.
  KnockDisplay(WindowSurface& surface, KnockMap& map, const ProgramState& state,
               StatusPanel& panel);
  KnockDisplay(const KnockDisplay&) = delete;
  KnockDisplay& operator=(const KnockDisplay&) = delete;

  // Given to every button, so that keys typed on one reach the main window. Before
  // createControls.
  void setKeyForwarder(KeyFilter forwarder) { forwarder_ = std::move(forwarder); }

  // UI thread, under the surface's lock: the frame and tabs, then the table.
  void paint(Canvas& canvas) override;
  // UI thread: the eight controls, the radio button of the current statistic checked.
  void createControls(ControlFactory& factory) override;
  void destroyControls() override;
  // UI thread: a statistic or a set chosen, or "Clear Data"; each repaints the window.
  void onNotification(const ControlNotification& notification) override;

  // Display thread, KnockModule's live redraw: the panel values, then the table with the cell
  // of the latest frame highlighted, read from the map under the surface's lock so that it
  // never draws a statistic older than the UI thread's last paint.
  void redrawLive();

 private:
  // The table of the map's statistic and set; no highlight while the engine is not running.
  KnockMapTexts shownTexts() const;
  bool tabButtonsShown() const;

  WindowSurface& surface_;
  KnockMap& map_;
  const ProgramState& state_;
  StatusPanel& panel_;
  KeyFilter forwarder_;
  // In kKnockControls order; UI thread only.
  std::array<std::unique_ptr<Control>, kKnockControlCount> controls_;
  // Under the surface's lock: what the paints and live redraws have left on the surface.
  KnockDrawn drawn_;
};

}  // namespace arv
