// The analysis display's child controls on the main window, in tab order: five buttons and check
// boxes across the top and the rows' vertical scroll bar, with the progress bar of a build.
#pragma once

#include <array>

#include "platform/controls.h"

namespace arv {

enum class AnalysisControlRole { ViewLog, DumpLog, SingleHeader, CreateCsv, QuarterMile, FindMark };

struct AnalysisControlPlace {
  int id;
  const char* text;
  ControlRect rect;
  AnalysisControlRole role;
  ButtonKind kind;
};

constexpr int kAnalysisButtonCount = 6;

// Ids in the 500s, apart from the other displays' controls.
inline constexpr std::array<AnalysisControlPlace, kAnalysisButtonCount> kAnalysisButtons = {{
    {501, "View Log", {45, 30, 80, 30}, AnalysisControlRole::ViewLog, ButtonKind::Push},
    {502, "Dump Log", {155, 30, 80, 30}, AnalysisControlRole::DumpLog, ButtonKind::Push},
    {503,
     "Single Header",
     {243, 30, 120, 18},
     AnalysisControlRole::SingleHeader,
     ButtonKind::CheckBox},
    {504, "Create .csv", {243, 46, 120, 18}, AnalysisControlRole::CreateCsv, ButtonKind::CheckBox},
    {505, "1/4 Mile", {485, 30, 80, 30}, AnalysisControlRole::QuarterMile, ButtonKind::Push},
    {506, "Find Mark", {595, 30, 80, 30}, AnalysisControlRole::FindMark, ButtonKind::Push},
}};

constexpr int kAnalysisScrollBarId = 507;
constexpr ControlRect kAnalysisScrollBarRect{774, 104, 18, 443};
constexpr int kAnalysisProgressId = 508;
constexpr ControlRect kAnalysisProgressRect{11, 121, 750, 17};

// "Find…" (0x85 is the ellipsis of the Windows-ANSI texts) beside "Find Mark", and the count of
// the lines its condition holds on at the top right; outside the tab order of the controls above.
constexpr int kAnalysisFindId = 509;
constexpr const char* kAnalysisFindText = "Find\x85";
constexpr ControlRect kAnalysisFindRect{685, 30, 80, 30};
constexpr int kAnalysisFindCountId = 510;
constexpr ControlRect kAnalysisFindCountRect{560, 8, 230, 18};

}  // namespace arv
