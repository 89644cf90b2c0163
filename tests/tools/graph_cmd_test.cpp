// "arvtool graph" on a synthetic drive: a well-formed SVG document with the chosen channels'
// curves, the knock dots of the model's knock and the marks; bad arguments fail with status 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/tool_runner.h"

namespace arv {
namespace {

// Counts the places where the text occurs. The search resumes one character after each hit, so
// overlapping hits count too: "aa" occurs twice in "aaa".
size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class GraphCommandTest : public ::testing::Test {
 protected:
  // Runs before each test. A failed ASSERT here skips the test body, so no test goes on without
  // run.dat. The fixed seed keeps the knock and the curves the same from run to run.
  void SetUp() override {
    ASSERT_EQ(tool.run("synth -o '" + tool.path("run.dat") + "' --seconds 240 --seed 7"), 0)
        << tool.err;
  }
  test::ToolRunner tool;
};

TEST_F(GraphCommandTest, drawsAWellFormedPictureOfTheChosenChannels) {
  const std::string svg = tool.path("run.svg");
  // The names are given in mixed case on purpose: "rpm" and "wb" must come out as RPM and WB in
  // the legend checked below.
  ASSERT_EQ(tool.run("graph '" + tool.path("run.dat") + "' -o '" + svg +
                     "' --channels rpm,TPS,wb --size 640x300"),
            0)
      << tool.err;
  // A real XML parser reads it back, and it is the size asked for.
  const std::string parse =
      "python3 -c \"import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot(); "
      "sys.exit(0 if (r.get('width'), r.get('height')) == ('640', '300') else 1)\" '" +
      svg + "'";
  // The status is 0 only when python3 starts, the file parses and both attributes match, so the
  // test needs python3 on the path.
  EXPECT_EQ(std::system(parse.c_str()), 0);
  const std::string text = test::readTextFile(svg);
  // Each curve is one path in its colour, not a stroke a pixel column.
  EXPECT_EQ(occurrences(text, "<path d=\"M"), 3u);
  // A curve drawn as columns one unit wide would leave this attribute pair in the text.
  EXPECT_EQ(occurrences(text, "width=\"1\" height"), 0u);
  EXPECT_GT(occurrences(text, "stroke=\"#d55e00\""), 0u);  // RPM
  EXPECT_EQ(occurrences(text, "stroke=\"#0072b2\""), 0u);  // MAP was not chosen
  // The legend names the channels with their units and prints no values.
  EXPECT_NE(text.find(">RPM rpm</text>"), std::string::npos);
  // The closing tag right after the unit is what shows that no value follows it.
  EXPECT_NE(text.find(">TPS %</text>"), std::string::npos);
  EXPECT_NE(text.find(">WB AFR</text>"), std::string::npos);
  EXPECT_EQ(text.find(">MAP "), std::string::npos);
  // The model knocks on its wide-open-throttle runs: dots on the RPM curve.
  EXPECT_GT(occurrences(text, "<ellipse"), 0u);
}

TEST_F(GraphCommandTest, aMinuteLongPullIsASmallVectorPictureWithItsOverlay) {
  const std::string first = tool.path("a.dat");
  const std::string second = tool.path("b.dat");
  ASSERT_EQ(tool.run("synth -o '" + first + "' --seconds 60 --seed 3 --scenario wot"), 0);
  ASSERT_EQ(tool.run("synth -o '" + second + "' --seconds 60 --seed 4 --scenario wot"), 0);
  // Copied before any graph run, for the comparison at the end that shows the overlay log
  // unchanged.
  const std::string before = test::readTextFile(second);
  const std::string svg = tool.path("pull.svg");
  ASSERT_EQ(tool.run("graph '" + first + "' -o '" + svg + "'"), 0) << tool.err;
  const std::string one = test::readTextFile(svg);
  // A bound on the bytes for a minute of data in six curves; a path that kept far too many points
  // would break it.
  EXPECT_LT(one.size(), 60000u);
  // Without --channels the picture has six curves.
  EXPECT_EQ(occurrences(one, "<path d=\"M"), 6u);
  // This writes over the first picture at the same path, so that one had to be read into a string
  // beforehand.
  ASSERT_EQ(
      tool.run("graph '" + first + "' -o '" + svg + "' --overlay '" + second + "' --align launch"),
      0)
      << tool.err;
  const std::string two = test::readTextFile(svg);
  EXPECT_LT(two.size(), 100000u);
  EXPECT_EQ(occurrences(two, "<path d=\"M"), 12u);  // six curves of each log
  // The log goes by its file name without the folder, and the wording differs by axis: "at its
  // launch" over time, "from its launch" over distance.
  EXPECT_NE(two.find("Lighter: b.dat at its launch"), std::string::npos);
  EXPECT_EQ(test::readTextFile(second), before);  // the overlay log is only read
}

TEST_F(GraphCommandTest, plotsAPassAgainstFeetFromTheLaunchWithItsOverlay) {
  const std::string first = tool.path("a.dat");
  const std::string second = tool.path("b.dat");
  ASSERT_EQ(tool.run("synth -o '" + first + "' --seconds 60 --seed 3 --scenario wot"), 0);
  ASSERT_EQ(tool.run("synth -o '" + second + "' --seconds 60 --seed 4 --scenario wot"), 0);
  const std::string svg = tool.path("feet.svg");
  ASSERT_EQ(tool.run("graph '" + first + "' -o '" + svg + "' --x distance --overlay '" + second +
                     "' --align launch"),
            0)
      << tool.err;
  const std::string text = test::readTextFile(svg);
  EXPECT_EQ(occurrences(text, "<path d=\"M"), 12u);
  // The launch is the zero of the distance axis, so a tick label of exactly 0 ft has to be there.
  EXPECT_NE(text.find(">0 ft</text>"), std::string::npos);
  EXPECT_NE(text.find("Lighter: b.dat from its launch"), std::string::npos);
  const std::string parse =
      "python3 -c \"import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])\" '" + svg + "'";
  EXPECT_EQ(std::system(parse.c_str()), 0);
  // --x time is the default picture, byte for byte.
  const std::string timeSvg = tool.path("time.svg");
  const std::string plainSvg = tool.path("plain.svg");
  ASSERT_EQ(tool.run("graph '" + first + "' -o '" + timeSvg + "' --x time"), 0) << tool.err;
  ASSERT_EQ(tool.run("graph '" + first + "' -o '" + plainSvg + "'"), 0) << tool.err;
  EXPECT_EQ(test::readTextFile(timeSvg), test::readTextFile(plainSvg));
  // The counterpart of the 0 ft check: an axis of time carries no label in feet.
  EXPECT_EQ(test::readTextFile(timeSvg).find(" ft</text>"), std::string::npos);
}

TEST_F(GraphCommandTest, refusesBadArgumentsWithOneLine) {
  const std::string log = "'" + tool.path("run.dat") + "'";
  const std::string out = " -o '" + tool.path("x.svg") + "'";
  // Each case pairs the arguments with a fragment the message must contain. The --align cases
  // differ in kind: mark:0 and middle are refused as values, while mark:900 is a valid value that
  // this log cannot satisfy. Seven channels are one more than the default picture's six.
  const struct {
    std::string args;
    std::string says;
  } cases[] = {
      {"graph " + log, "missing -o OUT.svg"},
      {"graph " + log + out + " --channels RPM,NOPE", "--channels takes"},
      {"graph " + log + out + " --channels RPM,MAP,TPS,O2,WB,SA,IAC", "--channels takes"},
      {"graph " + log + out + " --from 50 --to 10", "--to is before --from"},
      {"graph " + log + out + " --size 10x10", "bad value '10x10' for --size"},
      {"graph " + log + out + " --align launch", "--align needs --overlay"},
      {"graph " + log + out + " --overlay " + log + " --align mark:0", "for --align"},
      {"graph " + log + out + " --overlay " + log + " --align middle", "for --align"},
      {"graph " + log + out + " --overlay " + log + " --align mark:900",
       "cannot align at mark:900"},
      {"graph " + log + out + " --overlay /nonexistent.dat", "cannot open /nonexistent.dat"},
      {"graph " + log + out + " --from 30000", "no line of"},
      {"graph " + log + out + " --from 20.5 --to 20.7", "no line of"},
      {"graph /nonexistent.dat" + out, "cannot open /nonexistent.dat"},
      {"graph " + log + out + " --x sideways", "bad value 'sideways' for --x: time or distance"},
      {"graph " + log + out + " --x distance --from 10", "--from and --to pick run times"},
      {"graph " + log + out + " --x distance --overlay " + log + " --align start",
       "--x distance lays each log out from its own launch"},
      {"graph '" + tool.path("idle.dat") + "'" + out + " --x distance", "no launch in"},
  };
  // The table above holds only this log's path, so the log may be written after it, but it must
  // exist before the loop. Otherwise the last case would fail on opening the file and not on the
  // launch it lacks.
  ASSERT_EQ(tool.run("synth -o '" + tool.path("idle.dat") + "' --seconds 20 --scenario idle"), 0);
  for (const auto& c : cases) {
    EXPECT_EQ(tool.run(c.args), 2) << c.args;
    EXPECT_NE(tool.err.find(c.says), std::string::npos) << c.args << ": " << tool.err;
    // Exactly one newline means the message stands alone, with no usage text after it.
    EXPECT_EQ(occurrences(tool.err, "\n"), 1u) << c.args;
  }
}

}  // namespace
}  // namespace arv
