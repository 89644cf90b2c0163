// Trackbars, progress bars and scroll bars.
#include <QElapsedTimer>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/qt/qt_control_base.h"
#include "platform/qt/qt_controls.h"

namespace arv {
namespace {

// A scroll bar that shows when it has the keyboard focus (the style draws none for it): a dotted
// frame inside its thumb, where the arrow keys act, as focus rectangles are drawn.
class FocusFrameScrollBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QScrollBar::paintEvent(event);
    if (!hasFocus()) return;
    QStyleOptionSlider bar;
    initStyleOption(&bar);
    const QRect thumb =
        style()->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider, this);
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawRect(thumb.adjusted(3, 3, -4, -4));
  }
};

// Wraps three Qt range widgets so that the owner hears of the user's actions and not of its own
// calls. The trackbar mutes its change signal with a flag, the scroll bar blocks Qt's signals
// while it writes to the widget, and the progress bar raises no notification itself. The progress
// and scroll bars keep their own values and push them to the widget through refresh() and apply(),
// while the trackbar reads its position from the widget. The factory methods at the end create
// each widget under parent_ and hand it to its control.
class QtTrackbar : public QtControl<TrackbarControl, QSlider> {
 public:
  QtTrackbar(int id, QSlider* slider, SharedNotificationHandler handler, const ControlRect& rect)
      : QtControl(id, slider, std::move(handler), rect) {
    slider->setOrientation(Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    slider->setRange(0, 100);
    QObject::connect(slider, &QSlider::valueChanged, hooks(), [this] {
      if (!programmatic_) notify(Notification::PositionChanged);
    });
  }

  void setRange(int minimum, int maximum) override {
    // Narrowing the range can make Qt move the value and emit valueChanged inside this call, so
    // the guard has to be up first.
    Quiet quiet(programmatic_);
    widget()->setRange(minimum, maximum);
  }
  void setPageSize(int size) override { widget()->setPageStep(size); }
  void setTickFrequency(int every) override { widget()->setTickInterval(every); }
  void setPosition(int position) override {
    Quiet quiet(programmatic_);
    widget()->setValue(position);
  }
  int position() const override { return widget()->value(); }

 private:
  // Changes the program makes do not notify.
  struct Quiet {
    explicit Quiet(bool& flag) : flag_(flag) { flag_ = true; }
    ~Quiet() { flag_ = false; }
    bool& flag_;
  };
  bool programmatic_ = false;
};

// The progress state is kept here under a mutex so that any thread may change it; the widget
// follows on the user-interface thread, at most once a frame of the screen: a build moves the bar
// hundreds of times a second, and each repaint of the bar costs more than the step behind it.
class QtProgressBar : public QtControl<ProgressControl, QProgressBar> {
 public:
  QtProgressBar(int id, QProgressBar* bar, SharedNotificationHandler handler,
                const ControlRect& rect)
      : QtControl(id, bar, std::move(handler), rect), guiThread_(bar->thread()) {
    bar->setTextVisible(false);
    refresh();
  }

  void setRange(int minimum, int maximum) override {
    change([&](State& s) {
      s.minimum = minimum;
      s.maximum = std::max(minimum, maximum);
      // A position left outside the new range moves to its nearest end: 80 becomes 50 when the
      // range shrinks to 0..50.
      s.position = std::clamp(s.position, s.minimum, s.maximum);
    });
  }
  void setStep(int step) override {
    change([&](State& s) { s.step = step; });
  }
  // Wraps at the ends instead of stopping. With 0..100 and step 10, 90 goes to 100, which is kept,
  // and the next step makes 110, which wraps to 110 % 100 = 10. A step of -10 from 0 gives -10;
  // the C++ remainder keeps the sign, so the result is -10 + 100 = 90. An empty range pins the
  // position to the minimum.
  void stepIt() override {
    change([](State& s) {
      s.position += s.step;
      const int span = s.maximum - s.minimum;
      if (span > 0 && s.position > s.maximum)
        s.position = (s.position - s.minimum) % span + s.minimum;
      if (span > 0 && s.position < s.minimum)
        s.position = (s.position - s.minimum) % span + s.maximum;
      if (span == 0) s.position = s.minimum;
    });
  }
  void setPosition(int position) override {
    change([&](State& s) { s.position = std::clamp(position, s.minimum, s.maximum); });
  }
  int position() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_.position;
  }

 private:
  struct State {
    int minimum = 0, maximum = 100, step = 10, position = 0;  // a new bar's settings
  };
  static constexpr qint64 kFrameMs = 16;

  template <class Fn>
  void change(Fn&& fn) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      fn(state_);
    }
    if (QThread::currentThread() == guiThread_) {
      refresh();
    } else if (!showPending_.exchange(true)) {
      QMetaObject::invokeMethod(
          hooks(), [this] { showWithinFrame(); }, Qt::QueuedConnection);
    }
  }

  // On the user-interface thread: what other threads changed is shown now when the last such
  // showing is a frame ago, else when the frame is over. Later changes until then wait with it.
  void showWithinFrame() {
    const qint64 since = shownAt_.isValid() ? shownAt_.elapsed() : kFrameMs;
    if (since >= kFrameMs) {
      showNow();
    } else {
      QTimer::singleShot(static_cast<int>(kFrameMs - since), hooks(), [this] { showNow(); });
    }
  }

  void showNow() {
    showPending_.store(false);  // a change from here on asks again; this one is read below
    refresh();
    shownAt_.start();
  }

  void refresh() {
    State s;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      s = state_;
    }
    if (!widget()) return;
    // The range goes first, as QProgressBar ignores a value outside its current range.
    widget()->setRange(s.minimum, s.maximum);
    widget()->setValue(s.position);
  }

  QThread* const guiThread_;
  mutable std::mutex mutex_;
  State state_;
  std::atomic<bool> showPending_{false};
  QElapsedTimer shownAt_;  // when other threads' changes were last shown
};

ScrollCode scrollCodeFor(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      return ScrollCode::LineDown;
    case QAbstractSlider::SliderSingleStepSub:
      return ScrollCode::LineUp;
    case QAbstractSlider::SliderPageStepAdd:
      return ScrollCode::PageDown;
    case QAbstractSlider::SliderPageStepSub:
      return ScrollCode::PageUp;
    case QAbstractSlider::SliderToMinimum:
      return ScrollCode::Top;
    case QAbstractSlider::SliderToMaximum:
      return ScrollCode::Bottom;
    case QAbstractSlider::SliderMove:
      return ScrollCode::ThumbTrack;
    default:
      return ScrollCode::None;
  }
}

class QtScrollBar : public QtControl<ScrollBarControl, QScrollBar> {
 public:
  QtScrollBar(int id, QScrollBar* bar, SharedNotificationHandler handler, const ControlRect& rect)
      : QtControl(id, bar, std::move(handler), rect) {
    apply();
    // Qt moves the bar before telling; put it back and let the owner decide. The slot runs
    // before Qt takes the slider position as the value, so the owner's setPosition wins.
    QObject::connect(bar, &QAbstractSlider::actionTriggered, hooks(), [this](int action) {
      const ScrollCode code = scrollCodeFor(action);
      // Read before the next line puts the slider back, or the place the user dragged it to would
      // be lost.
      if (code == ScrollCode::ThumbTrack) track_ = widget()->sliderPosition();
      widget()->setSliderPosition(position_);
      if (code != ScrollCode::None) notify(Notification::Scrolled, code);
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, hooks(),
                     [this] { notify(Notification::Scrolled, ScrollCode::ThumbPosition); });
  }

  void setRange(int minimum, int maximum) override {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    apply();
  }
  void setPage(int page) override {
    page_ = std::max(0, page);
    apply();
  }
  int setPosition(int position) override {
    position_ = std::clamp(position, minimum_, lastPosition());
    apply();
    return position_;
  }
  int position() const override { return position_; }
  int minimum() const override { return minimum_; }
  int maximum() const override { return maximum_; }
  int page() const override { return page_; }
  int trackPosition() const override { return track_; }

 private:
  // The highest position at which a full page still ends at the maximum: 0..100 with page 10 gives
  // 91, for 91 to 100. Page 0 counts as 1 and gives 100; a page longer than the range gives the
  // minimum, so the bar cannot move.
  int lastPosition() const { return std::max(minimum_, maximum_ - std::max(page_, 1) + 1); }

  void apply() {
    // A smaller range or a larger page may have left the old position past the end, so it is
    // clamped again here.
    position_ = std::clamp(position_, minimum_, lastPosition());
    const QSignalBlocker quiet(widget());
    widget()->setRange(minimum_, lastPosition());
    widget()->setPageStep(std::max(page_, 1));
    widget()->setValue(position_);
  }

  int minimum_ = 0, maximum_ = 100, page_ = 0, position_ = 0, track_ = 0;
};

}  // namespace

std::unique_ptr<TrackbarControl> QtControlFactory::createTrackbar(int id, const ControlRect& rect) {
  return std::make_unique<QtTrackbar>(id, new QSlider(&parent_), handler_, rect);
}

std::unique_ptr<ProgressControl> QtControlFactory::createProgressBar(int id,
                                                                     const ControlRect& rect) {
  return std::make_unique<QtProgressBar>(id, new QProgressBar(&parent_), handler_, rect);
}

std::unique_ptr<ScrollBarControl> QtControlFactory::createScrollBar(int id, const ControlRect& rect,
                                                                    Orientation orientation,
                                                                    bool tabStop) {
  auto* bar = new FocusFrameScrollBar(
      orientation == Orientation::Vertical ? Qt::Vertical : Qt::Horizontal, &parent_);
  bar->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
  return std::make_unique<QtScrollBar>(id, bar, handler_, rect);
}

}  // namespace arv
