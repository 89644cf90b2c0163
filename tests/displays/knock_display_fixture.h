// A spark knock display on a recording surface, fed through the knock module, with ways to read
// back what a table line shows on its 8-pixel character grid.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "displays/knock/knock_display.h"
#include "displays/knock/knock_drawing.h"
#include "displays/stats_modules.h"
#include "displays/status_panel/panel_colours.h"
#include "panel_rig.h"
#include "support/dispatch_payloads.h"
#include "support/recording_canvas.h"

namespace arv::test {

class KnockDisplayFixture : public ::testing::Test, protected PanelRig {
 protected:
  KnockDisplayFixture() {
    settings.frameSkipCount = 0;
    state.engineRunning.store(true);
    module.setLiveRedraw([this] { display.redrawLive(); });
  }

  // The shell's repaint of the display: the window erased, then the display's paint.
  void repaint() {
    canvas().fillRect({0, 0, canvas().width(), canvas().height()}, kPanelGrey);
    canvas().clearRecords();
    surface.withCanvas([&](Canvas& c) { display.paint(c); });
  }

  // One frame of the running engine; `counter` is the knock counter it carries.
  void frame(Payload p, int counter) {
    p.running().knockCounter(counter);
    module.frame(p.data(), true);
  }
  // A frame that places the cell, then one whose counter moved by `step`.
  void knock(const Payload& p, int step) {
    frame(p, counter_);
    counter_ += step;
    frame(p, counter_);
  }

  // What a reader sees along the line whose texts start at (x, y): every text drawn there in
  // FixedFont put at its character of the 8-pixel grid, trailing blanks dropped.
  std::string gridLine(int x, int y) {
    std::string line;
    for (const TextRecord& t : canvas().texts()) {
      if (t.at.y != y || t.font != FontId::Fixed || t.at.x < x) continue;
      if ((t.at.x - x) % kKnockCharacterPitch != 0) continue;
      const auto at = static_cast<size_t>((t.at.x - x) / kKnockCharacterPitch);
      if (line.size() < at + t.text.size()) line.resize(at + t.text.size(), ' ');
      line.replace(at, t.text.size(), t.text);
    }
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }

  KnockMap map{state.knockTotal};
  KnockModule module{map, state, settings};
  KnockDisplay display{surface, map, state, panel};

 private:
  int counter_ = 0;
};

// A table row as the display writes it: "%4d  " of the RPM, then "%3d " of each shown value
// or "  . " for an empty cell. `values` maps columns (from 1) to shown values.
inline std::string tableRow(int rpm, int columns, const std::map<int, int>& values = {}) {
  char text[16];
  std::snprintf(text, sizeof text, "%4d  ", rpm);
  std::string row = text;
  for (int c = 1; c <= columns; ++c) {
    const auto v = values.find(c);
    if (v == values.end()) {
      row += "  . ";
    } else {
      std::snprintf(text, sizeof text, "%3d ", v->second);
      row += text;
    }
  }
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

// Pixels to test inside and just outside a rectangle.
inline Point centreOf(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace arv::test
