// The named steps of a flash run and the texts the flash display shows when one fails.
#pragma once

#include <array>
#include <string_view>

namespace arv {

enum class FlashStep {
  TxMsXmit,        // running software: stop the data stream
  TxMsBank,        // running software: make a bank active
  TxMsFlash,       // running software: hand over to the flash loader
  TxSlInfo,        // loader: parameters
  TxSlRequestCal,  // loader: send a bank's calibration area
  TxSlPgmPage,     // loader: program one 128-byte page
  TxSlStop,        // loader: end of its work
};

struct FlashStepText {
  FlashStep step;
  std::string_view name;
  std::string_view failure;  // the name, a space and "Failed"
};

constexpr std::array<FlashStepText, 7> kFlashStepTexts{{
    {FlashStep::TxMsXmit, "TxMsXmit", "TxMsXmit Failed"},
    {FlashStep::TxMsBank, "TxMsBank", "TxMsBank Failed"},
    {FlashStep::TxMsFlash, "TxMsFlash", "TxMsFlash Failed"},
    {FlashStep::TxSlInfo, "TxSlInfo", "TxSlInfo Failed"},
    {FlashStep::TxSlRequestCal, "TxSlRequestCal", "TxSlRequestCal Failed"},
    {FlashStep::TxSlPgmPage, "TxSlPgmPage", "TxSlPgmPage Failed"},
    {FlashStep::TxSlStop, "TxSlStop", "TxSlStop Failed"},
}};

constexpr std::string_view stepName(FlashStep step) {
  return kFlashStepTexts[static_cast<size_t>(step)].name;
}
constexpr std::string_view stepFailure(FlashStep step) {
  return kFlashStepTexts[static_cast<size_t>(step)].failure;
}

// The reply receiver's own failure texts, shown before the failing step's line.
constexpr std::string_view kRxStreamingDataFailure = "RX Streaming Data Failure";
constexpr std::string_view kRxTimeout1 = "RX Timeout 1";
constexpr std::string_view kRxTimeout2 = "RX Timeout 2";
constexpr std::string_view kRxTimeout3 = "RX Timeout 3";
constexpr std::string_view kRxCksumFailure = "RX Cksum Failure";

}  // namespace arv
