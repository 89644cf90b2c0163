// "arvtool graph" on a synthetic drive: a well-formed SVG document with the chosen channels'
// curves, the knock dots of the model's knock and the marks; bad arguments fail with status 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/tool_runner.h"

namespace arv {
namespace {

size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class GraphCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(tool.run("synth -o '" + tool.path("run.dat") + "' --seconds 240 --seed 7"), 0)
        << tool.err;
  }
  test::ToolRunner tool;
};

TEST_F(GraphCommandTest, drawsAWellFormedPictureOfTheChosenChannels) {
  const std::string svg = tool.path("run.svg");
  ASSERT_EQ(tool.run("graph '" + tool.path("run.dat") + "' -o '" + svg +
                     "' --channels rpm,TPS,wb --size 640x300"),
            0)
      << tool.err;
  // A real XML parser reads it back, and it is the size asked for.
  const std::string parse =
      "python3 -c \"import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot(); "
      "sys.exit(0 if (r.get('width'), r.get('height')) == ('640', '300') else 1)\" '" +
      svg + "'";
  EXPECT_EQ(std::system(parse.c_str()), 0);
  const std::string text = test::readTextFile(svg);
  // A 240 s drive is wider than the picture: one stroke a pixel column for each chosen channel.
  EXPECT_GE(occurrences(text, "width=\"1\" height"), 3u * 600u);
  EXPECT_GT(occurrences(text, "fill=\"#c80000\""), 600u);  // RPM
  EXPECT_EQ(occurrences(text, "fill=\"#0000c8\""), 0u);    // MAP was not chosen
  EXPECT_NE(text.find(">RPM "), std::string::npos);
  EXPECT_NE(text.find(">WB "), std::string::npos);
  EXPECT_EQ(text.find(">MAP "), std::string::npos);
  // The model knocks on its wide-open-throttle runs: dots on the RPM curve.
  EXPECT_GT(occurrences(text, "<ellipse"), 0u);
}

TEST_F(GraphCommandTest, refusesBadArgumentsWithOneLine) {
  const std::string log = "'" + tool.path("run.dat") + "'";
  const std::string out = " -o '" + tool.path("x.svg") + "'";
  const struct {
    std::string args;
    std::string says;
  } cases[] = {
      {"graph " + log, "no output given"},
      {"graph " + log + out + " --channels RPM,NOPE", "--channels takes"},
      {"graph " + log + out + " --channels RPM,MAP,TPS,O2,WB,SA,IAC", "--channels takes"},
      {"graph " + log + out + " --from 50 --to 10", "--to is before --from"},
      {"graph " + log + out + " --size 10x10", "--size needs"},
      {"graph " + log + out + " --from 30000", "no line of"},
      {"graph " + log + out + " --from 20.5 --to 20.7", "no line of"},
      {"graph /nonexistent.dat" + out, "cannot open /nonexistent.dat"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tool.run(c.args), 2) << c.args;
    EXPECT_NE(tool.err.find(c.says), std::string::npos) << c.args << ": " << tool.err;
    EXPECT_EQ(occurrences(tool.err, "\n"), 1u) << c.args;
  }
}

}  // namespace
}  // namespace arv
