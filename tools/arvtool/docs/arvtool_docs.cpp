// Writes arvtool's manual page and bash completion from the commands' option tables; run by the
// build, so that neither can drift from the parser.
//   arvtool_docs manual TEMPLATE OUT
//   arvtool_docs completion OUT
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "docs/completion_script.h"
#include "docs/manual_page.h"
#include "platform/stderr_print.h"

namespace {

int refuse(const std::string& message) {
  arv::printStderr("arvtool_docs: %s\n", message.c_str());
  return 1;
}

int writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return out ? 0 : refuse("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "completion" && argc == 3) return writeFile(argv[2], arv::tool::completionScript());
  if (what != "manual" || argc != 4) {
    return refuse("usage: arvtool_docs manual TEMPLATE OUT | completion OUT");
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) return refuse(std::string("cannot read ") + argv[2]);
  std::ostringstream text;
  text << in.rdbuf();
  const arv::tool::ManualPage page = arv::tool::manualPage(text.str());
  if (page.problem) return refuse(std::string(argv[2]) + ": " + *page.problem);
  return writeFile(argv[3], page.text);
}
