// Feeding the knock map, the trip computer and VE learning from the frame dispatch.
#include "displays/stats_modules.h"

#include "velearn/ve_learn_frame.h"

namespace arv {

void KnockModule::frame(const DecodedFrame& frame, bool draw) {
  // The frame goes to the map whatever draw says; draw is only passed on, and the result decides
  // the redraw.
  const bool redraw =
      knockFrame(map_, frame.values, draw, state_.engineRunning.load(), settings_.frameSkipCount);
  // Calling an empty std::function throws, so a module with no redraw set just accumulates.
  if (redraw && redraw_) redraw_();
}

void TripModule::frame(const DecodedFrame& frame, bool draw) {
  TripFrameInputs in;
  // The atomic is read once here, so tripFrame works with one engine state for the whole frame.
  in.engineRunning = state_.engineRunning.load();
  in.frameSkipCount = settings_.frameSkipCount;
  in.kphOrMph = settings_.kphOrMph;
  in.preferredWideband = channels_.preferredWideband;
  const bool redraw = tripFrame(trip_, frame.values, draw, in);
  if (redraw && redraw_) redraw_();
}

void VeLearnModule::frame(const DecodedFrame& frame, bool draw) {
  const bool redraw = veLearnFrame(ve_, frame.values, draw,
                                   {state_.engineRunning.load(), channels_.preferredWideband});
  if (redraw && redraw_) redraw_();
}

}  // namespace arv
