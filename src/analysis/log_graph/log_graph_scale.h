// Round numbers for the log graph's value scales and time axis: limits and steps a reader can
// take in at a glance (1, 2, 2.5 or 5 times a power of ten for values; 0.1 s … 1 h for time).
#pragma once

#include <string>

namespace arv {

struct LogGraphScale {
  double low = 0;
  double high = 1;
  double step = 1;  // ticks at low, low + step, … high
  int decimals = 0;
  friend bool operator==(const LogGraphScale&, const LogGraphScale&) = default;
};

// The scale with round limits holding low … high in two to four steps (three to five ticks). A
// flat run of values is given a span of its own around the value.
LogGraphScale roundValueScale(double low, double high);

// The smallest round time step (0.1 s, 0.2 s, 0.5 s, 1 s, 2 s, 5 s, 10 s, 15 s, 30 s, 1 min …)
// that puts no more than `maxLabels` labels over `seconds`.
double roundTimeStep(double seconds, int maxLabels);

// The smallest round distance step (1, 2, 2.5 or 5 times a power of ten feet, 1 ft at least) that
// puts no more than `maxLabels` labels over `feet`, the first at 0.
double roundDistanceStep(double feet, int maxLabels);

// "660 ft"; as many decimals as the step needs.
std::string distanceLabel(double feet, double step);

// "12.5 s" below a minute, "3:05" or "3:05.5" below an hour, "1:03:05" above; as many decimals
// as the step needs, so that neighbouring labels never read the same.
std::string timeLabel(double seconds, double step, double largest);

}  // namespace arv
