// Building the user devices dialog and its input handling.
#include "shell/qt_user_devices_dialog.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <algorithm>

#include "decoding/adc_channels.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_text.h"
#include "shell/qt_dialog_place.h"

namespace arv {
namespace {

// Builds a form that edits the user device entries of host_.settings in place, one entry at a
// time. The entry shown is current_, a reference to the caller's variable, and itemEntries_
// translates list rows into entry numbers. Typing passes through edited(), which marks the form as
// pending; storing reads all fields back through fields() and updateListItem() clears the mark.
// Number fields are filtered while typing and checked again after they lose the focus. Every way
// out ends in done(), which offers to store pending edits before the settings are saved.
QLineEdit* field(QWidget* parent, const char* name, int limit, int x, int y, int width) {
  QLineEdit* edit = place(new QLineEdit(parent), name, x, y, width, 22);
  edit->setMaxLength(limit);
  return edit;
}

void label(QWidget* parent, const char* text, int x, int y, int width) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setGeometry(x, y, width, 20);
}

QString qText(const std::string& text) { return ansiToQString(text); }
std::string stdText(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

QtUserDevicesDialog::QtUserDevicesDialog(ConfigDialogHost& host, int& current, QWidget* owner)
    : QDialog(owner), host_(host), current_(current) {
  setWindowTitle(QStringLiteral("User Device"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kWidth, kHeight);
  showKeyboardFocus(*this);
  place(new QGroupBox(QStringLiteral("Devices"), this), "devices", 10, 8, 450, 68);
  label(this, "Select Entry to Add/Edit/Delete:", 22, 38, 200);
  list_ = place(new QComboBox(this), "entries", 222, 34, 226, 26);
  place(new QGroupBox(QStringLiteral("Device Parameters"), this), "parameters", 10, 84, 450, 194);
  label(this, "Device Name:", 22, 110, 96);
  name_ = field(this, "name", kDeviceNameLimit, 120, 108, 328);
  label(this, "Unit Name:", 22, 142, 96);
  unit_ = field(this, "unit", kDeviceUnitLimit, 120, 140, 60);
  voltJ_ = field(this, "voltJ", kVoltageFieldLimit, 22, 176, 60);
  rowJ_ = place(new QLabel(this), "rowJ", 88, 178, 166, 20);
  unitJ_ = field(this, "unitJ", kOutputFieldLimit, 258, 176, 96);
  voltK_ = field(this, "voltK", kVoltageFieldLimit, 22, 208, 60);
  rowK_ = place(new QLabel(this), "rowK", 88, 210, 166, 20);
  unitK_ = field(this, "unitK", kOutputFieldLimit, 258, 208, 96);
  label(this, "Places to right of decimal point (in output):", 22, 246, 300);
  places_ = field(this, "places", kPlacesFieldLimit, 330, 244, 30);
  apply_ = place(new QPushButton(QStringLiteral("Apply"), this), "apply", 200, 290, 80, 26);
  delete_ = place(new QPushButton(QStringLiteral("Delete"), this), "delete", 290, 290, 80, 26);
  close_ = place(new QPushButton(QStringLiteral("Close"), this), "close", 380, 290, 80, 26);

  fillList();
  // A start entry out of range is pulled to the nearest valid one: -1 becomes 0, and
  // kUserDeviceCount becomes the last entry. showEntry writes the result back to the caller's
  // variable.
  showEntry(std::clamp(current_, 0, kUserDeviceCount - 1));
  apply_->setEnabled(false);
  pending_ = false;
  modified_ = false;

  // textEdited reports typing only, not setText, so loading an entry or putting back a filtered
  // text neither marks the form as pending nor calls these handlers again.
  connect(name_, &QLineEdit::textEdited, this, [this] { edited(); });
  connect(unit_, &QLineEdit::textEdited, this, [this](const QString& unit) {
    edited();
    showRowLabels(unit);
  });
  for (QLineEdit* number : {voltJ_, unitJ_, voltK_, unitK_}) {
    connect(number, &QLineEdit::textEdited, this, [this, number] { filterField(number, false); });
    // eventFilter casts the watched object to QLineEdit without a test, so it may be installed on
    // line edits only.
    number->installEventFilter(this);
  }
  connect(places_, &QLineEdit::textEdited, this, [this] { filterField(places_, true); });
  places_->installEventFilter(this);
  // activated comes from a choice by the user, not from setCurrentIndex, so showEntry and
  // updateListItem can move the selection without ending up in onEntryChosen.
  connect(list_, &QComboBox::activated, this, [this](int item) { onEntryChosen(item); });
  connect(apply_, &QPushButton::clicked, this, [this] { onApply(); });
  connect(delete_, &QPushButton::clicked, this, [this] { onDelete(); });
  connect(close_, &QPushButton::clicked, this, [this] { reject(); });
}

// Entries without a name get no row, so rows and entry numbers differ. With entries 0 and 2 named
// and 1 empty, itemEntries_ begins 0, 2 and row 1 stands for entry 2. The list and the vector must
// change together.
void QtUserDevicesDialog::fillList() {
  list_->clear();
  itemEntries_.clear();
  for (int n = 0; n < kUserDeviceCount; ++n) {
    const UserDevice& device = host_.settings.userDevices[static_cast<size_t>(n)];
    if (device.name.empty()) continue;
    list_->addItem(qText(device.name));
    itemEntries_.push_back(n);
  }
}

void QtUserDevicesDialog::showRowLabels(const QString& unit) {
  const QString text = qText(voltsRowLabel(unit.toStdString()));
  rowJ_->setText(text);
  rowK_->setText(text);
}

// The entry must lie in 0 to kUserDeviceCount - 1, as it indexes the settings directly. The fields
// are overwritten without a question and pending_ is left alone: callers ask first and clear the
// mark afterwards.
void QtUserDevicesDialog::showEntry(int entry) {
  current_ = entry;
  const auto found = std::find(itemEntries_.begin(), itemEntries_.end(), entry);
  // An entry without a row, being unnamed, is shown with nothing selected in the list.
  list_->setCurrentIndex(
      found == itemEntries_.end() ? -1 : static_cast<int>(found - itemEntries_.begin()));
  const UserDeviceFields f =
      userDeviceFieldsOf(host_.settings.userDevices[static_cast<size_t>(entry)]);
  showRowLabels(qText(f.unit));
  name_->setText(qText(f.name));
  unit_->setText(qText(f.unit));
  voltJ_->setText(qText(f.voltJ));
  unitJ_->setText(qText(f.unitJ));
  voltK_->setText(qText(f.voltK));
  unitK_->setText(qText(f.unitK));
  places_->setText(qText(f.places));
  name_->setFocus(Qt::OtherFocusReason);
  name_->selectAll();
}

UserDeviceFields QtUserDevicesDialog::fields() const {
  return {stdText(name_),  stdText(unit_),  stdText(voltJ_), stdText(unitJ_),
          stdText(voltK_), stdText(unitK_), stdText(places_)};
}

// Writes whatever the fields show now into the given entry, so it must run before showEntry loads
// another one.
void QtUserDevicesDialog::storeShown(int entry) {
  storeUserDeviceFields(fields(), host_.settings.userDevices[static_cast<size_t>(entry)]);
}

// A listed entry only has its row renamed, which keeps the other rows in place; an unlisted one
// needs a rebuild, so that its new name appears in entry order.
void QtUserDevicesDialog::updateListItem() {
  const auto found = std::find(itemEntries_.begin(), itemEntries_.end(), current_);
  const QString name = qText(host_.settings.userDevices[static_cast<size_t>(current_)].name);
  if (found == itemEntries_.end()) {
    fillList();
  } else {
    list_->setItemText(static_cast<int>(found - itemEntries_.begin()), name);
  }
  // Searched again because fillList may have refilled the vector, which makes the earlier iterator
  // invalid. An entry still without a name is not found and gives -1.
  const auto at = std::find(itemEntries_.begin(), itemEntries_.end(), current_);
  list_->setCurrentIndex(at == itemEntries_.end() ? -1
                                                  : static_cast<int>(at - itemEntries_.begin()));
  apply_->setEnabled(false);
  pending_ = false;
  modified_ = true;
}

// Any answer but Yes leaves the stored entry as it was. The mark stays set here, since both
// callers either clear it or close the dialog.
void QtUserDevicesDialog::askToStore(int entry) {
  if (!pending_) return;
  const MessageResult answer = host_.dialogs.messageBox(
      kDeviceSavePromptText, kDeviceSavePromptCaption, MessageButtons::YesNo, MessageIcon::Warning);
  if (answer == MessageResult::Yes) storeShown(entry);
}

void QtUserDevicesDialog::onEntryChosen(int item) {
  if (item < 0 || item >= static_cast<int>(itemEntries_.size())) return;
  // The question comes first, while the fields and current_ still belong to the old entry.
  askToStore(current_);
  showEntry(itemEntries_[static_cast<size_t>(item)]);
  apply_->setEnabled(false);
  pending_ = false;
}

void QtUserDevicesDialog::onApply() {
  storeShown(current_);
  updateListItem();
  list_->setFocus(Qt::OtherFocusReason);
}

// The entry is reset in its slot, so the others keep their numbers. Reloading the fields also
// drops edits not yet applied, without a prompt.
void QtUserDevicesDialog::onDelete() {
  resetUserDevice(host_.settings.userDevices[static_cast<size_t>(current_)]);
  showEntry(current_);
  updateListItem();
}

void QtUserDevicesDialog::edited() {
  apply_->setEnabled(true);
  pending_ = true;
}

// The whole text is filtered after each edit, so pasted text is covered as well as single keys.
// The edit counts as pending even when everything typed is removed again.
void QtUserDevicesDialog::filterField(QLineEdit* field, bool digitsOnly) {
  edited();
  const std::string typed = stdText(field);
  const FilteredField kept = digitsOnly ? filterDigitsField(typed) : filterNumberField(typed);
  if (kept.removed == 0) return;
  // Worked out before setText, which moves the cursor to the end. If "1x2" has the cursor after
  // the x and the x is dropped, 2 - 1 puts it between the digits of "12".
  const int cursor = std::max(field->cursorPosition() - kept.removed, 0);
  field->setText(QString::fromStdString(kept.text));
  field->setCursorPosition(cursor);
  for (int i = 0; i < kept.removed; ++i) {
    if (host_.beep) host_.beep();
  }
}

void QtUserDevicesDialog::leaveField(QLineEdit* field) {
  // The call was queued, so the dialog may have started to close since the focus left.
  if (closing_) return;
  const std::string shown = stdText(field);
  const CheckedField checked = field == places_                       ? checkPlacesField(shown)
                               : (field == voltJ_ || field == voltK_) ? checkVoltageField(shown)
                                                                      : checkOutputField(shown);
  if (!checked.corrected) return;
  if (host_.beep) host_.beep();
  field->setFocus(Qt::OtherFocusReason);
  field->setText(QString::fromStdString(checked.text));
  field->selectAll();
}

bool QtUserDevicesDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !closing_) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Another window taking the focus (the save prompt, another program) is not leaving the
    // field.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      // After the field's own focus-out handling, which would clear the corrected selection.
      auto* field = static_cast<QLineEdit*>(watched);
      // With the dialog as context object, Qt drops the queued call if the dialog is destroyed
      // first.
      QMetaObject::invokeMethod(
          this, [this, field] { leaveField(field); }, Qt::QueuedConnection);
    }
  }
  return QDialog::eventFilter(watched, event);
}

void QtUserDevicesDialog::done(int result) {
  if (!closing_) {
    // Set before the prompt, so that fields losing the focus from here on are not checked, and a
    // second call skips straight to the base class.
    closing_ = true;
    askToStore(current_);
    // Runs after the prompt, so an entry stored by a Yes is already in the settings when the
    // channels are released, set up and saved.
    releaseUserDeviceChannels(host_.settings, host_.devices);
    if (host_.setUpChannels) host_.setUpChannels();
    if (host_.save) host_.save();
    if (modified_ && host_.settingsChanged) host_.settingsChanged();
    if (host_.repaintMain) host_.repaintMain();
  }
  QDialog::done(result);
}

}  // namespace arv
