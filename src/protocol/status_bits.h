// The status bits of the payload with the texts the main display shows and the dump's column heads.
#pragma once

#include <cstdint>
#include <string_view>

namespace arv {

// The status bits by name, in the order of kStatusBits; code names a bit by its id, never by
// the text a display shows for it.
enum class StatusBitId : int {
  Running,
  Idle,
  ClosedThrottle,
  LeanCruise,
  Tcc,
  Drive,
  Shift,
  AcOn,
  Fan,
  FuelOn,  // shown as "FuelCut" while clear
  N2o,
  Launch,
  Ccp,
  Dfco,
  Ses,
  Pe,
  Ae,
  De,
  ClosedLoop,
  Async,
  BlmLearn,
  ParkNeutral,
  AcRequest,
  Sf,
  Egr,
  Valet,
  LatchEnd,
};

struct StatusBit {
  StatusBitId id;
  int byte;               // payload byte
  uint8_t mask;           // the bit within it
  const char* setText;    // main display text while the bit is set; "" when none
  const char* clearText;  // main display text while the bit is clear; "" when none
  const char* dumpCode;   // two-letter dump column head; "" when the dump has no column
};

inline constexpr StatusBit kStatusBits[] = {
    {StatusBitId::Running, 1, 0x80, "Running", "", ""},
    {StatusBitId::Idle, 2, 0x80, "Idle", "", "Id"},
    {StatusBitId::ClosedThrottle, 3, 0x08, "ClsdThrt", "", ""},
    {StatusBitId::LeanCruise, 3, 0x04, "LeanCr", "", "Hw"},
    {StatusBitId::Tcc, 5, 0x80, "TCC", "", "Tc"},
    // automatic gear letters, unless byte 15 bit 4 reports P/N
    {StatusBitId::Drive, 5, 0x20, "D", "OD", ""},
    {StatusBitId::Shift, 5, 0x10, "Shift", "", ""},
    {StatusBitId::AcOn, 5, 0x08, "A/C On", "", "Ac"},
    {StatusBitId::Fan, 5, 0x01, "Fan", "", "Fn"},
    {StatusBitId::FuelOn, 6, 0x80, "", "FuelCut", ""},
    {StatusBitId::N2o, 6, 0x08, "N2O", "", ""},
    {StatusBitId::Launch, 6, 0x04, "Launch", "", ""},
    {StatusBitId::Ccp, 6, 0x01, "CCP", "", "Cp"},
    {StatusBitId::Dfco, 8, 0x08, "DFCO", "", "Dc"},
    {StatusBitId::Ses, 11, 0x01, "SES", "", ""},
    {StatusBitId::Pe, 13, 0x80, "PE", "", "Pe"},
    {StatusBitId::Ae, 13, 0x40, "AE", "", "Ae"},
    {StatusBitId::De, 13, 0x10, "DE", "", "De"},
    {StatusBitId::ClosedLoop, 14, 0x80, "ClsdLp", "", "Cl"},
    // also selects the asynchronous duty-cycle rule
    {StatusBitId::Async, 14, 0x10, "Async", "", "Ay"},
    {StatusBitId::BlmLearn, 14, 0x02, "BLM Ln", "", "Ln"},
    {StatusBitId::ParkNeutral, 15, 0x10, "P/N", "", ""},
    {StatusBitId::AcRequest, 15, 0x08, "A/C Rq", "", ""},
    // also doubles the multi-port duty-cycle period
    {StatusBitId::Sf, 54, 0x80, "S/F", "", "Sf"},
    {StatusBitId::Egr, 180, 0x80, "EGR", "", "Eg"},
    {StatusBitId::Valet, 252, 0x80, "Valet", "", ""},
    // not shown; ends the engine-running latch
    {StatusBitId::LatchEnd, 0, 0x10, "", "", ""},
};

inline constexpr int kStatusBitCount = static_cast<int>(sizeof kStatusBits / sizeof kStatusBits[0]);

// The row of a bit in kStatusBits (and in EngineValues::statusBits).
constexpr int statusBitRow(StatusBitId id) { return static_cast<int>(id); }

constexpr bool rowsInIdOrder() {
  for (int n = 0; n < kStatusBitCount; ++n) {
    if (statusBitRow(kStatusBits[n].id) != n) return false;
  }
  return true;
}
static_assert(rowsInIdOrder(), "kStatusBits lists the bits in StatusBitId order");

// The row of the unshown bit that ends the engine-running latch.
inline constexpr int kLatchEndStatusBit = statusBitRow(StatusBitId::LatchEnd);
static_assert(kLatchEndStatusBit == kStatusBitCount - 1 &&
              kStatusBits[kLatchEndStatusBit].byte == 0 &&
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

// The row with the given dump column head; nullptr when there is none.
constexpr const StatusBit* findStatusBitByDumpCode(std::string_view code) {
  for (const StatusBit& bit : kStatusBits) {
    if (!code.empty() && code == bit.dumpCode) return &bit;
  }
  return nullptr;
}

}  // namespace arv
