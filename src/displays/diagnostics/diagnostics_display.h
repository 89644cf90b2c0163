// The sensor diagnostics display (display mode 7): engine and vehicle speed, the A/D counts of
// the MAP, throttle, coolant, intake-air and O2 sensors beside their converted values, and a
// scrolling graph of the O2 voltage and the wideband AFR.
#pragma once

#include <cstdint>
#include <mutex>

#include "config/settings.h"
#include "decoding/adc_channels.h"
#include "displays/diagnostics/diagnostics_graph.h"
#include "displays/display_module.h"
#include "displays/display_screen.h"
#include "displays/program_state.h"
#include "displays/status_panel/status_panel.h"
#include "platform/window_surface.h"
#include "protocol/payload_fields.h"

namespace arv {

// The readings of one frame that the display shows.
struct DiagnosticsValues {
  int rpm = 0;
  int speed = 0;  // MPH or KPH by [KPHORMPH], truncated
  int mapCount = 0;
  double mapKpa = 0;
  int tpsCount = 0;
  int ctsCount = 0;
  int iatCount = 0;
  int o2Count = 0;
  bool hasWideband = false;  // a preferred wideband channel exists
  double wideband = 0;       // PreferredWideband, AFR
};

// The O2 sensor's millivolts as shown: 4.42 mV per count, truncated.
constexpr int o2ShownMillivolts(int count) {
  return static_cast<int>(count * scale::kO2MvPerCount);
}

class DiagnosticsDisplay : public DisplayModule, public DisplayScreen {
 public:
  // The references must outlive the display. The readings come from the frame and from the
  // dispatch's copies in `state` (engine speed, MAP sensor) and from the preferred wideband
  // channel in `channels`.
  DiagnosticsDisplay(WindowSurface& surface, const Settings& settings, const ProgramState& state,
                     const ChannelState& channels, StatusPanel& panel);

  // Display thread, every frame: keeps the readings; with draw, also redraws the panel's values,
  // the fields whose reading changed since they were drawn, and one graph step.
  using DisplayModule::frame;
  void frame(const DecodedFrame& frame, bool draw) override;
  // UI thread, under the surface's lock: the static layer, then every value.
  void paint(Canvas& canvas) override;

  // The readings kept from the last frame.
  DiagnosticsValues values() const;

 protected:
  DecodeUnits decodeUnits() const override;

 private:
  DiagnosticsValues read(const DecodedFrame& frame) const;
  void drawValues(Canvas& canvas, const DiagnosticsValues& v, bool all);

  WindowSurface& surface_;
  const Settings& settings_;
  const ProgramState& state_;
  const ChannelState& channels_;
  StatusPanel& panel_;

  mutable std::mutex valuesMutex_;  // guards current_: stored by frames, read by paint
  DiagnosticsValues current_;
  // What is on the screen; only touched while the surface is locked.
  DiagnosticsValues drawn_;
  bool anythingDrawn_ = false;
  DiagnosticsGraph graph_;
};

}  // namespace arv
