// The two layers of the main gauge display. The static layer (dial faces and scales, bar frames
// with their current fill, lamp frames, labels) is painted whole on a repaint; the dynamic layer
// (needles, bar levels, lamps, value texts) paints only what changed since it last drew.
#pragma once

#include "config/settings.h"
#include "decoding/adc_channels.h"
#include "displays/main_gauges/main_gauge_state.h"
#include "platform/canvas.h"

namespace arv {

// Also marks every lamp as not shown, so that the next dynamic drawing paints them all.
void paintGaugeStaticLayer(Canvas& c, MainGaugeState& state, const Settings& settings,
                           const ChannelState& channels);

void drawGaugeDynamicLayer(Canvas& c, MainGaugeState& state, const Settings& settings,
                           const ChannelState& channels);

// Where the speed and RPM numbers start: centred by their length in characters.
int speedNumberX(int length);
int rpmNumberX(int length);
// Where a dial's unit text ("MPH", "KPH", "RPM") starts.
int dialUnitX(Point centre, int length);

}  // namespace arv
