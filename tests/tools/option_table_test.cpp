// The option tables of every arvtool command through the one parser: the conventions hold for
// each command and each of its options, built from the tables themselves.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command.h"
#include "command_help.h"
#include "support/file_size_limit.h"
#include "support/tool_runner.h"

namespace arv::tool {
namespace {

using Outcome = ParseResult::Outcome;

// Seventeen significant digits bring a double back exactly, so a limit of a range stays that limit
// when parsed. Whole numbers of ordinary size print without a point, 240 as "240", which lets
// Integer options use this too.
std::string formatted(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// A value the option takes.
std::string goodValue(const Option& o) {
  switch (o.kind) {
    // The top of the range itself, so these tests also hold that the upper limit is inclusive.
    case ValueKind::Integer:
    case ValueKind::Number:
      return formatted(o.high);
    case ValueKind::Choice: {
      // The choices are one string split by '|', so "time|distance" gives "time". With a single
      // choice find returns npos and the whole string is taken.
      const std::string all = o.choices;
      return all.substr(0, all.find('|'));
    }
    // The list of names must not be empty, since its first entry is taken unchecked.
    case ValueKind::Names:
      return o.names().front();
    default:
      return "given.dat";
  }
}

// The operands and required options of a command with values it takes, and "extra" after the
// options.
Args validArgs(const Command& c, const Args& extra = {}) {
  Args args;
  for (const Option& o : c.options) {
    if (!o.required) continue;
    args.push_back(optionKey(o));
    args.push_back(goodValue(o));
  }
  // The extra words follow the required options, so an option may come twice; the checks on its
  // value then rely on the last one winning. They precede the operands, so an option under test is
  // never the last word of a command that has a required operand.
  args.insert(args.end(), extra.begin(), extra.end());
  for (const Operand& o : c.operands) {
    if (o.optional) continue;
    // A std::string must not be built from a null pointer, so an operand without choices gets an
    // empty string here and the plain file name below.
    const std::string choices = o.choices != nullptr ? o.choices : "";
    args.push_back(o.choices != nullptr ? choices.substr(0, choices.find('|')) : "log.dat");
  }
  return args;
}

// Calls the parser in-process: no program is started and the files named in the arguments need not
// exist.
ParseResult parse(const Command& c, const Args& args) {
  return parseCommandLine(c.options, c.operands, c.name, args);
}

// The parameter is a command's name, so every TEST_P below runs once for each command in the
// table.
class OptionTableTest : public ::testing::TestWithParam<std::string> {
 protected:
  // The pointer is used unchecked, which holds because the parameters are names taken from
  // commands() itself.
  const Command& command() const { return *commandNamed(GetParam()); }
};

TEST_P(OptionTableTest, validArgumentsRunAndHelpAndVersionAreAnswered) {
  const Command& c = command();
  const ParseResult ok = parse(c, validArgs(c));
  EXPECT_EQ(ok.outcome, Outcome::Run) << ok.error;
  // Asked for help or the version, nothing else is required.
  EXPECT_EQ(parse(c, {"--help"}).outcome, Outcome::Help);
  EXPECT_EQ(parse(c, {"-h"}).outcome, Outcome::Help);
  EXPECT_EQ(parse(c, {"--version"}).outcome, Outcome::Version);
}

TEST_P(OptionTableTest, everyValueIsTakenApartOrAfterAnEqualsSign) {
  const Command& c = command();
  for (const Option& o : c.options) {
    if (o.kind == ValueKind::Flag) continue;
    SCOPED_TRACE(optionKey(o));
    const std::string value = goodValue(o);
    const ParseResult apart = parse(c, validArgs(c, {optionKey(o), value}));
    ASSERT_EQ(apart.outcome, Outcome::Run) << apart.error;
    EXPECT_EQ(apart.args.text(optionKey(o)), value);
    // An empty long name means the option has only its letter. The form with an equals sign is
    // tried for long names alone.
    if (o.name[0] != '\0') {
      const ParseResult joined = parse(c, validArgs(c, {optionKey(o) + "=" + value}));
      ASSERT_EQ(joined.outcome, Outcome::Run) << joined.error;
      EXPECT_EQ(joined.args.text(optionKey(o)), value);
    } else {
      // "-o -" is standard output where the output is one stream; where it is not, "-" is
      // refused rather than taken as a file named "-".
      const ParseResult dash = parse(c, validArgs(c, {optionKey(o), "-"}));
      if (o.kind == ValueKind::Stream) {
        ASSERT_EQ(dash.outcome, Outcome::Run) << dash.error;
        EXPECT_EQ(dash.args.text(optionKey(o)), "-");
      } else {
        ASSERT_EQ(dash.outcome, Outcome::Error);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(dash.error.rfind("bad value '-' for " + optionKey(o), 0), 0u) << dash.error;
      }
    }
    // The option is the only word here; an operand after it would be taken as its value and hide
    // the error.
    const ParseResult missing = parse(c, {optionKey(o)});
    ASSERT_EQ(missing.outcome, Outcome::Error);
    EXPECT_NE(missing.error.find(optionKey(o) + " needs a value"), std::string::npos)
        << missing.error;
  }
}

TEST_P(OptionTableTest, valuesOutOfRangeOrChoiceAreNamedWithTheirOption) {
  const Command& c = command();
  for (const Option& o : c.options) {
    std::vector<std::string> bad;
    if (o.kind == ValueKind::Integer || o.kind == ValueKind::Number) {
      // One below the range and one well above it: a top of 100 gives 201, and the + 1 still
      // leaves the range when the top is 0. The usual C conversions accept "inf" and "nan" as
      // numbers, so their refusal is checked as well.
      bad = {formatted(o.low - 1), formatted(o.high * 2 + 1), "x", "inf", "nan", ""};
      // A fraction within or near the range is still no Integer: a low of 1 gives "1.5".
      if (o.kind == ValueKind::Integer) bad.push_back(formatted(o.low) + ".5");
    } else if (o.kind == ValueKind::Choice) {
      bad = {"nope", ""};
    } else if (o.kind == ValueKind::Flag && o.name[0] != '\0') {
      // A flag is tested with the equals sign because a separate word after it would be read as an
      // operand.
      const ParseResult valued = parse(c, validArgs(c, {optionKey(o) + "=1"}));
      ASSERT_EQ(valued.outcome, Outcome::Error) << optionKey(o);
      EXPECT_NE(valued.error.find(optionKey(o) + " takes no value"), std::string::npos)
          << valued.error;
    }
    // For the kinds not handled above the list is still empty and nothing is tried.
    for (const std::string& value : bad) {
      SCOPED_TRACE(optionKey(o) + " " + value);
      // The value is a word of its own even when it starts with '-': with a low of 0 the parser
      // gets "-1" and must report a bad value, not an unknown option.
      const ParseResult r = parse(c, validArgs(c, {optionKey(o), value}));
      ASSERT_EQ(r.outcome, Outcome::Error);
      EXPECT_EQ(r.error.rfind("bad value '" + value + "' for " + optionKey(o) + ": ", 0), 0u)
          << r.error;
    }
  }
}

TEST_P(OptionTableTest, unknownOptionsAreNamedAndTheDoubleDashEndsTheOptions) {
  const Command& c = command();
  for (const Args& unknown : {Args{"--bogus"}, Args{"--bogus=1"}, Args{"-Q"}}) {
    const ParseResult r = parse(c, validArgs(c, unknown));
    ASSERT_EQ(r.outcome, Outcome::Error) << unknown[0];
    // The message names the option without its value, so "--bogus=1" is cut to "--bogus"; "-Q" has
    // no equals sign and stays whole.
    const std::string name = unknown[0].substr(0, unknown[0].find('='));
    EXPECT_EQ(r.error, "unknown option '" + name + "' (see arvtool " + c.name + " --help)");
  }
  Args args = validArgs(c);
  // Without operands, or with a last one limited to choices, there is no place for a free word.
  // Then "-x" after "--" must be reported as an unexpected argument, which still shows that it was
  // not read as an option.
  if (c.operands.empty() || c.operands.back().choices != nullptr) {
    args.insert(args.end(), {"--", "-x"});
    const ParseResult r = parse(c, args);
    ASSERT_EQ(r.outcome, Outcome::Error);
    EXPECT_NE(r.error.find("unexpected argument '-x'"), std::string::npos) << r.error;
    return;
  }
  // After "--" a word that starts with '-' is an operand, as is "-" itself before it.
  args.back() = "-";
  // Puts "--" just before the last word, so "log.dat" at the end has become "--", "-". This counts
  // on the last operand being a required one, because validArgs leaves optional ones out.
  args.insert(args.end() - 1, "--");
  ParseResult r = parse(c, args);
  ASSERT_EQ(r.outcome, Outcome::Run) << r.error;
  EXPECT_EQ(r.args.operands.back(), "-");
  // The same place now holds a word that would otherwise ask for help; the outcome must stay Run.
  args.back() = "--help";
  r = parse(c, args);
  ASSERT_EQ(r.outcome, Outcome::Run) << r.error;
  EXPECT_EQ(r.args.operands.back(), "--help");
}

TEST_P(OptionTableTest, helpListsEveryOptionOnItsOwnLineAndTheUsageFitsATerminal) {
  const Command& c = command();
  const std::string help = helpOf(c);
  const std::string usage = help.substr(0, help.find('\n'));
  EXPECT_EQ(usage.rfind("usage: arvtool " + std::string(c.name) + " ", 0), 0u) << usage;
  EXPECT_LE(usage.size(), 80u) << usage;
  const size_t options = help.find("\noptions:\n");
  ASSERT_NE(options, std::string::npos) << help;
  // Walks the lines from the "options:" heading on, with + 1 stepping over the newline that the
  // search matched. Each step needs a newline to end its line, so the help must end with one.
  for (size_t start = options + 1, end = 0; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    EXPECT_LE(end - start, 100u) << help.substr(start, end - start);
  }
  for (const Option* o : allOptionsOf(c)) {
    const std::string synopsis = optionSynopsis(*o);
    // Starts at the heading, so a mention in the usage line does not count as the option's own
    // entry.
    const size_t at = help.find(synopsis, options);
    ASSERT_NE(at, std::string::npos) << optionKey(*o) << "\n" << help;
    // The synopsis must end at a space or a newline, or the hit could be the front part of a
    // longer option.
    EXPECT_NE(std::string(" \n").find(help[at + synopsis.size()]), std::string::npos) << help;
    EXPECT_NE(help.find(o->help, at), std::string::npos) << optionKey(*o);
  }
}

// Feeds the test parameters from the command table, so a command added there is tested without a
// change here.
std::vector<std::string> commandNames() {
  std::vector<std::string> names;
  for (const Command& c : commands()) names.emplace_back(c.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, OptionTableTest, ::testing::ValuesIn(commandNames()),
                         [](const auto& info) {
                           std::string name = info.param;
                           // GoogleTest allows only letters, digits and underscores in the name of
                           // a parameterized test, so hyphens are replaced. Two commands that
                           // differ only in that character would clash.
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name;
                         });

// The same conventions through the program itself, for each command it lists.
TEST(OptionTableProgram, everyCommandAnswersVersionAndNamesAnUnknownOption) {
  test::ToolRunner tool;
  for (const Command& c : commands()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tool.run(std::string(c.name) + " --version"), 0);
    EXPECT_EQ(tool.out, std::string("arvtool ") + ARV_TEST_VERSION + "\n");
    EXPECT_EQ(tool.run(std::string(c.name) + " --bogus=2"), 2);
    EXPECT_EQ(tool.err, "arvtool: unknown option '--bogus' (see arvtool " + std::string(c.name) +
                            " --help)\n");
    // Each run replaces the captured output, so this looks at the refused run and not at the
    // version printed before it.
    EXPECT_EQ(tool.out, "");
  }
}

// "-o -" where the output is one stream, "-" as the log where a log is read.
TEST(OptionTableProgram, aDashIsStandardOutputOrStandardInput) {
  test::ToolRunner tool;
  const std::string log = "'" + tool.path("run.dat") + "'";
  ASSERT_EQ(tool.run("synth --seconds=20 --seed=4 -o " + log), 0) << tool.err;
  // Kept now because the next run overwrites the captured output.
  const std::string report = tool.out;
  ASSERT_EQ(tool.run("synth --seconds=20 --seed=4 -o -"), 0) << tool.err;
  // The same seed and length give the same bytes, so the two runs can be compared whole.
  EXPECT_EQ(tool.out, test::readTextFile(tool.path("run.dat")));
  // The report of what the log holds moves to standard error, naming standard output.
  const std::string counts = report.substr(report.find(": ", report.find(".dat")));
  // The counts were cut from the ": " that follows ".dat", so they begin with the colon and fit
  // straight after the "-" that stands in for the path.
  EXPECT_EQ(tool.err, "synth: -" + counts);

  const std::string svg = "'" + tool.path("run.svg") + "'";
  ASSERT_EQ(tool.run("graph " + log + " -o " + svg), 0) << tool.err;
  ASSERT_EQ(tool.run("graph " + log + " -o -"), 0) << tool.err;
  EXPECT_EQ(tool.out, test::readTextFile(tool.path("run.svg")));

  for (const std::string command : {"decode", "analyze", "trip", "quarter --from 1", "dump"}) {
    SCOPED_TRACE(command);
    // Splits "quarter --from 1" into "quarter" and " --from 1", so that the log can go between
    // them. A bare "decode" has no space, which leaves the verb whole and the rest empty.
    const std::string verb = command.substr(0, command.find(' '));
    const std::string rest = command.substr(verb.size());
    // Of these commands dump alone is told to write to standard output when it reads a file;
    // reading standard input below, it has to print the same bytes without -o.
    ASSERT_EQ(tool.run(verb + " " + log + rest + (verb == "dump" ? " -o -" : "")), 0) << tool.err;
    const std::string fromFile = tool.out;
    ASSERT_EQ(tool.run(verb + " -" + rest, tool.path("run.dat")), 0) << tool.err;
    // Compared inside EXPECT_TRUE so that a failure prints two sizes and not two complete outputs.
    EXPECT_TRUE(tool.out == fromFile) << tool.out.size() << " bytes, not " << fromFile.size();
  }
}

// Standard output that cannot take what is printed (a full disk under a redirection) fails the
// run, for the help and the list of commands as for the results.
TEST(OptionTableProgram, whatStandardOutputCannotTakeFailsTheRun) {
  test::ToolRunner tool;
  const std::string log = "'" + tool.path("run.dat") + "'";
  ASSERT_EQ(tool.run("synth --seconds=20 --seed=4 -o " + log), 0) << tool.err;
  // Set only after the log is written, because the log is itself a file longer than 64 bytes.
  const test::FileSizeLimit full(64);
  for (const std::string& args : std::vector<std::string>{"help", "decode --help", "decode " + log,
                                                          "quarter --from 1 --csv " + log}) {
    SCOPED_TRACE(args);
    EXPECT_NE(tool.run(args), 0);
    // Output of exactly the limit shows that the run got as far as printing and was cut off there,
    // and did not fail earlier over its arguments.
    EXPECT_EQ(tool.out.size(), 64u);
  }
}

}  // namespace
}  // namespace arv::tool
