// The analysis display on a one-hour log (61,200 frames): opening it (the analysis file built and
// the first page drawn) and scrolling a page, drawn through the Qt canvas the window uses.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "analysis/analysis_view.h"
#include "displays/analysis/analysis_controls.h"
#include "displays/analysis/analysis_drawing.h"
#include "displays/analysis/analysis_progress.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_controls.h"
#include "qt_bench_main.h"
#include "synth_log_bench.h"

namespace {

using namespace arv;

// A folder holding the one-hour synthetic log; the temporary analysis files go there too.
const std::string& benchFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/bench_analysis_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    const std::string path = std::string(pattern) + "/";
    bench::writeSynthLog(path + "hour.dat", bench::kOneHour);
    std::atexit([] { std::filesystem::remove_all(benchFolder()); });
    return path;
  }();
  return folder;
}

// The program-wide pieces the display works with, and the view on them.
struct Display {
  bench::SynthAnalysisContext analysis;
  // Each open needs a file name of its own: the temporary name comes from the clock.
  long opens = 0;
  AnalysisView view{analysis.context, [](const UserMessage&) {}, benchFolder(),
                    [this] { return std::time_t{++opens}; }};

  Display() { view.openAnalysisView(); }
  void viewLog() { view.viewLog(benchFolder() + "hour.dat"); }
};

void draw(AnalysisView& view, QImage& image, const QtFontSet& fonts) {
  QtCanvas canvas(image, fonts);
  drawAnalysisView(canvas, analysisPictureOf(view));
}

void openOneHourLog(benchmark::State& state) {
  Display display;
  QImage image(800, 560, QImage::Format_RGB32);
  const QtFontSet fonts;
  for (auto _ : state) {
    display.viewLog();
    draw(display.view, image, fonts);
  }
  state.counters["lines"] = static_cast<double>(display.view.lineCount());
}

// The open as the window does it: the file built on a worker thread while the user-interface
// thread shows the progress bar. Process CPU, both threads.
void openOneHourLogWithProgressBar(benchmark::State& state) {
  QWidget window;
  window.resize(800, 580);
  window.show();
  QtControlFactory factory(window, [](const ControlNotification&) {});
  const auto bar = factory.createProgressBar(kAnalysisProgressId, kAnalysisProgressRect);
  PixelStepProgress progress(*bar, kAnalysisProgressRect.width);
  Display display;
  display.analysis.context.progress = &progress;
  QImage image(800, 560, QImage::Format_RGB32);
  const QtFontSet fonts;
  for (auto _ : state) {
    std::atomic<bool> built{false};
    std::thread worker([&] {
      display.viewLog();
      built.store(true);
      QMetaObject::invokeMethod(
          qApp, [] {}, Qt::QueuedConnection);  // wakes the loop below
    });
    while (!built.load()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker.join();
    QCoreApplication::processEvents();
    draw(display.view, image, fonts);
  }
  state.counters["lines"] = static_cast<double>(display.view.lineCount());
}

void scrollOnePage(benchmark::State& state) {
  Display display;
  display.viewLog();
  QImage image(800, 560, QImage::Format_RGB32);
  const QtFontSet fonts;
  for (auto _ : state) {
    const long before = display.view.topLine();
    display.view.scrollAnalysisView(ScrollCode::PageDown);
    if (display.view.topLine() == before) display.view.scrollAnalysisView(ScrollCode::Top);
    draw(display.view, image, fonts);
  }
  state.counters["lines"] = static_cast<double>(display.view.lineCount());
}

BENCHMARK(openOneHourLog)->Unit(benchmark::kMillisecond);
BENCHMARK(openOneHourLogWithProgressBar)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(scrollOnePage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return arv::bench::runQtBenchmarks(argc, argv); }
