// Reading and aligning an overlay log.
#include "analysis/log_graph/log_graph_overlay.h"

#include <cstdlib>

namespace arv {

std::optional<OverlayAlignment> overlayAlignmentNamed(const std::string& text) {
  if (text == "start") return OverlayAlignment{OverlayAlign::Start, 1};
  if (text == "launch") return OverlayAlignment{OverlayAlign::Launch, 1};
  // Searching from position 0 only matches the prefix at the very start of the text.
  if (text.rfind("mark:", 0) != 0) return std::nullopt;
  char* end = nullptr;
  const char* digits = text.c_str() + 5;
  const long n = std::strtol(digits, &end, 10);
  // Rejects "mark:" without a number, trailing text as in "mark:3x", and a sign directly after the
  // colon. The upper limit also catches strtol's clamped overflow result and keeps the cast to int
  // lossless.
  if (end == digits || *end != '\0' || *digits == '-' || *digits == '+' || n < 1 || n > 99999) {
    return std::nullopt;
  }
  return OverlayAlignment{OverlayAlign::Mark, static_cast<int>(n)};
}

std::string overlayAlignmentName(const OverlayAlignment& alignment) {
  switch (alignment.how) {
    case OverlayAlign::Start:
      return "start";
    case OverlayAlign::Launch:
      return "launch";
    case OverlayAlign::Mark:
      break;
  }
  return "mark:" + std::to_string(alignment.mark);
}

std::optional<long> overlayShift(const LogGraphSeries& main, const LogGraphSeries& overlay,
                                 const OverlayAlignment& alignment) {
  switch (alignment.how) {
    case OverlayAlign::Start:
      return 0;
    case OverlayAlign::Launch:
      if (main.launchLine() < 0 || overlay.launchLine() < 0) return std::nullopt;
      return main.launchLine() - overlay.launchLine();
    case OverlayAlign::Mark:
      break;
  }
  // Mark 1 is index 0. Mark 0 would wrap to a huge unsigned index, so the range check must precede
  // any lookup.
  const auto index = static_cast<size_t>(alignment.mark - 1);
  if (alignment.mark < 1 || index >= main.markLines().size() ||
      index >= overlay.markLines().size()) {
    return std::nullopt;
  }
  return main.markLines()[index] - overlay.markLines()[index];
}

}  // namespace arv
