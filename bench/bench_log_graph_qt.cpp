// Redrawing the log graph of a one-hour log (61,200 frames) into the window's 800-pixel image, at
// the whole-log zoom and zoomed in, alone and with a second one-hour log overlaid, through the
// Qt canvas the window uses.
#include <benchmark/benchmark.h>

#include <QImage>

#include "analysis/log_graph/log_graph_painter.h"
#include "platform/qt/qt_canvas.h"
#include "qt_bench_main.h"
#include "synth_log_bench.h"

namespace {

using namespace arv;

LogGraphSeries oneHourLog(uint64_t seed) {
  bench::SynthLogLines lines = bench::synthLogLines(bench::kOneHour, seed);
  return LogGraphSeries::fromLines(lines.store);
}

const LogGraphSeries& oneHourSeries() {
  static const LogGraphSeries series = oneHourLog(1);
  return series;
}

const LogGraphSeries& secondHourSeries() {
  static const LogGraphSeries series = oneHourLog(2);
  return series;
}

void redraw(benchmark::State& state, double zoom, bool overlaid) {
  const LogGraphSeries& series = oneHourSeries();
  const LogGraphOverlay overlay{&secondHourSeries(), 0, "second log at its start"};
  LogGraphPicture picture;
  picture.channels = kDefaultLogGraphChannels;
  picture.overlay = overlaid ? &overlay : nullptr;
  LogGraphView view(series.lineCount());
  view.setCursor(series.lineCount() / 2);
  view.zoom(zoom);
  QImage image(800, 360, QImage::Format_RGB32);
  const QtFontSet fonts;
  for (auto _ : state) {
    QtCanvas canvas(image, fonts);
    paintLogGraph(canvas, series, view, picture, {0, 0, 800, 360});
  }
  state.counters["lines"] = static_cast<double>(series.lineCount());
  state.counters["span"] = static_cast<double>(view.span());
}

void redrawWholeLog(benchmark::State& state) { redraw(state, 1.0, false); }
void redrawOneMinute(benchmark::State& state) { redraw(state, 1020.0 / 61200.0, false); }
void redrawWholeLogWithOverlay(benchmark::State& state) { redraw(state, 1.0, true); }
void redrawOneMinuteWithOverlay(benchmark::State& state) { redraw(state, 1020.0 / 61200.0, true); }

BENCHMARK(redrawWholeLog)->Unit(benchmark::kMillisecond);
BENCHMARK(redrawOneMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(redrawWholeLogWithOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(redrawOneMinuteWithOverlay)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return arv::bench::runQtBenchmarks(argc, argv); }
