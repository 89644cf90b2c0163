// The trip computer display (display mode 1): economy, RPM, distance, fuel used and the
// wideband AFR in block digits, the MAP bar, the PE / lean-cruise banner and "Clear Data".
#pragma once

#include <memory>
#include <vector>

#include "config/settings.h"
#include "decoding/adc_channels.h"
#include "displays/display_screen.h"
#include "displays/program_state.h"
#include "displays/status_panel/status_panel.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/window_surface.h"
#include "stats/trip_computer.h"

namespace arv {

// The trip computer's values live in TripComputer and are guarded by its mutex; the display
// takes that mutex inside the surface's lock, never the other way round, and only for short
// copies, since the trip functions it calls take the mutex themselves.
class TripDisplay : public DisplayScreen {
 public:
  // The references must outlive the display. The wideband AFR is shown while `channels` has a
  // preferred wideband channel.
  TripDisplay(WindowSurface& surface, TripComputer& trip, const Settings& settings,
              const ChannelState& channels, StatusPanel& panel);
  TripDisplay(const TripDisplay&) = delete;
  TripDisplay& operator=(const TripDisplay&) = delete;

  // Given to the "Clear Data" button, so that keys typed on it reach the main window. Before
  // createControls.
  void setKeyForwarder(KeyFilter forwarder) { forwarder_ = std::move(forwarder); }

  // UI thread, under the surface's lock: labels and MAP bar frame, then with the values just
  // recomputed every digit, the MAP bar level, the banner and the wideband AFR.
  void paint(Canvas& canvas) override;

  // UI thread: the "Clear Data" button, and its removal.
  void createControls(ControlFactory& factory) override;
  void destroyControls() override;
  // UI thread: "Clear Data" clears the trip, repaints the window and gives it the focus back.
  void onNotification(const ControlNotification& notification) override;

  // Display thread, the trip module's live redraw (the frame has computed the shown values):
  // the panel values, the digits that changed, the MAP bar, the banner and the wideband AFR. A
  // MAP sensor of another kind repaints the whole window instead of the bar.
  void liveRedraw();

  ButtonControl* clearButton() const { return clear_.get(); }

 private:
  // Instant, average, distance, fuel and RPM, then the wideband AFR when shown.
  struct NumberDraws {
    std::vector<GlyphDraw> numbers;
    std::vector<GlyphDraw> wideband;
  };
  NumberDraws numberDraws(bool force);
  bool widebandShown() const { return channels_.preferredWidebandChannel >= 0; }

  WindowSurface& surface_;
  TripComputer& trip_;
  const Settings& settings_;
  const ChannelState& channels_;
  StatusPanel& panel_;
  KeyFilter forwarder_;
  std::unique_ptr<ButtonControl> clear_;
};

}  // namespace arv
