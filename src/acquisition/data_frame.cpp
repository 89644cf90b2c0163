// The text of the marker records.
#include "acquisition/data_frame.h"

#include <cstdio>

namespace arv {

std::string formatTimeMarker(const LocalTime& t) {
  char text[64];
  // Zero padding keeps the text at kTimeMarkerLength, 27 characters, for years up to four digits.
  std::snprintf(text, sizeof text, "TIME: %02d/%02d/%4d - %02d:%02d:%02d", t.month, t.day, t.year,
                t.hour, t.minute, t.second);
  return text;
}

std::string formatMarkRecord(int markNumber, const LocalTime& t) {
  char mark[32];
  std::snprintf(mark, sizeof mark, "MARK%03d", markNumber);
  // No separator goes between the two: mark 7 begins "MARK007TIME:".
  return mark + formatTimeMarker(t);
}

}  // namespace arv
