// Reading a frame for the diagnostics display and drawing its values and graph.
#include "displays/diagnostics/diagnostics_display.h"

#include <cstdio>

#include "decoding/engine_values.h"
#include "displays/diagnostics/diagnostics_static.h"
#include "displays/diagnostics/thermistor_table.h"
#include "displays/status_panel/text_style.h"

namespace arv {
namespace {

// Turns decoded frames into the readings on the sensor display and draws them as text and graph
// traces. Each frame is reduced to one set of values, stored under valuesMutex_, and drawn only if
// this display is active. Drawing compares the new set with the one last drawn and rewrites just
// the fields that differ, while a full paint lays down the static layer and rewrites them all.
class ValueWriter {
 public:
  explicit ValueWriter(Canvas& canvas) : canvas_(canvas) {}
  void integer(int x, int y, int value) {
    std::snprintf(text_, sizeof text_, "   %4d", value);
    canvas_.textOut(x, y, text_);
  }
  void decimal(int x, int y, double value) {
    std::snprintf(text_, sizeof text_, "   %4.1f", value);
    canvas_.textOut(x, y, text_);
  }
  // One count yields all three lines, 30 pixels apart, so callers need to compare only the count
  // to know whether any of them changed.
  void temperatures(int x, int countY, int count) {
    integer(x, countY, count);
    decimal(x, countY + 30, thermistorCelsius(count));
    decimal(x, countY + 60, thermistorFahrenheit(count));
  }

 private:
  Canvas& canvas_;
  char text_[48] = {};
};

}  // namespace

DiagnosticsDisplay::DiagnosticsDisplay(WindowSurface& surface, const Settings& settings,
                                       const ProgramState& state, const ChannelState& channels,
                                       StatusPanel& panel)
    : surface_(surface), settings_(settings), state_(state), channels_(channels), panel_(panel) {}

// Used when a bare payload is fed in: the speed must be decoded in the unit that the static
// layer's KPH or MPH label names.
DecodeUnits DiagnosticsDisplay::decodeUnits() const {
  return {settings_.temperScale, settings_.kphOrMph, settings_.transType};
}

DiagnosticsValues DiagnosticsDisplay::read(const DecodedFrame& frame) const {
  const EngineValues& e = frame.values;
  DiagnosticsValues v;
  v.rpm = state_.engineSpeed.load();
  v.speed = static_cast<int>(e.vehicleSpeed);
  // By the sensor of the dispatch's copy, which the status panel shows beside it.
  EcmConfig ecm;
  ecm.mapSensorBars = state_.mapSensorBars.load();
  v.mapCount = e.mapSensorCount;
  v.mapKpa = mapKpa(frame.payload, ecm);
  v.tpsCount = e.throttleSensorCount;
  v.ctsCount = e.coolantSensorCount;
  v.iatCount = e.intakeSensorCount;
  v.o2Count = e.o2Count;
  v.hasWideband = channels_.preferredWidebandChannel >= 0;
  v.wideband = channels_.preferredWideband;
  return v;
}

void DiagnosticsDisplay::frame(const DecodedFrame& frame, bool draw) {
  const DiagnosticsValues v = read(frame);
  {
    // The lock ends with this block, before the surface is locked. Paint runs under the surface's
    // lock and then takes valuesMutex_, so holding both here in the opposite order could deadlock.
    std::lock_guard<std::mutex> lock(valuesMutex_);
    current_ = v;
  }
  if (!draw) return;
  surface_.withCanvas([&](Canvas& canvas) {
    panel_.paintPanelValues(canvas);
    drawValues(canvas, v, false);
    std::optional<double> wideband;
    if (v.hasWideband) wideband = v.wideband;
    // drawValues has just stored v in drawn_, so the trace gets this frame's count. A count of 255
    // shows as 1127 mV in the field, but the graph holds it at 1000.
    graph_.step(canvas, o2ShownMillivolts(drawn_.o2Count), wideband);
  });
}

void DiagnosticsDisplay::paint(Canvas& canvas) {
  paintDiagnosticsStatic(canvas, settings_.kphOrMph == 1, channels_.preferredWidebandChannel >= 0);
  drawValues(canvas, values(), true);
}

DiagnosticsValues DiagnosticsDisplay::values() const {
  std::lock_guard<std::mutex> lock(valuesMutex_);
  return current_;
}

void DiagnosticsDisplay::drawValues(Canvas& canvas, const DiagnosticsValues& v, bool all) {
  TextStyleScope style(canvas, FontId::LargeBold, kDiagnosticsInk, kDiagnosticsValueBackground,
                       kRightTop);
  // drawn_ starts as zeros, so without this a first reading of 0 would look unchanged and its
  // field would stay blank.
  all = all || !anythingDrawn_;
  const DiagnosticsValues& was = drawn_;
  ValueWriter out(canvas);
  if (all || v.rpm != was.rpm) {
    canvas.textOut(370, 60, "  ");
    out.integer(410, 60, v.rpm);
  }
  if (all || v.speed != was.speed) out.integer(670, 60, v.speed);
  // Compared by pressure because a different sensor setting can change the kPa while the count
  // stays the same.
  if (all || v.mapKpa != was.mapKpa) {
    out.integer(410, 112, v.mapCount);
    out.decimal(410, 142, v.mapKpa);
    out.decimal(410, 172, v.mapCount * scale::kVoltsPerCount);
  }
  if (all || v.tpsCount != was.tpsCount) {
    out.integer(410, 224, v.tpsCount);
    out.decimal(410, 254, v.tpsCount * scale::kVoltsPerCount);
  }
  if (all || v.ctsCount != was.ctsCount) out.temperatures(670, 112, v.ctsCount);
  if (all || v.iatCount != was.iatCount) out.temperatures(670, 224, v.iatCount);
  if (all || v.o2Count != was.o2Count) {
    out.integer(150, 224, v.o2Count);
    out.integer(150, 254, o2ShownMillivolts(v.o2Count));
  }
  drawn_ = v;
  anythingDrawn_ = true;
}

}  // namespace arv
