// arvtool graph LOG -o OUT.svg: draws the log graph of LOG headless, the picture the desktop
// program's "Log Graph" window shows, as an SVG document.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/analysis_build.h"
#include "analysis/log_graph/log_graph_overlay.h"
#include "analysis/log_graph/log_graph_painter.h"
#include "analysis/log_graph/log_graph_series_build.h"
#include "analysis_tool.h"
#include "platform/error_text.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/svg_canvas.h"
#include "tool_files.h"

namespace arv::tool {

namespace {

// Completion words for --channels, taken from the same table that channelNames() lists in the
// error message, so a new channel shows up in both.
std::vector<std::string> graphChannelNames() {
  std::vector<std::string> names;
  for (const LogGraphChannelSpec& spec : kLogGraphChannels) names.emplace_back(spec.name);
  return names;
}

constexpr Operand kOperands[] = {kLogOperand};
constexpr Option kOptions[] = {
    {"", 'o', ValueKind::Stream, "OUT.svg", "write the picture to OUT.svg (\"-\": standard output)",
     0, 0, nullptr, FileKind::Any, true},
    kConfigOption,
    {"channels", 0, ValueKind::Names, "NAME,...", "one to six channels, separated by commas", 0, 0,
     nullptr, FileKind::Any, false, graphChannelNames},
    {"from", 0, ValueKind::Number, "S", "start at this run time in seconds", 0, 36000},
    {"to", 0, ValueKind::Number, "S", "end at this run time in seconds", 0, 36000},
    {"size", 0, ValueKind::Text, "WxH", "the picture's size in pixels (default 800x400)"},
    {"overlay", 0, ValueKind::File, "LOG2", "draw a second log over the first", 0, 0, nullptr,
     FileKind::Log},
    {"align", 0, ValueKind::Text, "start|mark:N|launch",
     "how the overlay lines up with LOG (default start)"},
    {"x", 0, ValueKind::Text, "time|distance",
     "the x axis: run time (default) or feet from the launch line"},
};

struct GraphArgs {
  AnalysisToolArgs analysis;
  std::vector<LogGraphChannel> channels{kDefaultLogGraphChannels.begin(),
                                        kDefaultLogGraphChannels.end()};
  std::optional<double> from;
  std::optional<double> to;
  int width = 800;
  int height = 400;
  std::optional<std::string> overlay;
  // Left empty when --align is not given, because the default depends on the axis and is picked in
  // readOverlay.
  std::optional<OverlayAlignment> align;
  LogGraphAxis axis = LogGraphAxis::Time;
};

std::string channelNames() {
  std::string names;
  for (const LogGraphChannelSpec& spec : kLogGraphChannels) names += std::string(" ") + spec.name;
  return names;
}

// Splits LIST at its commas and looks each piece up by name. The given channels replace the
// defaults, since OUT is cleared first. A repeated name is kept and counts towards the limit.
// After a false return OUT may be empty or partly filled, so the caller must drop it.
bool parseChannels(const std::string& list, std::vector<LogGraphChannel>& out) {
  out.clear();
  size_t start = 0;
  // For "a,b" (size 3) the pieces start at 0 and 2, then start becomes 4 and the loop ends. The
  // test is <= so that the empty piece after a trailing comma is looked up as well: in "a," start
  // reaches 2, which equals the size.
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::optional<LogGraphChannel> channel =
        logGraphChannelNamed(list.substr(start, comma - start));
    if (!channel) return false;
    out.push_back(*channel);
    start = comma + 1;
  }
  return !out.empty() && out.size() <= static_cast<size_t>(kMaxLogGraphChannels);
}

// Takes two decimal numbers joined by a lower-case x with nothing after them: for "800x400" the
// first strtol stops at the x and the second at the terminating zero. A number too big for long
// comes back clamped and fails the range test. WIDTH and HEIGHT are written only on success, so
// the caller's defaults survive a bad value.
bool parseSize(const std::string& text, int& width, int& height) {
  char* end = nullptr;
  const long w = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != 'x') return false;
  const char* rest = end + 1;
  const long h = std::strtol(rest, &end, 10);
  if (end == rest || *end != '\0' || w < 200 || w > 20000 || h < 100 || h > 20000) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// Turns the options into GraphArgs, or tells the first problem and returns nothing, which runGraph
// answers with status 2. Combinations that contradict each other are refused here, so the later
// steps can rely on them: a distance axis comes without --from or --to, and with launch alignment
// or none.
std::optional<GraphArgs> parseGraphArgs(const ParsedArgs& args) {
  GraphArgs out;
  if (const std::optional<std::string> list = args.text("--channels");
      list && !parseChannels(*list, out.channels)) {
    fail("--channels takes one to six of" + channelNames() + ", separated by commas");
    return std::nullopt;
  }
  out.from = args.number("--from");
  out.to = args.number("--to");
  out.overlay = args.text("--overlay");
  if (const std::optional<std::string> align = args.text("--align")) {
    out.align = overlayAlignmentNamed(*align);
    if (!out.align) {
      fail("bad value '" + *align + "' for --align: start, launch or mark:N (N from 1)");
      return std::nullopt;
    }
  }
  if (const std::optional<std::string> axis = args.text("--x")) {
    const std::optional<LogGraphAxis> named = logGraphAxisNamed(axis->c_str());
    if (!named) {
      fail("bad value '" + *axis + "' for --x: time or distance");
      return std::nullopt;
    }
    out.axis = *named;
  }
  if (out.axis == LogGraphAxis::Distance && (out.from || out.to)) {
    fail("--from and --to pick run times; --x distance draws the pass from the launch line");
    return std::nullopt;
  }
  if (out.axis == LogGraphAxis::Distance && out.align && out.align->how != OverlayAlign::Launch) {
    fail("--x distance lays each log out from its own launch: --align launch, or none");
    return std::nullopt;
  }
  if (const std::optional<std::string> size = args.text("--size");
      size && !parseSize(*size, out.width, out.height)) {
    fail("bad value '" + *size + "' for --size: WIDTHxHEIGHT, 200x100 to 20000x20000");
    return std::nullopt;
  }
  std::optional<AnalysisToolArgs> analysis = analysisToolArgs(args);
  if (!analysis) return std::nullopt;
  if (out.overlay && !checkInputFile(*out.overlay)) return std::nullopt;
  if (out.align && !out.overlay) {
    fail("--align needs --overlay LOG2");
    return std::nullopt;
  }
  // Equal values pass: --from 10 --to 10 asks for the lines at run time 10.
  if (out.from && out.to && *out.to < *out.from) {
    fail("--to is before --from");
    return std::nullopt;
  }
  out.analysis = std::move(*analysis);
  return out;
}

// The lines whose run time lies between --from and --to, the whole log without them; false when
// no line does.
bool chooseSpan(const LogGraphSeries& series, const GraphArgs& args, LogGraphView& view) {
  // The lookup takes whole seconds, so --from is rounded up: 12.3 asks for the first line at or
  // after 13, not for one at 12, which would lie before the time given.
  const long first =
      args.from ? series.firstLineAtOrAfter(static_cast<int>(std::ceil(*args.from))) : 0;
  long end = series.lineCount();
  if (args.to) {
    // END is one past the last line shown. The scan begins at FIRST, so a --to earlier than that
    // line's run time leaves END equal to FIRST and the span counts as empty. With FIRST 100 and
    // END 350 the view shows 250 lines.
    end = first;
    while (end < series.lineCount() && series.runSeconds(end) <= *args.to) ++end;
  }
  if (end <= first) return false;
  view.show(first, end - first);
  view.setCursor(first);
  return true;
}

// The series straight from the log's decoded frames, with only the channels drawn: no analysis
// line is made, and a ten-hour log's series holds a few numbers a frame.
std::optional<LogGraphSeries> readSeries(AnalysisToolSession& session, const std::string& log,
                                         const std::vector<LogGraphChannel>& drawn) {
  LogGraphChannelSet channels;
  for (const LogGraphChannel channel : drawn) channels.set(static_cast<size_t>(channel));
  LogGraphSeries series;
  const AnalysisBuildResult built = buildLogGraphSeries(log, session.context(), channels, series);
  // Reported before the result is tested, so that the message of a failed build reaches the user
  // too; callers then only return their status.
  session.report(built.message);
  if (!built.ok()) return std::nullopt;
  return series;
}

std::string noLaunch(const std::string& log) {
  return "no launch in " + log +
         ": it never moves off from standstill, so there is no pass to plot against distance";
}

std::string baseName(const std::string& path) { return splitPath(path).name; }

// Where the overlay log goes: OVERLAY points at the series and the pass beside it.
struct OverlayParts {
  // These are references to the caller's objects because the overlay keeps pointers to the series
  // and the pass. Objects local to readOverlay would be gone by the time the picture is painted.
  std::optional<LogGraphSeries>& series;
  LogGraphPass& pass;
  LogGraphOverlay& overlay;
};

// Reads the overlay log and aligns it with SERIES as the arguments ask; 0, or the exit status
// after the failure was told.
int readOverlay(AnalysisToolSession& session, const GraphArgs& parsed, const LogGraphSeries& series,
                OverlayParts out) {
  const bool byDistance = parsed.axis == LogGraphAxis::Distance;
  out.series = readSeries(session, *parsed.overlay, parsed.channels);
  // No message is added here, as readSeries has already reported why the log could not be read.
  if (!out.series) return 1;
  if (out.series->lineCount() == 0) return fail(*parsed.overlay + " holds no good frame");
  if (byDistance) {
    out.pass = logGraphPass(*out.series);
    if (!out.pass.usable()) return fail(noLaunch(*parsed.overlay));
  }
  // Without --align, a distance plot lines up at the launch and a time plot uses the default
  // alignment. An explicit choice needs no check against the axis, since parseGraphArgs refused
  // all but launch for distance.
  const OverlayAlignment align = parsed.align.value_or(
      byDistance ? OverlayAlignment{OverlayAlign::Launch, 1} : OverlayAlignment{});
  // No shift comes back when the logs lack the point to align at. The message then names the
  // launch or the marks as the reason.
  const std::optional<long> shift = overlayShift(series, *out.series, align);
  if (!shift) {
    return fail("cannot align at " + overlayAlignmentName(align) + ": " +
                (align.how == OverlayAlign::Launch ? "a log never moves off from standstill"
                                                   : "a log has fewer marks"));
  }
  // The overlay points into the caller's optional, so that series must not be reset or assigned
  // again before painting. The pass is attached for a distance axis only; on a time axis it was
  // never computed.
  out.overlay = {&*out.series, *shift,
                 baseName(*parsed.overlay) + " at its " + overlayAlignmentName(align),
                 byDistance ? &out.pass : nullptr, baseName(*parsed.overlay)};
  return 0;
}

// The picture to OUT_PATH, or to standard output for "-"; the exit status.
int writeGraph(const SvgCanvas& canvas, const std::string& outPath) {
  if (outPath == "-") {
    const std::string svg = canvas.document();
    // Both calls are tested because stdio may accept all the bytes into its buffer and fail only
    // when flushing them. errno is read straight after the failing call, before anything else can
    // change it.
    if (std::fwrite(svg.data(), 1, svg.size(), stdout) != svg.size() || std::fflush(stdout) != 0) {
      return fail(std::string("cannot write standard output: ") + errorText(errno));
    }
    return 0;
  }
  const ReplaceResult written = replaceFile(outPath, canvas.document());
  if (!written.ok()) return fail("cannot write " + outPath + ": " + written.reason);
  return 0;
}

// Runs from cheap checks to costly work: arguments, output path and settings first, then the log,
// the span, the pass and the overlay. The picture is written only after all of them succeeded, so
// a failure on the way leaves an existing OUT.svg as it was.
int runGraph(const ParsedArgs& args) {
  const std::optional<GraphArgs> parsed = parseGraphArgs(args);
  if (!parsed) return 2;
  const AnalysisToolArgs& files = parsed->analysis;
  if (*files.output != "-" &&
      !checkOutputFile(*files.output, {files.log, files.config.value_or("")})) {
    return 2;
  }
  const std::optional<Settings> settings = loadAnalysisToolSettings(parsed->analysis);
  if (!settings) return 2;

  AnalysisToolSession session(*settings);
  const std::optional<LogGraphSeries> series =
      readSeries(session, parsed->analysis.log, parsed->channels);
  if (!series) return 1;
  // A log can be read without error and still yield no line. That case ends here, before a view is
  // made over zero lines.
  if (series->lineCount() == 0) return fail(parsed->analysis.log + " holds no good frame");

  LogGraphView view(series->lineCount());
  if (!chooseSpan(*series, *parsed, view)) {
    return fail("no line of " + parsed->analysis.log + " has a run time from --from to --to");
  }
  const bool byDistance = parsed->axis == LogGraphAxis::Distance;
  const LogGraphPass pass = byDistance ? logGraphPass(*series) : LogGraphPass{};
  if (byDistance && !pass.usable()) return fail(noLaunch(parsed->analysis.log));
  // Declared outside the if because the overlay points at the series and the pass, which have to
  // live until paintLogGraph returns.
  std::optional<LogGraphSeries> overlaySeries;
  LogGraphOverlay overlay;
  LogGraphPass overlayPass;
  if (parsed->overlay) {
    const int status =
        readOverlay(session, *parsed, *series, {overlaySeries, overlayPass, overlay});
    if (status != 0) return status;
  }
  SvgCanvas canvas(parsed->width, parsed->height);
  // The overlay and the pass are optional to the painter and are handed over as null when unused.
  // Units follow the settings, where the value 1 selects km/h for speed and likewise switches the
  // temperature scale.
  const LogGraphPicture picture{.channels = parsed->channels,
                                .overlay = parsed->overlay ? &overlay : nullptr,
                                .fixedRanges = {},
                                .units = {settings->kphOrMph == 1, settings->temperScale == 1},
                                .readout = false,
                                .bands = {},
                                .pass = byDistance ? &pass : nullptr};
  paintLogGraph(canvas, *series, view, picture, {0, 0, parsed->width, parsed->height});

  return writeGraph(canvas, *parsed->analysis.output);
}

}  // namespace

ARV_COMMAND("graph", kOperands, kOptions,
            "draw LOG's graph of up to six channels over run time or distance as an SVG file",
            runGraph);

}  // namespace arv::tool
