// Reading the command line.
#include "shell/launch_options.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace arv {
namespace {

// Turns the command-line arguments, without the program name, into a LaunchOptions or a phrase
// saying what is wrong. A LaunchParser made for one call walks the arguments with an index that
// moves past each value taken, and the first problem recorded ends the walk. The number readers
// accept a text only when the whole of it is a number in range. isQtOption and wantsHelp share no
// state with the parser, which rejects Qt's options and --help as unknown, so a caller must deal
// with those before parsing.
std::optional<double> seconds(const std::string& text) {
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // reject a good number.
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // "5s" stops at the s and an empty text reads nothing; strtod also accepts "inf" and "nan",
  // which isfinite turns away. 0 is allowed.
  if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(v) || v < 0) {
    return std::nullopt;
  }
  return v;
}

// A pixel size from 16 to 1024.
std::optional<int> iconSize(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  // The range is checked on the long, so the cast to int loses nothing.
  if (errno != 0 || end == text.c_str() || *end != '\0' || v < 16 || v > 1024) return std::nullopt;
  return static_cast<int>(v);
}

// The options QGuiApplication and QApplication read and remove from the command line.
constexpr std::array<std::string_view, 31> kQtOptions = {"platform",
                                                         "platformpluginpath",
                                                         "platformtheme",
                                                         "plugin",
                                                         "qmljsdebugger",
                                                         "qwindowgeometry",
                                                         "qwindowicon",
                                                         "qwindowtitle",
                                                         "reverse",
                                                         "session",
                                                         "style",
                                                         "stylesheet",
                                                         "widgetcount",
                                                         "display",
                                                         "geometry",
                                                         "name",
                                                         "title",
                                                         "visual",
                                                         "ncols",
                                                         "cmap",
                                                         "im",
                                                         "nograb",
                                                         "dograb",
                                                         "sync",
                                                         "fn",
                                                         "font",
                                                         "bg",
                                                         "background",
                                                         "fg",
                                                         "foreground",
                                                         "btn"};

}  // namespace

// Compares the name without its one or two dashes and without any =value: "-style" and "--style=x"
// both become "style".
bool isQtOption(const std::string& arg) {
  std::string_view name = arg;
  if (!name.starts_with('-')) return false;
  name.remove_prefix(name.starts_with("--") ? 2 : 1);
  name = name.substr(0, name.find('='));
  for (std::string_view option : kQtOptions) {
    if (name == option) return true;
  }
  return false;
}

// Finds the help option anywhere, even where it stands as another option's value.
bool wantsHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

namespace {

// Reads the options, or says in one phrase what is wrong with them.
class LaunchParser {
 public:
  explicit LaunchParser(const std::vector<std::string>& args) : args_(args) {}

  std::optional<LaunchOptions> parse() {
    while (i_ < args_.size() && problem_.empty()) option(args_[i_++]);
    if (!problem_.empty()) return std::nullopt;
    return options_;
  }
  const std::string& problem() const { return problem_; }

 private:
  // The value after an option, or empty (with the problem said) when there is none.
  std::string value(const std::string& option, const char* what) {
    // The next argument is taken even if it starts with a dash; an empty one counts as missing and
    // is not consumed.
    if (i_ < args_.size() && !args_[i_].empty()) return args_[i_++];
    problem_ = "option '" + option + "' needs " + what;
    return {};
  }

  void timeAfter(const std::string& a, std::optional<double>& out) {
    const std::string text = value(a, "SECONDS");
    // Keeps the message from value(), which the failed reading of an empty text would otherwise
    // replace.
    if (!problem_.empty()) return;
    out = seconds(text);
    if (!out) problem_ = "option '" + a + "': '" + text + "' is not a number of seconds";
  }

  void option(const std::string& a) {
    if (a == "--flash-tools") {
      options_.flashTools = true;
    } else if (a == "--port") {
      options_.port = value(a, "a PATH");
    } else if (a == "--screenshot-after") {
      timeAfter(a, options_.screenshotAfterSeconds);
      // The file is read only after a good time: "--screenshot-after 5 a.png" gives 5.0 and
      // "a.png".
      if (problem_.empty()) options_.screenshotPath = value(a, "SECONDS and a FILE");
    } else if (a == "--quit-after") {
      timeAfter(a, options_.quitAfterSeconds);
    } else if (a == "--version" || a == "--write-icon") {
      standalone(a);
    } else if (a.starts_with("-")) {
      problem_ = "unknown option '" + a + "'";
    } else {
      problem_ = "unexpected argument '" + a + "'";
    }
  }

  // --version and --write-icon print or write something and end, so they stand alone.
  void standalone(const std::string& a) {
    // The counts include the option itself. parse() has already stepped past it, so i_ is 1 when
    // it came first.
    const size_t wanted = a == "--version" ? 1 : 3;
    if (i_ != 1 || args_.size() != wanted) {
      problem_ = "option '" + a + "' stands alone";
      if (a == "--write-icon" && i_ == 1) problem_ += ", with SIZE and FILE";
      return;
    }
    if (a == "--version") {
      options_.version = true;
      return;
    }
    // The size check above guarantees both arguments, so they are read without a bounds check.
    const std::string size = args_[i_++];
    options_.iconSize = iconSize(size);
    options_.iconPath = args_[i_++];
    if (!options_.iconSize) {
      problem_ = "icon size '" + size + "' is not a number of pixels from 16 to 1024";
    } else if (options_.iconPath.empty()) {
      problem_ = "option '--write-icon' needs a FILE";
    }
  }

  // Held by reference: the vector must outlive the parser.
  const std::vector<std::string>& args_;
  // The next argument not yet read.
  size_t i_ = 0;
  LaunchOptions options_;
  // Empty as long as nothing is wrong; parse() and the option readers test it to stop.
  std::string problem_;
};

}  // namespace

std::optional<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& args,
                                                std::string* problem) {
  LaunchParser parser(args);
  std::optional<LaunchOptions> options = parser.parse();
  // Written on success too, as an empty string.
  if (problem != nullptr) *problem = parser.problem();
  return options;
}

}  // namespace arv
