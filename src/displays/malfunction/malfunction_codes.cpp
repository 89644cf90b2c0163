// Painting and updating the malfunction-code lamps.
#include "displays/malfunction/malfunction_codes.h"

#include <array>

#include "displays/outline.h"
#include "displays/status_panel/panel_colours.h"

namespace arv {
namespace {

// A set bit lights the lamp unless invert flips it: mask 0x08 on a byte of 0x0A counts as set, so
// the lamp is on with invert false and off with invert true. The payload must reach every
// payloadByte in the table.
bool lampOn(const MalfIndicator& lamp, const uint8_t* payload) {
  const bool set = (payload[lamp.payloadByte] & lamp.mask) != 0;
  return set != lamp.invert;
}

void fillLamp(Canvas& canvas, const MalfIndicator& lamp, bool on) {
  canvas.fillRect({lamp.x, lamp.y, lamp.x + kMalfLampWidth, lamp.y + kMalfLampHeight},
                  on ? kMalfLampOn : kMalfLampOff);
}

void drawOutline(Canvas& canvas, const MalfIndicator& lamp) {
  drawOutlineAround(canvas, {lamp.x, lamp.y, lamp.x + kMalfLampWidth, lamp.y + kMalfLampHeight});
}

}  // namespace

MalfunctionCodes::MalfunctionCodes(ProgramState& state) : state_(state) {
  // -1 equals neither 0 nor 1, so the first frame counts as a change for each lamp and draws them
  // all.
  for (std::atomic<int8_t>& lamp : states_) lamp.store(-1);
}

void MalfunctionCodes::attach(WindowSurface& surface) {
  {
    std::lock_guard<std::mutex> lock(surfaceMutex_);
    surface_ = &surface;
  }
  state_.malfunctionWindowOpen.store(true);
}

void MalfunctionCodes::detach() {
  state_.malfunctionWindowOpen.store(false);
  // Blocks while updateMalfIndicators holds the mutex, so once this returns no update still uses
  // the old surface.
  std::lock_guard<std::mutex> lock(surfaceMutex_);
  surface_ = nullptr;
}

void MalfunctionCodes::paint(Canvas& canvas) const {
  canvas.setFont(FontId::SmallFixed);
  canvas.setTextColour(kTextBlack);
  canvas.setBackgroundColour(kPanelGrey);
  canvas.setPen({kTextBlack, 1, PenStyle::Solid});
  for (size_t i = 0; i < kMalfIndicators.size(); ++i) {
    const MalfIndicator& lamp = kMalfIndicators[i];
    drawOutline(canvas, lamp);
    if (lamp.label != nullptr) canvas.textOut(kMalfLabelX, lamp.y - 2, lamp.label);
    // A lamp still at -1 paints as off and stays at -1, since painting stores nothing.
    fillLamp(canvas, lamp, states_[i].load() == 1);
  }
}

bool MalfunctionCodes::anyChange(const uint8_t* payload) const {
  for (size_t i = 0; i < kMalfIndicators.size(); ++i) {
    if (states_[i].load() != (lampOn(kMalfIndicators[i], payload) ? 1 : 0)) return true;
  }
  return false;
}

int MalfunctionCodes::updateLamps(const uint8_t* payload, Canvas& canvas) {
  int drawn = 0;
  for (size_t i = 0; i < kMalfIndicators.size(); ++i) {
    const bool on = lampOn(kMalfIndicators[i], payload);
    const int8_t state = on ? 1 : 0;
    // Skipping equal states keeps drawing to the lamps that flipped: if two bits differ from the
    // last frame, two fills run and 2 is returned.
    if (states_[i].load() == state) continue;
    states_[i].store(state);
    fillLamp(canvas, kMalfIndicators[i], on);
    ++drawn;
  }
  return drawn;
}

void MalfunctionCodes::updateMalfIndicators(const uint8_t* payload) {
  // Most frames change nothing; they do not lock the surface or ask for a repaint.
  if (!anyChange(payload)) return;
  std::lock_guard<std::mutex> lock(surfaceMutex_);
  // Returning before any state is stored keeps the change pending: after a reattach, the next
  // frame that still differs is drawn.
  if (surface_ == nullptr) return;
  surface_->withCanvas([&](Canvas& canvas) { updateLamps(payload, canvas); });
}

}  // namespace arv
