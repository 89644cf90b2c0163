// The manual page built from the option tables against what the program itself says: every
// command it lists has a paragraph, and every option its --help lists is in that paragraph.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "support/tool_runner.h"

namespace arv {
namespace {

// A roff line as it reads: font changes dropped, escaped hyphens and backslashes plain.
std::string plain(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 >= line.size()) {
      out += line[i];
    } else if (line[i + 1] == 'f') {
      i += 2;  // \fB, \fI, \fR, \fP
    } else if (line[i + 1] == '-') {
      out += '-';
      ++i;
    } else if (line[i + 1] == 'e') {
      out += '\\';
      ++i;
    } else if (line[i + 1] == '&') {
      ++i;
    } else {
      out += line[i];
    }
  }
  return out;
}

// Each command's paragraph in the page: from its tag line to the next command's, by name.
std::map<std::string, std::string> commandParagraphs(const std::string& page) {
  std::map<std::string, std::string> paragraphs;
  std::istringstream lines(page);
  std::string line;
  std::string previous;
  std::string* open = nullptr;
  bool inCommands = false;
  int depth = 0;
  while (std::getline(lines, line)) {
    if (line.rfind(".SH", 0) == 0) {
      inCommands = line == ".SH COMMANDS";
      open = nullptr;
    } else if (line == ".RS") {
      ++depth;
    } else if (line == ".RE") {
      --depth;
    } else if (inCommands && depth == 0 && previous == ".TP") {
      const std::string tag = plain(line);
      open = &paragraphs[tag.substr(0, tag.find(' '))];
    }
    if (open != nullptr) *open += plain(line) + "\n";
    previous = line;
  }
  return paragraphs;
}

// The options of a --help text: the words that start its lines under "options:".
std::vector<std::string> helpOptions(const std::string& help) {
  std::vector<std::string> options;
  std::istringstream lines(help.substr(help.find("\noptions:\n") + 1));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("  -", 0) != 0) continue;
    // "  -h, --help", "  --config CFG   text": the option and its value's name.
    std::string head = line.substr(2, line.find("  ", 2) - 2);
    options.push_back(head);
  }
  return options;
}

TEST(ManualPage, describesEveryCommandWithEveryOptionItsHelpLists) {
  const std::string page =
      test::readTextFile(std::string(ARV_TEST_BINARY_DIR) + "/tools/arvtool/arvtool.1");
  ASSERT_FALSE(page.empty());
  const std::map<std::string, std::string> paragraphs = commandParagraphs(page);
  std::string common;
  {
    const size_t from = page.find("Options of every command");
    ASSERT_NE(from, std::string::npos);
    common = plain(page.substr(from, page.find(".SH COMMANDS") - from));
  }

  test::ToolRunner tool;
  ASSERT_EQ(tool.run("--help"), 0);
  std::istringstream list(tool.out.substr(tool.out.find("commands:")));
  std::string line;
  int commands = 0;
  while (std::getline(list, line)) {
    if (line.size() < 3 || line[2] == ' ' || line.rfind("  ", 0) != 0) continue;
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    SCOPED_TRACE(name);
    ++commands;
    const auto paragraph = paragraphs.find(name);
    ASSERT_NE(paragraph, paragraphs.end());
    ASSERT_EQ(tool.run(name + " --help"), 0);
    const std::vector<std::string> options = helpOptions(tool.out);
    ASSERT_FALSE(options.empty()) << tool.out;
    for (const std::string& option : options) {
      const bool inCommon = option.find("--help") != std::string::npos || option == "--version";
      const std::string& where = inCommon ? common : paragraph->second;
      EXPECT_NE(where.find(option + "\n"), std::string::npos) << option << " in\n" << where;
    }
  }
  EXPECT_EQ(commands, static_cast<int>(paragraphs.size()));
}

}  // namespace
}  // namespace arv
