// The Qt controls driven as a user would: what they notify (and what they must not), radio
// groups, the key filter, the scroll bar that waits for its owner, and the cross-thread
// progress bar.
#include "platform/qt/qt_controls.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "platform/qt/surface_widget.h"

namespace arv {
namespace {

// Shows a real window and records every notification the factory's controls send. The tests act on
// the Qt widgets as a user would, or on the control objects as the program would, and then compare
// notes_ with what should have been reported.
class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest() {
    window_.show();
    // A widget has the keyboard focus only while its window is active, so the tests about keys and
    // focus depend on this wait.
    window_.activateWindow();
    (void)QTest::qWaitForWindowActive(&window_);
  }

  template <class T>
  T* widgetOf(int index = 0) {
    // The index counts the widgets of type T in the order Qt lists the window's children. value()
    // gives null for an index past the end.
    return window_.findChildren<T*>().value(index);
  }

  // Keeps the order of arrival, so tests can compare whole sequences for one control and ignore
  // the others.
  std::vector<Notification> codesFor(int id) const {
    std::vector<Notification> codes;
    for (const auto& n : notes_) {
      if (n.id == id) codes.push_back(n.code);
    }
    return codes;
  }

  // The order of these members matters: the factory comes last, so the window, the list and the
  // hook its callback uses exist before it and are destroyed after it.
  SurfaceWidget window_{560, {220, 220, 220}};
  std::vector<ControlNotification> notes_;
  std::function<void(const ControlNotification&)> onNote_;
  QtControlFactory factory_{window_, [this](const ControlNotification& n) {
                              notes_.push_back(n);
                              // Calling an empty std::function throws, and most tests set no hook.
                              // The note is stored first, so it is kept even when the hook
                              // destroys the control that sent it.
                              if (onNote_) onNote_(n);
                            }};
};

TEST_F(ControlsTest, clickedButtonsNotifyWithTheirIds) {
  auto clear = factory_.createButton(7, "Clear Data", {705, 74, 80, 30}, {});
  auto other = factory_.createButton(8, "Other", {705, 120, 80, 30}, {});
  QTest::mouseClick(widgetOf<QAbstractButton>(0), Qt::LeftButton);
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_EQ(notes_[0].id, 7);
  EXPECT_EQ(notes_[0].code, Notification::Clicked);
  EXPECT_EQ(clear->text(), "Clear Data");
}

TEST_F(ControlsTest, doubleClickOnAReportingButtonIsOneClickThenOneDoubleClick) {
  ButtonStyle style;
  style.reportsDoubleClick = true;
  auto backUp = factory_.createButton(3, "<-BackUp", {710, 71, 70, 20}, style);
  // A real double click: press, release, then the double-click press and its release.
  QTest::mouseClick(widgetOf<QAbstractButton>(), Qt::LeftButton);
  QTest::mouseDClick(widgetOf<QAbstractButton>(), Qt::LeftButton);
  // Comparing the whole list fixes both order and number: a second Clicked for the second press
  // would fail here.
  EXPECT_EQ(codesFor(3), (std::vector{Notification::Clicked, Notification::DoubleClicked}));
}

TEST_F(ControlsTest, checkBoxesToggleWhenClickedAndProgramChecksDoNotNotify) {
  ButtonStyle pushLike{ButtonKind::CheckBox, true};
  ButtonStyle plain{ButtonKind::CheckBox};
  auto pause = factory_.createButton(1, "Pause", {710, 43, 70, 20}, pushLike);
  auto csv = factory_.createButton(2, "Create .csv", {243, 46, 120, 18}, plain);
  // Checked by the program, so no notification may follow. The click below then toggles it back to
  // unchecked, while the other box goes from unchecked to checked.
  pause->setChecked(true);
  EXPECT_TRUE(notes_.empty());
  QTest::mouseClick(widgetOf<QAbstractButton>(0), Qt::LeftButton);
  QTest::mouseClick(widgetOf<QAbstractButton>(1), Qt::LeftButton, {}, QPoint(6, 9));
  EXPECT_FALSE(pause->isChecked());
  EXPECT_TRUE(csv->isChecked());
  EXPECT_EQ(notes_.size(), 2u);
}

TEST_F(ControlsTest, radioButtonsUncheckTheirGroupOnly) {
  ButtonStyle first{ButtonKind::Radio};
  // A button with startsGroup opens a group that the following radio buttons join until the next
  // such button. The four buttons below thus form the pairs 1, 2 and 3, 4.
  first.startsGroup = true;
  ButtonStyle next{ButtonKind::Radio};
  auto orig = factory_.createButton(1, "Orig", {685, 100, 80, 30}, first);
  auto fresh = factory_.createButton(2, "New", {685, 130, 80, 30}, next);
  auto program = factory_.createButton(3, "Program Bank", {120, 170, 130, 20}, first);
  auto read = factory_.createButton(4, "Read Bank", {120, 200, 130, 20}, next);
  orig->setChecked(true);
  program->setChecked(true);
  QTest::mouseClick(widgetOf<QAbstractButton>(1), Qt::LeftButton, {}, QPoint(6, 15));
  EXPECT_FALSE(orig->isChecked());
  EXPECT_TRUE(fresh->isChecked());
  EXPECT_TRUE(program->isChecked());  // another group
  EXPECT_FALSE(read->isChecked());
  // A Qt group that is exclusive refuses to uncheck its checked button, so this asks for more than
  // Qt's own behaviour. It sends no notification either, as the single Clicked below shows.
  fresh->setChecked(false);  // the program may leave a group with none checked
  EXPECT_FALSE(fresh->isChecked());
  EXPECT_EQ(codesFor(2), (std::vector{Notification::Clicked}));
}

TEST_F(ControlsTest, groupBoxCreatedAfterItsButtonsDoesNotCoverThem) {
  ButtonStyle radio{ButtonKind::Radio};
  radio.startsGroup = true;
  auto average = factory_.createButton(1, "Average", {670, 100, 80, 30}, radio);
  // The box spans x 650..769 and y 80..229 and so encloses the button. Qt puts a newer sibling on
  // top of older ones, where it would take the button's clicks.
  auto display = factory_.createGroupBox(2, "Display", {650, 80, 120, 150});
  // The point (676, 115) is (6, 15) inside the button at (670, 100), the same spot that is clicked
  // below.
  QWidget* hit = window_.childAt(676, 115);  // what a click there lands on
  ASSERT_EQ(hit, widgetOf<QAbstractButton>());
  QTest::mouseClick(hit, Qt::LeftButton, {}, QPoint(6, 15));
  EXPECT_TRUE(average->isChecked());
  EXPECT_EQ(codesFor(1), (std::vector{Notification::Clicked}));
  EXPECT_EQ(display->text(), "Display");
}

TEST_F(ControlsTest, keyFilterSeesKeysFirstAndMaySwallowThem) {
  auto button = factory_.createButton(5, "Clear Data", {705, 74, 80, 30}, {});
  std::vector<KeyEvent> seen;
  button->setKeyFilter([&](const KeyEvent& key) {
    seen.push_back(key);
    // Returning true swallows the event. Both fields are tested so that the press and release of
    // the space bar are caught as well as the character it produces.
    return key.key == Key::Space || key.character == ' ';
  });
  QAbstractButton* widget = widgetOf<QAbstractButton>();
  QTest::keyClick(widget, Qt::Key_Space);  // would click the button
  QTest::keyClick(widget, '3');
  EXPECT_TRUE(notes_.empty());
  // Each key click gives three events, press, character and release. Index 4 is therefore the
  // character of the second key.
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].key, Key::Space);
  EXPECT_EQ(seen[4].kind, KeyEventKind::Character);
  EXPECT_EQ(seen[4].character, '3');
}

TEST_F(ControlsTest, unhandledKeysOfAControlDoNotReachTheWindow) {
  int windowKeys = 0;
  // Qt passes a key event that a widget ignores on to its parent. The counter shows whether one
  // gets through to the window.
  window_.setKeyHandler([&](const KeyEvent&) { ++windowKeys; });
  auto button = factory_.createButton(5, "Orig", {685, 100, 80, 30}, {ButtonKind::Radio});
  button->setFocus();
  ASSERT_TRUE(button->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), '2');
  EXPECT_EQ(windowKeys, 0);
}

TEST_F(ControlsTest, editReportsEveryChangeAndTheLossOfFocus) {
  auto volts = factory_.createEdit(1020, "0.000", {20, 20, 60, 20});
  auto other = factory_.createEdit(1013, "", {20, 50, 60, 20});
  EXPECT_TRUE(notes_.empty());  // creating the field is no change
  volts->setMaxLength(5);
  // Unlike checks and selections set by the program, a text set by the program is reported; it is
  // the 1 in the count below.
  volts->setText("2.5");
  volts->setFocus();
  // The first digit typed replaces the selection. Without it "2.5" would leave room for only two
  // more of the five characters.
  volts->selectAll();
  QTest::keyClicks(widgetOf<QLineEdit>(0), "1234567");
  EXPECT_EQ(volts->text(), "12345");
  other->setFocus();
  QTest::qWait(20);  // the focus loss is reported once the focus has moved
  const auto codes = codesFor(1020);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), Notification::TextChanged);
  EXPECT_EQ(codes.back(), Notification::FocusLost);
  // One change from setText and five from typing: the digits 6 and 7 do not fit, change nothing
  // and are not reported.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), Notification::TextChanged), 1 + 5);
}

TEST_F(ControlsTest, dropDownListNotifiesOnlyTheUsersChoice) {
  auto list = factory_.createDropDownList(1009, {20, 20, 200, 120});
  for (const char* entry :
       {"17 Times a Second", "  9 Times a Second", "  6 Times a Second", "  4 Times a Second"}) {
    // Inserting at 0 reverses the order, so the last entry of the loop ends at index 0 and "  6
    // Times a Second" at index 1.
    list->insertItem(0, entry);  // each at the top
  }
  list->setSelection(1);
  EXPECT_TRUE(notes_.empty());
  EXPECT_EQ(list->itemText(0), "  4 Times a Second");
  EXPECT_EQ(list->text(), "  6 Times a Second");
  EXPECT_LT(widgetOf<QComboBox>()->height(), 120);  // the closed field, not the dropped list
  // Moves the choice from index 1 to 2. This is the only step here that may notify.
  QTest::keyClick(widgetOf<QComboBox>(), Qt::Key_Down);
  EXPECT_EQ(list->selection(), 2);
  EXPECT_EQ(codesFor(1009), (std::vector{Notification::SelectionChanged}));
}

TEST_F(ControlsTest, trackbarReportsTheUsersMovesOnly) {
  auto rate = factory_.createTrackbar(1000, {635, 99, 150, 22});
  rate->setRange(0, 100);
  rate->setPageSize(10);
  rate->setTickFrequency(10);
  rate->setPosition(50);
  EXPECT_TRUE(notes_.empty());
  // One page up adds the page size: 50 + 10 = 60.
  QTest::keyClick(widgetOf<QSlider>(), Qt::Key_PageUp);
  EXPECT_EQ(rate->position(), 60);
  EXPECT_EQ(codesFor(1000), (std::vector{Notification::PositionChanged}));
}

TEST_F(ControlsTest, scrollBarPositionRunsToMaximumLessThePage) {
  auto bar = factory_.createScrollBar(9, {774, 104, 18, 443}, Orientation::Vertical, true);
  bar->setRange(0, 99);
  bar->setPage(26);
  // With a range up to 99 and a page of 26 the highest position is 74, where the page shows
  // 74..99. setPosition returns the position really taken, so 500 gives 74 and -3 gives 0.
  EXPECT_EQ(bar->setPosition(500), 99 - 26 + 1);
  EXPECT_EQ(bar->setPosition(-3), 0);
  bar->setRange(0, 10);  // fewer lines than a page
  // The formula would give 10 - 26 + 1 = -15 here; the position stays at the minimum instead.
  EXPECT_EQ(bar->setPosition(5), 0);
  EXPECT_TRUE(notes_.empty());
}

TEST_F(ControlsTest, scrollBarWaitsForItsOwnerToMove) {
  auto bar = factory_.createScrollBar(9, {774, 104, 18, 443}, Orientation::Vertical, true);
  bar->setRange(0, 99);
  bar->setPage(26);
  std::vector<ScrollCode> codes;
  bool follow = false;
  // Plays the owner: the first time it only records the code, and once follow is set it moves the
  // bar itself, for line steps and thumb drags only.
  onNote_ = [&](const ControlNotification& n) {
    codes.push_back(n.scroll);
    if (!follow) return;
    if (n.scroll == ScrollCode::LineDown) bar->setPosition(bar->position() + 1);
    if (n.scroll == ScrollCode::ThumbTrack) bar->setPosition(bar->trackPosition());
  };
  QScrollBar* widget = widgetOf<QScrollBar>();
  widget->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(bar->position(), 0);  // the owner did not move it
  // Qt's own scroll bar would have moved by itself, so the widget's value is checked too: it must
  // agree with the control's position.
  EXPECT_EQ(widget->value(), 0);
  follow = true;
  widget->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  widget->triggerAction(QAbstractSlider::SliderPageStepAdd);
  widget->triggerAction(QAbstractSlider::SliderToMaximum);
  widget->triggerAction(QAbstractSlider::SliderToMinimum);
  // Holding the slider down makes the next move a drag, reported as ThumbTrack. Letting go reports
  // ThumbPosition.
  widget->setSliderDown(true);
  widget->setSliderPosition(40);  // dragging the thumb
  widget->setSliderDown(false);
  EXPECT_EQ(bar->trackPosition(), 40);
  EXPECT_EQ(bar->position(), 40);
  EXPECT_EQ(widget->value(), 40);
  // The first LineDown is from before the owner followed: the request is reported whether or not
  // anybody acts on it.
  EXPECT_EQ(codes, (std::vector{ScrollCode::LineDown, ScrollCode::LineDown, ScrollCode::PageDown,
                                ScrollCode::Bottom, ScrollCode::Top, ScrollCode::ThumbTrack,
                                ScrollCode::ThumbPosition}));
}

TEST_F(ControlsTest, tabControlNotifiesTheUsersTabChange) {
  auto tabs = factory_.createTabControl(1051, {7, 7, 400, 300});
  tabs->addTab("General Setup");
  tabs->addTab("ADC Channels");
  tabs->setCurrent(0);
  EXPECT_TRUE(notes_.empty());
  QTabBar* bar = widgetOf<QTabWidget>()->findChild<QTabBar*>();
  // The click goes to the tab bar inside the tab widget, in the middle of the second tab.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
  EXPECT_EQ(tabs->current(), 1);
  EXPECT_EQ(codesFor(1051), (std::vector{Notification::TabChanged}));
}

TEST_F(ControlsTest, progressBarSteppedFromAnotherThreadWrapsAndShows) {
  auto progress = factory_.createProgressBar(0, {612, 17, 173, 9});
  progress->setRange(0, 10);
  progress->setStep(1);
  std::thread display([&] {
    // Ten steps reach 10, the eleventh wraps round to 1 and the twelfth gives 2.
    for (int i = 0; i < 12; ++i) progress->stepIt();
  });
  display.join();
  // The control knows its position at once. The widget belongs to this thread and follows only
  // when the events below are processed.
  EXPECT_EQ(progress->position(), 2);  // past 10 it starts over from the beginning
  QTest::qWait(20);
  EXPECT_EQ(widgetOf<QProgressBar>()->value(), 2);
}

// Counts the repaints of the widget it watches.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // The base class returns false, so the event still reaches the bar and is painted as usual.
    return QObject::eventFilter(watched, event);
  }
};

// A build moves the bar from its thread far more often than a screen shows frames, and each
// repaint costs more than the step: the bar repaints at most once a frame, the last position
// shown in the end.
TEST_F(ControlsTest, progressBarMovedFromAnotherThreadRepaintsAtMostOnceAFrame) {
  auto progress = factory_.createProgressBar(0, {612, 17, 173, 9});
  progress->setRange(0, 100);  // every step moves the bar by a pixel or more
  QProgressBar* bar = widgetOf<QProgressBar>();
  PaintCounter counter;
  bar->installEventFilter(&counter);
  QElapsedTimer clock;
  clock.start();
  std::atomic<bool> stepped{false};
  std::thread build([&] {
    for (int i = 1; i <= 100; ++i) {
      progress->setPosition(i);
      // On only once the user-interface thread has handled what the step posted.
      QMetaObject::invokeMethod(
          &window_, [] {}, Qt::BlockingQueuedConnection);
    }
    // The flag is set before the wake-up call is posted. In the other order the loop could handle
    // that call, still read false and then wait for an event that never comes.
    stepped.store(true);
    QMetaObject::invokeMethod(
        &window_, [] {}, Qt::QueuedConnection);  // wakes the loop below
  });
  while (!stepped.load()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // Joining before the loop has finished would deadlock, as the thread waits in each step for this
  // one to process its call.
  build.join();
  // Counts 16 ms as one frame. After 80 ms, for example, that is 5 frames and at most 8 repaints
  // are accepted; the 3 extra leave room for those at the start and during the wait below.
  const qint64 frames = clock.elapsed() / 16;
  // The last position may be shown with a delay, so the loop keeps processing events until it
  // arrives.
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == 100; }));
  EXPECT_LE(counter.paints, frames + 3) << "over " << clock.elapsed() << " ms";
  EXPECT_GE(counter.paints, 1);
}

TEST_F(ControlsTest, aControlMayBeDestroyedByItsOwnNotification) {
  auto close = factory_.createButton(1, "Close", {540, 500, 80, 30}, {});
  QAbstractButton* widget = widgetOf<QAbstractButton>();
  // Destroys the control while its widget is still handling the mouse release. The widget must
  // outlive that handler, which is why it is looked for only after the event loop has run.
  onNote_ = [&](const ControlNotification&) { close.reset(); };
  QTest::mouseClick(widget, Qt::LeftButton);
  EXPECT_EQ(close, nullptr);
  QTest::qWait(10);  // the widget goes with the event loop
  EXPECT_TRUE(window_.findChildren<QAbstractButton*>().isEmpty());
}

// Focus moved by the program (as its Tab, Enter and Escape handling does) shows on the control:
// every kind of tab stop looks different with the focus than without it.
TEST_F(ControlsTest, theFocusedControlShowsItsFocus) {
  ButtonStyle pushLike;
  pushLike.kind = ButtonKind::CheckBox;
  pushLike.pushLike = true;
  ButtonStyle check;
  check.kind = ButtonKind::CheckBox;
  ButtonStyle radio;
  radio.kind = ButtonKind::Radio;
  std::vector<std::unique_ptr<Control>> controls;
  controls.push_back(factory_.createButton(1, "Find Mark", {10, 10, 80, 30}, {}));
  controls.push_back(factory_.createButton(2, "::::", {10, 50, 40, 20}, pushLike));
  controls.push_back(factory_.createButton(3, "Create .csv", {10, 80, 120, 18}, check));
  controls.push_back(factory_.createButton(4, "Read Bank", {10, 110, 130, 20}, radio));
  controls.push_back(factory_.createScrollBar(5, {300, 10, 18, 200}, Orientation::Vertical, true));
  auto bystander = factory_.createButton(9, "Other", {400, 10, 80, 30}, {});
  // A point two or more pixels inside each control, used to find its widget through the window
  // whatever Qt class it has.
  const std::map<Control*, QPoint> place = {{controls[0].get(), {12, 12}},
                                            {controls[1].get(), {12, 52}},
                                            {controls[2].get(), {12, 82}},
                                            {controls[3].get(), {12, 112}},
                                            {controls[4].get(), {302, 100}}};
  auto* pressed = static_cast<ButtonControl*>(controls[1].get());
  // The push-like box is tried unchecked and checked, because its focus has to show on the pressed
  // look too.
  for (bool checked : {false, true}) {
    pressed->setChecked(checked);
    for (const std::unique_ptr<Control>& control : controls) {
      // Takes the focus away from the control under test, so that the first picture shows it
      // without.
      bystander->setFocus();
      QApplication::processEvents();
      ASSERT_TRUE(bystander->hasFocus());
      QWidget* target = window_.childAt(place.at(control.get()));
      ASSERT_NE(target, nullptr);
      // Both pictures are of the same widget in the same state, so the focus is the only thing
      // that can make them differ.
      const QImage without = target->grab().toImage();
      control->setFocus();
      QApplication::processEvents();
      ASSERT_TRUE(control->hasFocus());
      const QImage with = target->grab().toImage();
      EXPECT_NE(with, without) << control->text() << (checked ? " checked" : "");
    }
  }
}

TEST_F(ControlsTest, textsAreWindowsAnsi) {
  // The byte B0 is the degree sign in the Windows character set. It becomes U+00B0 in the Qt
  // widget, and text() turns it back into the single byte.
  auto celsius = factory_.createButton(1006,
                                       "\xB0"
                                       "C",
                                       {10, 10, 60, 20}, {ButtonKind::Radio});
  EXPECT_EQ(widgetOf<QAbstractButton>()->text(), QString::fromUtf8("\u00B0C"));
  EXPECT_EQ(celsius->text(),
            "\xB0"
            "C");
}

}  // namespace
}  // namespace arv
