// The analysis display on a one-hour log (61,200 frames): opening it (the analysis file built and
// the first page drawn) and scrolling a page, drawn through the Qt canvas the window uses.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "acquisition/byte_source.h"
#include "acquisition/ring_buffer.h"
#include "analysis/analysis_view.h"
#include "decoding/adc_channels.h"
#include "displays/analysis/analysis_controls.h"
#include "displays/analysis/analysis_drawing.h"
#include "displays/analysis/analysis_progress.h"
#include "platform/clock.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_controls.h"
#include "qt_bench_main.h"
#include "sim/synth_log.h"

namespace {

using namespace arv;

// A folder holding the one-hour synthetic log; the temporary analysis files go there too.
const std::string& benchFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/bench_analysis_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    const std::string path = std::string(pattern) + "/";
    std::FILE* f = std::fopen((path + "hour.dat").c_str(), "wb");
    sim::SynthLogOptions options;
    options.seconds = 3600;
    sim::SynthLogWriter writer(options);
    if (f == nullptr || writer.write(f) != 0 || std::fclose(f) != 0) std::abort();
    std::atexit([] { std::filesystem::remove_all(benchFolder()); });
    return path;
  }();
  return folder;
}

// The program-wide pieces the display works with, and the view on them.
struct Display {
  Settings settings = sim::synthLogSettings();
  RingBuffer ring;
  FrameSource source{ring, systemClock()};
  ChannelState channels;
  AnalysisContext context{settings, source, channels, nullptr};
  // Each open needs a file name of its own: the temporary name comes from the clock.
  long opens = 0;
  AnalysisView view{context, [](const UserMessage&) {}, benchFolder(),
                    [this] { return std::time_t{++opens}; }};

  Display() {
    setUpChannels(channels, settings);
    view.openAnalysisView();
  }
  void viewLog() { view.viewLog(benchFolder() + "hour.dat"); }
};

void draw(AnalysisView& view, QImage& image, const QtFontSet& fonts) {
  QtCanvas canvas(image, fonts);
  DrawAnalysisView(canvas, analysisPictureOf(view));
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
  display.context.progress = &progress;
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
