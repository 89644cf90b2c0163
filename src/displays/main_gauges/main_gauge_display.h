// The main gauge display (display mode 2): speedometer, tachometer, seventeen bar gauges, the
// status lamps, the gear, INT, BLM, commanded AFR and the preferred wideband and fuel-pressure
// values. The frame dispatch feeds it every frame; the shell paints it on every repaint.
#pragma once

#include <functional>
#include <mutex>

#include "config/settings.h"
#include "decoding/adc_channels.h"
#include "displays/display_module.h"
#include "displays/display_screen.h"
#include "displays/main_gauges/main_gauge_state.h"
#include "displays/program_state.h"
#include "platform/window_surface.h"

namespace arv {

class MainGaugeDisplay : public DisplayModule, public DisplayScreen {
 public:
  // Draws the status panel's frame values; the display calls it before its own drawing with
  // each displayed frame.
  using PanelPainter = std::function<void(Canvas&)>;

  MainGaugeDisplay(WindowSurface& surface, const Settings& settings, const ProgramState& program,
                   const ChannelState& channels);
  MainGaugeDisplay(const MainGaugeDisplay&) = delete;
  MainGaugeDisplay& operator=(const MainGaugeDisplay&) = delete;

  // Before frames flow.
  void setPanelPainter(PanelPainter painter) { panelPainter_ = std::move(painter); }

  // Display thread: takes the frame's values every time; with draw set, and when the update
  // divider ([UPDATERATE]) lets this frame through, draws the panel values and what changed.
  // A new boost scale invalidates the whole window.
  using DisplayModule::frame;
  void frame(const DecodedFrame& frame, bool draw) override;

  // UI thread, under the surface's lock: the static layer and, once a frame has arrived, the
  // needles, bar levels, lamps and values it showed.
  void paint(Canvas& canvas) override;

 protected:
  DecodeUnits decodeUnits() const override;

 private:
  WindowSurface& surface_;
  const Settings& settings_;
  const ProgramState& program_;
  const ChannelState& channels_;
  PanelPainter panelPainter_;

  // The display thread updates the state while the UI thread's paint reads and marks it. Taken
  // inside the surface's lock when both are needed, never the other way round.
  std::mutex mutex_;
  MainGaugeState state_;
};

}  // namespace arv
