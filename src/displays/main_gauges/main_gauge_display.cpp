// Feeding the main gauge display from the frame dispatch and painting it for the shell.
#include "displays/main_gauges/main_gauge_display.h"

#include "displays/main_gauges/gauge_text.h"
#include "displays/main_gauges/main_gauge_layers.h"

namespace arv {

// Stores each frame's values on the display thread and draws them when an update is due, while
// paint rebuilds the picture from the same state on the UI thread. The mutex guards that state,
// and the settings, program and channels are held by reference, so they must outlive the display.
MainGaugeDisplay::MainGaugeDisplay(WindowSurface& surface, const Settings& settings,
                                   const ProgramState& program, const ChannelState& channels)
    : surface_(surface), settings_(settings), program_(program), channels_(channels) {}

DecodeUnits MainGaugeDisplay::decodeUnits() const {
  return {settings_.temperScale, settings_.kphOrMph, settings_.transType};
}

void MainGaugeDisplay::frame(const DecodedFrame& frame, bool draw) {
  GaugeFrameInputs in;
  in.knockTotal = program_.knockTotal.load();
  in.wideband = channels_.preferredWideband;
  in.fuelPressure = channels_.preferredFuelPressure;

  bool rescaled = false;
  bool due = false;
  {
    // This lock ends before the surface is used. Holding it while waiting for the surface could
    // deadlock with paint, which takes the two in the opposite order.
    std::lock_guard<std::mutex> lock(mutex_);
    rescaled = updateGaugeValues(state_, frame, in);
    due = gaugeUpdateDue(state_, draw, settings_.frameSkipCount);
  }
  if (rescaled) surface_.invalidate();
  if (!due) return;
  surface_.withCanvas([this](Canvas& c) {
    // The panel painter runs before the attribute guard exists and without the state mutex.
    if (panelPainter_) panelPainter_(c);
    CanvasAttributesGuard guard(c);
    std::lock_guard<std::mutex> lock(mutex_);
    drawGaugeDynamicLayer(c, state_, settings_, channels_);
  });
}

void MainGaugeDisplay::paint(Canvas& canvas) {
  CanvasAttributesGuard guard(canvas);
  std::lock_guard<std::mutex> lock(mutex_);
  paintGaugeStaticLayer(canvas, state_, settings_, channels_);
  if (state_.haveFrame) drawGaugeDynamicLayer(canvas, state_, settings_, channels_);
}

}  // namespace arv
