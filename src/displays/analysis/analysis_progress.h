// The build's progress on the bar over the rows. A build of an hour steps it 3,600 times, more
// than the bar has pixels: a step that leaves the bar's filled part as it was is not passed on.
#pragma once

#include "analysis/analysis_context.h"
#include "platform/controls.h"

namespace arv {

class PixelStepProgress : public ProgressSink {
 public:
  // The bar is `pixels` wide; its position follows stepIt's rules (past the range it starts over).
  PixelStepProgress(ProgressControl& bar, int pixels) : bar_(bar), pixels_(pixels) {}

  void begin(long range) override;
  void step() override;
  void end() override;  // shows the position reached, had its pixel already been drawn

 private:
  int pixelOf(int position) const;
  void show();

  ProgressControl& bar_;
  const int pixels_;
  int range_ = 0;
  int position_ = 0;
  int shown_ = 0;  // the position the bar holds
};

}  // namespace arv
