// The VE learn display on a recording surface, fed through VeLearnModule as the frame dispatch
// feeds it, with a control factory that records the controls it makes and their checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "displays/stats_modules.h"
#include "displays/ve_learn/ve_learn_display.h"
#include "panel_rig.h"
#include "support/dispatch_payloads.h"
#include "support/fake_controls.h"
#include "support/recording_canvas.h"

// A namespace of its own: these plain helper names must not meet other display tests' helpers.
namespace arv::test::velearn_display {

using test::ButtonFactory;
using test::FakeButton;

// The table's FixedFont texts as a reader would write them.
inline std::string cell(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%3d ", value);
  return buffer;
}

inline std::string rowStart(int rpm) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%4d   ", rpm);
  return buffer;
}

class VeLearnDisplayTest : public ::testing::Test, protected PanelRig {
 protected:
  VeLearnDisplayTest() {
    settings.frameSkipCount = 0;  // every frame redraws
    state.displayMode = DisplayMode::VeLearn;
    module.setLiveRedraw([this] { display.liveRedraw(); });
  }

  // The shell's paint of the display, on a window already erased to PanelGrey, recording anew.
  void paint() {
    canvas().clearRecords();
    surface.withCanvas([this](Canvas& c) { display.paint(c); });
  }

  void click(int id) { display.onNotification({id, Notification::Clicked}); }

  // The id of the control with that text in the display's table.
  static int idOf(const char* text) {
    for (const VeControlLayout& spec : kVeControls) {
      if (std::string(spec.text) == text) return spec.id;
    }
    ADD_FAILURE() << "no control " << text;
    return -1;
  }

  // The row text at the table row of RPM breakpoint i.
  std::string rowText(int i) {
    const auto text = canvas().textAt(160, 13 * i + 60);
    return text ? text->text : std::string("<none>");
  }

  VeLearnState ve{settings};
  VeLearnModule module{ve, state, channels};
  VeLearnDisplay display{surface, ve, settings, state, panel};
};

}  // namespace arv::test::velearn_display
