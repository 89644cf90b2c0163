// Log builders and scratch folders for the log-analysis tests.
#include "analysis_log_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "protocol/payload_fields.h"

namespace arv::analysis_test {

// Puts together data logs for the log-analysis tests. The payload functions fill raw frame bytes,
// and LogBytes encodes such payloads and appends them, along with marker records and plain text,
// to one string that writeTo saves. The append methods return the object itself, so a log can be
// written as one chain in file order.
DataFrame idlePayload(int runtimeSeconds) {
  DataFrame p{};
  p[204] = 0x08;         // 8 cylinders, 1-bar MAP, throttle-body injection
  p[54] = 0x02;          // code level 2: pulse-rate word in use
  setWord(p, 127, 460);  // 2002 pulses per mile
  setWord(p, 235, runtimeSeconds);
  return p;
}

DataFrame passPayload(int frame, int standing) {
  DataFrame p = idlePayload(frame / 17);
  const int moving = std::max(0, frame - standing);
  long pulses = 17;
  // The step grows by 1 every 8 frames, up to 6. After 16 moving frames the sum is 17 + 8 * 1 + 2
  // = 27.
  for (int m = 1; m <= moving; ++m) pulses += std::min(6, m / 8);
  p[field::kVssCount] = static_cast<uint8_t>(pulses % 255);
  p[field::kVehicleSpeed] = static_cast<uint8_t>(std::min(120, moving / 2));
  return p;
}

LogBytes& LogBytes::frame(const DataFrame& payload) {
  auto wire = encodeFrame(payload.data());
  bytes_.append(reinterpret_cast<const char*>(wire.data()), wire.size());
  return *this;
}

LogBytes& LogBytes::badFrame(const DataFrame& payload) {
  auto wire = encodeFrame(payload.data());
  // Adding 1 changes the byte even at 255, where it becomes 0.
  wire[kFrameSize - 1] = static_cast<uint8_t>(wire[kFrameSize - 1] + 1);
  bytes_.append(reinterpret_cast<const char*>(wire.data()), wire.size());
  return *this;
}

LogBytes& LogBytes::timeRecord(const LocalTime& t) {
  bytes_ += formatTimeMarker(t);
  return *this;
}

LogBytes& LogBytes::markRecord(int number, const LocalTime& t) {
  bytes_ += formatMarkRecord(number, t);
  return *this;
}

LogBytes& LogBytes::text(const std::string& bytes) {
  bytes_ += bytes;
  return *this;
}

bool LogBytes::writeTo(const std::string& path) const {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes_.data(), 1, bytes_.size(), f) == bytes_.size();
  // Closes the file even after a short write. A failed close counts as failure, as buffered bytes
  // may only be written then.
  return std::fclose(f) == 0 && ok;
}

// The arv:: is needed because the member hides the free function of the same name.
void AnalysisRig::setUpChannels() { arv::setUpChannels(channels, settings); }

}  // namespace arv::analysis_test
