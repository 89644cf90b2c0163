// The data of the 'S' messages to the flash loader: always 129 bytes, spaces where nothing is
// defined. The framing (lead, type, sum) is the command layer's.
#pragma once

#include <array>
#include <cstdint>

#include "acquisition/command_packets.h"

namespace arv {

constexpr int kSlInfoType = 0;
constexpr int kSlRequestCalType = 1;
constexpr int kSlStopType = kStopRequestType;  // 4
constexpr int kSlPgmPageType = 7;

using LoaderData = std::array<uint8_t, kMaxSData>;

// TxSlInfo data bytes 2..5 as a run sets them.
using LoaderParameters = std::array<uint8_t, 4>;
constexpr LoaderParameters kDefaultLoaderParameters{1, 1, 1, 25};

// Parameter byte 5 as sent: 0 stays 0, 1 to 15 become 15, larger values go as they are.
constexpr uint8_t loaderParameter5(uint8_t value) { return value >= 1 && value <= 15 ? 15 : value; }

LoaderData slInfoData(int bank, const LoaderParameters& parameters);
LoaderData slRequestCalData(int bank);
// `page` points at the 128 bytes of the page.
LoaderData slPgmPageData(int pageNumber, const uint8_t* page);
LoaderData slStopData();

}  // namespace arv
