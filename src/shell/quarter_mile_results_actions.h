// "Copy Results" (Ctrl+C) and "Save Results..." (Ctrl+S) of the 1/4 Mile window, in its context
// menu: the run's times and trap speeds as text on the clipboard, or in a text or CSV file.
#pragma once

#include <QWidget>

#include "analysis/analysis_view.h"
#include "platform/dialogs.h"
#include "platform/file_replace.h"

namespace arv {

constexpr const char* kCopyResultsText = "&Copy Results";
constexpr const char* kSaveResultsText = "&Save Results...";
constexpr const char* kSaveResultsTitle = "Save 1/4 Mile Results";

// The actions read the view's latest run when chosen; the view and the dialogs must outlive the
// window.
void addQuarterMileResultsActions(QWidget& window, AnalysisView& view, Dialogs& dialogs);

// Replaces the file at path with the view's run, as CSV when the name ends in ".csv", else as
// text; an old file stays whole when the new one cannot be written.
ReplaceResult saveQuarterMileResults(AnalysisView& view, const std::string& path);

}  // namespace arv
