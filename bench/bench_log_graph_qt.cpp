// Redrawing the log graph of a one-hour log (61,200 frames) and of a ten-hour one into the
// window's 800-pixel image, at the whole-log zoom and zoomed in, alone and with a second log of
// the same length overlaid, through the Qt canvas the window uses. With GRAPH_DUMP naming a
// folder, each case's picture is saved there as a PNG file, to compare two builds' pixels.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "analysis/log_graph/log_graph_painter.h"
#include "platform/qt/qt_canvas.h"
#include "qt_bench_main.h"
#include "synth_log_bench.h"

namespace {

using namespace arv;

LogGraphSeries synthSeries(int seconds, uint64_t seed) {
  bench::SynthLogLines lines = bench::synthLogLines(seconds, seed);
  return LogGraphSeries::fromLines(lines.store);
}

// The log of `hours` hours and a second one of the same length, made once each.
const LogGraphSeries& series(int hours, bool second) {
  static std::map<std::pair<int, bool>, LogGraphSeries> made;
  auto found = made.find({hours, second});
  if (found == made.end()) {
    found =
        made.emplace(std::pair{hours, second}, synthSeries(hours * bench::kOneHour, second ? 2 : 1))
            .first;
  }
  return found->second;
}

void redraw(benchmark::State& state, double zoom, bool overlaid) {
  const int hours = static_cast<int>(state.range(0));
  const LogGraphSeries& shown = series(hours, false);
  const LogGraphOverlay overlay{&series(hours, true), 0, "second log at its start"};
  LogGraphPicture picture;
  picture.channels = kDefaultLogGraphChannels;
  picture.overlay = overlaid ? &overlay : nullptr;
  LogGraphView view(shown.lineCount());
  view.setCursor(shown.lineCount() / 2);
  view.zoom(zoom);
  QImage image(800, 360, QImage::Format_RGB32);
  const QtFontSet fonts;
  for (auto _ : state) {
    QtCanvas canvas(image, fonts);
    paintLogGraph(canvas, shown, view, picture, {0, 0, 800, 360});
  }
  if (const char* dump = std::getenv("GRAPH_DUMP")) {
    image.save(QString::asprintf("%s/%d_%g_%d.png", dump, hours, zoom, overlaid ? 1 : 0));
  }
  state.counters["lines"] = static_cast<double>(shown.lineCount());
  state.counters["span"] = static_cast<double>(view.span());
}

constexpr double kOneMinute = 1020.0 / 61200.0;  // of an hour

void redrawWholeLog(benchmark::State& state) { redraw(state, 1.0, false); }
void redrawOneMinute(benchmark::State& state) {
  redraw(state, kOneMinute / static_cast<double>(state.range(0)), false);
}
void redrawWholeLogWithOverlay(benchmark::State& state) { redraw(state, 1.0, true); }
void redrawOneMinuteWithOverlay(benchmark::State& state) {
  redraw(state, kOneMinute / static_cast<double>(state.range(0)), true);
}

// The argument is the logs' length in hours.
BENCHMARK(redrawWholeLog)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(redrawOneMinute)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(redrawWholeLogWithOverlay)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(redrawOneMinuteWithOverlay)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return arv::bench::runQtBenchmarks(argc, argv); }
