// The user devices dialog on Qt: the entry list, the fields of the entry shown with their
// character filters and checks, "Apply", "Delete" and "Close".
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "config/user_device_rules.h"
#include "shell/config_dialogs.h"

namespace arv {

class QtUserDevicesDialog : public QDialog {
 public:
  static constexpr int kWidth = 470;
  static constexpr int kHeight = 330;

  // CURRENT is the entry shown first and, when the dialog ends, the entry shown last.
  QtUserDevicesDialog(ConfigDialogHost& host, int& current, QWidget* owner);

  int current() const { return current_; }
  bool pendingEdits() const { return pending_; }
  // Leaving a voltage, output or places field: its check, and on a correction the beep, the
  // corrected text selected and the focus back in the field.
  void leaveField(QLineEdit* field);

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillList();
  void showEntry(int entry);
  UserDeviceFields fields() const;
  void storeShown(int entry);
  void updateListItem();
  void askToStore(int entry);
  void onEntryChosen(int item);
  void onApply();
  void onDelete();
  void edited();
  void filterField(QLineEdit* field, bool digitsOnly);
  void showRowLabels(const QString& unit);

  ConfigDialogHost& host_;
  int& current_;
  QComboBox* list_;
  QLineEdit *name_, *unit_, *voltJ_, *unitJ_, *voltK_, *unitK_, *places_;
  QLabel *rowJ_, *rowK_;
  QPushButton *apply_, *delete_, *close_;
  std::vector<int> itemEntries_;  // the entry of each list item
  bool pending_ = false;
  bool modified_ = false;
  bool closing_ = false;
};

}  // namespace arv
