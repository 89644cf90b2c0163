// SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl-C in a terminal) end the desktop program the
// way closing its window does: the log closed whole and the configuration saved.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace arv {

// The handler only writes a byte into a pipe; the notifier runs `onStop` in the event loop, where
// the ordinary shutdown may run. One instance at a time; the handlers stay until it goes.
class StopSignals : public QObject {
 public:
  explicit StopSignals(std::function<void()> onStop);
  ~StopSignals() override;
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  bool installed() const { return notifier_ != nullptr; }

 private:
  std::function<void()> onStop_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace arv
