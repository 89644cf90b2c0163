// The build's progress bar, moved only when a step moves its filled part.
#include "displays/analysis/analysis_progress.h"

#include <algorithm>

namespace arv {

void PixelStepProgress::begin(long range) {
  range_ = static_cast<int>(std::max(0L, range));
  position_ = 0;
  shown_ = 0;
  bar_.setRange(0, range_);
  bar_.setStep(1);
  bar_.setPosition(0);
}

void PixelStepProgress::step() {
  // As stepIt: one further, and from the maximum back to the first step.
  position_ = range_ == 0 ? 0 : position_ % range_ + 1;
  if (pixelOf(position_) != pixelOf(shown_)) show();
}

void PixelStepProgress::end() {
  if (position_ != shown_) show();
}

int PixelStepProgress::pixelOf(int position) const {
  if (range_ == 0) return 0;
  return static_cast<int>(static_cast<long long>(position) * pixels_ / range_);
}

void PixelStepProgress::show() {
  bar_.setPosition(position_);
  shown_ = position_;
}

}  // namespace arv
