// "arvtool summary" on many worker threads: the same rows, in the order given, as on one worker,
// with progress on standard error; under ThreadSanitizer the workers' own sessions show no race.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/tool_runner.h"

namespace arv {
namespace {

class SummaryWorkersTest : public test::ToolTest {};

TEST_F(SummaryWorkersTest, manyWorkersPrintWhatOneWorkerPrintsInTheOrderGiven) {
  ASSERT_TRUE(std::filesystem::exists(runner_.tool())) << runner_.tool();
  std::string logs;
  for (int i = 0; i < 6; ++i) {
    const std::string log = path("log" + std::to_string(i) + ".dat");
    ASSERT_EQ(
        run("synth -o '" + log + "' --seconds " + std::to_string(10 + 5 * i) + " --scenario " +
            (i % 2 == 0 ? "wot" : "drive") + " --seed " + std::to_string(i + 1)),
        0)
        << err;
    logs += " '" + log + "'";
    if (i == 2) logs += " '" + path("missing.dat") + "'";
  }
  ASSERT_EQ(run("summary --csv -j 1" + logs), 1) << err;
  const std::string oneWorker = out;
  EXPECT_EQ(err.find("summary: 7/7 logs"), err.rfind("summary:")) << err;
  ASSERT_EQ(run("summary --csv -j 4" + logs), 1) << err;
  EXPECT_EQ(out, oneWorker);
  EXPECT_NE(err.find("summary: 7/7 logs\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("WARNING: ThreadSanitizer"), std::string::npos) << err;
}

}  // namespace
}  // namespace arv
