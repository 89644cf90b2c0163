// Child controls of a window or dialog: buttons, texts, fields, lists, trackbars, progress and
// scroll bars, tabs. A ControlFactory creates them at pixel positions on its parent; their
// notifications go to the factory's owner with the control's id. Destroying the object removes the
// control. Controls live on the user-interface thread; only ProgressControl may be used from any.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/input.h"

namespace arv {

struct ControlRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// What happened. As with the Windows controls, only the user's actions notify; setting a check,
// a selection or a position from the program does not. The exception is an edit field, which
// reports every change of its text, also one made by setText.
enum class Notification {
  Clicked,           // buttons
  DoubleClicked,     // push buttons created with reportsDoubleClick
  TextChanged,       // edit fields
  FocusLost,         // edit fields
  SelectionChanged,  // drop-down lists
  PositionChanged,   // trackbars
  Scrolled,          // scroll bars, with the scroll code
  TabChanged,        // tab controls
};

enum class ScrollCode {
  None,
  LineUp,
  LineDown,
  PageUp,
  PageDown,
  ThumbTrack,
  ThumbPosition,
  Top,
  Bottom
};

struct ControlNotification {
  int id = 0;
  Notification code = Notification::Clicked;
  ScrollCode scroll = ScrollCode::None;
};

using NotificationHandler = std::function<void(const ControlNotification&)>;

class Control {
 public:
  virtual ~Control() = default;
  virtual int id() const = 0;
  // Texts are Windows-ANSI bytes, as everywhere in the program.
  virtual void setText(std::string_view text) = 0;
  virtual std::string text() const = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool isEnabled() const = 0;
  virtual void setFocus() = 0;
  virtual bool hasFocus() const = 0;
  // Sees the control's key events before the control does (a subclassed window procedure).
  virtual void setKeyFilter(KeyFilter filter) = 0;
};

enum class ButtonKind { Push, CheckBox, Radio };

struct ButtonStyle {
  ButtonKind kind = ButtonKind::Push;
  bool pushLike = false;            // a check box that looks like a push button that stays down
  bool textLeft = false;            // check box or radio button with its text left of the mark
  bool flat = false;                // a push button without a raised border
  bool reportsDoubleClick = false;  // a push button: a double click notifies DoubleClicked
  bool startsGroup = false;         // a radio button that begins a new exclusive group
  bool tabStop = true;
};

// Push buttons, check boxes and radio buttons. Check boxes toggle and radio buttons check
// themselves when clicked; radio buttons in one group uncheck each other.
class ButtonControl : public Control {
 public:
  virtual bool isChecked() const = 0;
  virtual void setChecked(bool checked) = 0;
};

class EditControl : public Control {
 public:
  virtual void setMaxLength(int characters) = 0;
  virtual void selectAll() = 0;
};

class ListControl : public Control {
 public:
  virtual void insertItem(int index, std::string_view text) = 0;  // index -1 appends
  virtual void setItemText(int index, std::string_view text) = 0;
  virtual std::string itemText(int index) const = 0;
  virtual int count() const = 0;
  virtual void clear() = 0;
  virtual void setSelection(int index) = 0;  // -1 selects nothing
  virtual int selection() const = 0;         // -1 for none
};

class TrackbarControl : public Control {
 public:
  virtual void setRange(int minimum, int maximum) = 0;
  virtual void setPageSize(int size) = 0;
  virtual void setTickFrequency(int every) = 0;
  virtual void setPosition(int position) = 0;
  virtual int position() const = 0;
};

// May be stepped from any thread (the display thread steps the playback progress); a change made
// off the user-interface thread is shown once that thread gets to it.
class ProgressControl : public Control {
 public:
  virtual void setRange(int minimum, int maximum) = 0;
  virtual void setStep(int step) = 0;
  virtual void stepIt() = 0;  // advances by the step, wrapping to the minimum past the maximum
  virtual void setPosition(int position) = 0;
  virtual int position() const = 0;
};

// Windows scroll-bar semantics: the range is minimum..maximum, the page is the visible part, and
// the position runs from minimum to maximum - page + 1. A user action does not move the bar by
// itself: it notifies Scrolled with the code, and the owner sets the position it decides on.
class ScrollBarControl : public Control {
 public:
  virtual void setRange(int minimum, int maximum) = 0;
  virtual void setPage(int page) = 0;
  // Clamps to the range and returns the position now held.
  virtual int setPosition(int position) = 0;
  virtual int position() const = 0;
  virtual int minimum() const = 0;
  virtual int maximum() const = 0;
  virtual int page() const = 0;
  // Where the user is dragging the thumb (valid with ThumbTrack and ThumbPosition).
  virtual int trackPosition() const = 0;
};

class TabControl : public Control {
 public:
  virtual void addTab(std::string_view text) = 0;
  virtual void setCurrent(int index) = 0;
  virtual int current() const = 0;
};

enum class Orientation { Horizontal, Vertical };

class ControlFactory {
 public:
  virtual ~ControlFactory() = default;
  virtual std::unique_ptr<ButtonControl> createButton(int id, std::string_view text,
                                                      const ControlRect& rect,
                                                      const ButtonStyle& style) = 0;
  virtual std::unique_ptr<Control> createGroupBox(int id, std::string_view title,
                                                  const ControlRect& rect) = 0;
  virtual std::unique_ptr<Control> createStaticText(int id, std::string_view text,
                                                    const ControlRect& rect) = 0;
  virtual std::unique_ptr<EditControl> createEdit(int id, std::string_view text,
                                                  const ControlRect& rect) = 0;
  // The rectangle's height may include the dropped-down list, as a dialog template gives it; the
  // closed field keeps its natural height.
  virtual std::unique_ptr<ListControl> createDropDownList(int id, const ControlRect& rect) = 0;
  virtual std::unique_ptr<TrackbarControl> createTrackbar(int id, const ControlRect& rect) = 0;
  virtual std::unique_ptr<ProgressControl> createProgressBar(int id, const ControlRect& rect) = 0;
  virtual std::unique_ptr<ScrollBarControl> createScrollBar(int id, const ControlRect& rect,
                                                            Orientation orientation,
                                                            bool tabStop) = 0;
  virtual std::unique_ptr<TabControl> createTabControl(int id, const ControlRect& rect) = 0;
};

}  // namespace arv
