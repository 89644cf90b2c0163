// The desktop program set up for the analysis display and the windows that open from it: the
// display's jobs run at once on the calling thread (the worker thread has threaded tests of its
// own), and a log written to the scratch folder and viewed with its build finished.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "desktop_rig.h"
#include "shell/menu_table.h"
#include "support/analysis_log_fixture.h"

namespace arv::test {

// Jobs at once, the main display shown first, as a start-up leaves it.
inline void runAnalysisJobsAtOnce(DesktopRig& rig) {
  rig.program().analysisDisplay->setPoster(nullptr);
  rig.shell().switchDisplay(menu_id::kVantix);
}

// Writes LOG to NAME in the scratch folder, enters the analysis display and views it; the path.
inline std::string viewLogInAnalysis(DesktopRig& rig, const analysis_test::LogBytes& log,
                                     const std::string& name = "run.dat") {
  rig.shell().dispatchMenuCommand(menu_id::kAnalysis);
  const std::string path = rig.path(name);
  EXPECT_TRUE(log.writeTo(path));
  AnalysisDisplay& analysis = *rig.program().analysisDisplay;
  analysis.view().viewLog(path);
  analysis.finishJob();
  return path;
}

}  // namespace arv::test
