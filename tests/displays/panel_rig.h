// What every display beside the main gauges is built on in its tests: the program's settings and
// state, the status panel, and one recording surface they all draw into.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "decoding/adc_channels.h"
#include "displays/program_state.h"
#include "displays/status_panel/panel_log_state.h"
#include "displays/status_panel/status_panel.h"
#include "support/recording_canvas.h"

namespace arv::test {

struct PanelRig {
  RecordingCanvas& canvas() { return surface.canvas(); }
  // The text last drawn at (x, y), or "<none>".
  std::string textAt(int x, int y) {
    const auto t = canvas().textAt(x, y);
    return t ? t->text : "<none>";
  }
  // The text last drawn at (x, y); a failure of the test when there is none.
  TextRecord recordAt(int x, int y) {
    const auto t = canvas().textAt(x, y);
    EXPECT_TRUE(t.has_value()) << "no text at " << x << ", " << y;
    return t.value_or(TextRecord{});
  }

  Settings settings;
  ProgramState state;
  ChannelState channels;
  PanelLogState log;
  RecordingSurface surface;
  StatusPanel panel{surface, settings, state, log};
};

}  // namespace arv::test
