// The status bits of the payload with the texts the main display shows and the dump's column heads.
#pragma once

#include <cstdint>
#include <string_view>

namespace arv {

struct StatusBit {
  int byte;               // payload byte
  uint8_t mask;           // the bit within it
  const char* setText;    // main display text while the bit is set; "" when none
  const char* clearText;  // main display text while the bit is clear; "" when none
  const char* dumpCode;   // two-letter dump column head; "" when the dump has no column
};

inline constexpr StatusBit kStatusBits[] = {
    {1, 0x80, "Running", "", ""},
    {2, 0x80, "Idle", "", "Id"},
    {3, 0x08, "ClsdThrt", "", ""},
    {3, 0x04, "LeanCr", "", "Hw"},
    {5, 0x80, "TCC", "", "Tc"},
    {5, 0x20, "D", "OD", ""},  // automatic gear letters, unless byte 15 bit 4 reports P/N
    {5, 0x10, "Shift", "", ""},
    {5, 0x08, "A/C On", "", "Ac"},
    {5, 0x01, "Fan", "", "Fn"},
    {6, 0x80, "", "FuelCut", ""},
    {6, 0x08, "N2O", "", ""},
    {6, 0x04, "Launch", "", ""},
    {6, 0x01, "CCP", "", "Cp"},
    {8, 0x08, "DFCO", "", "Dc"},
    {11, 0x01, "SES", "", ""},
    {13, 0x80, "PE", "", "Pe"},
    {13, 0x40, "AE", "", "Ae"},
    {13, 0x10, "DE", "", "De"},
    {14, 0x80, "ClsdLp", "", "Cl"},
    {14, 0x10, "Async", "", "Ay"},  // also selects the asynchronous duty-cycle rule
    {14, 0x02, "BLM Ln", "", "Ln"},
    {15, 0x10, "P/N", "", ""},
    {15, 0x08, "A/C Rq", "", ""},
    {54, 0x80, "S/F", "", "Sf"},  // also doubles the multi-port duty-cycle period
    {180, 0x80, "EGR", "", "Eg"},
    {252, 0x80, "Valet", "", ""},
    {0, 0x10, "", "", ""},  // not shown; ends the engine-running latch
};

inline constexpr int kStatusBitCount = static_cast<int>(sizeof kStatusBits / sizeof kStatusBits[0]);

// The row of the unshown bit that ends the engine-running latch.
inline constexpr int kLatchEndStatusBit = kStatusBitCount - 1;
static_assert(kStatusBits[kLatchEndStatusBit].byte == 0 &&
              kStatusBits[kLatchEndStatusBit].mask == 0x10);

inline bool statusBitSet(const uint8_t* payload, const StatusBit& bit) {
  return (payload[bit.byte] & bit.mask) != 0;
}

// The row whose set or clear text is text; nullptr when there is none.
constexpr const StatusBit* findStatusBit(std::string_view text) {
  for (const StatusBit& bit : kStatusBits) {
    if (!text.empty() && (text == bit.setText || text == bit.clearText)) return &bit;
  }
  return nullptr;
}

// The index in kStatusBits of the row whose set text is text; -1 when there is none.
constexpr int statusBitRow(std::string_view text) {
  for (int n = 0; n < kStatusBitCount; ++n) {
    if (text == kStatusBits[n].setText) return n;
  }
  return -1;
}

// The row with the given dump column head; nullptr when there is none.
constexpr const StatusBit* findStatusBitByDumpCode(std::string_view code) {
  for (const StatusBit& bit : kStatusBits) {
    if (!code.empty() && code == bit.dumpCode) return &bit;
  }
  return nullptr;
}

}  // namespace arv
