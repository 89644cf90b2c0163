// The preferences dialog on Qt: "General Setup" and "ADC Channels" pages under a tab bar, the
// page in view rebuilt on each tab change, and "OK", "Cancel" and "Apply".
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <array>

#include "config/preferences_rules.h"
#include "shell/config_dialogs.h"

namespace arv {

class QtPreferencesDialog : public QDialog {
 public:
  static constexpr int kWidth = 520;
  static constexpr int kHeight = 500;

  QtPreferencesDialog(ConfigDialogHost& host, QWidget* owner);

  // The page in view: 0 General Setup, 1 ADC Channels.
  int pageIndex() const { return pageIndex_; }
  QWidget* page() const { return page_; }
  QTabBar* tabs() const { return tabs_; }
  QPushButton* applyButton() const { return apply_; }
  bool unitsChanged() const { return unitsChanged_; }

  // Every way of closing runs the closing steps.
  void done(int result) override;

 private:
  struct GeneralControls {
    QSlider* trackbar = nullptr;
    QRadioButton *celsius = nullptr, *fahrenheit = nullptr;
    QLineEdit *minCts = nullptr, *maxCts = nullptr;
    QLabel *minUnit = nullptr, *maxUnit = nullptr;
    QRadioButton *blm = nullptr, *wideband = nullptr;
    QLineEdit* smoothing = nullptr;
    QCheckBox* autoUpdate = nullptr;
    QLineEdit* interval = nullptr;
    QComboBox* updateRate = nullptr;
    QCheckBox *knockAlert = nullptr, *enterPause = nullptr, *saveTrip = nullptr;
    QRadioButton *stick = nullptr, *automatic = nullptr, *kph = nullptr, *mph = nullptr;
    QLineEdit *maxSpeed = nullptr, *maxRpm = nullptr, *redline = nullptr;
  };
  struct AdcControls {
    std::array<QComboBox*, kAdcChannelCount> device{};
    std::array<QComboBox*, kAdcChannelCount> filter{};
    std::array<QPushButton*, kAdcChannelCount> wideband{};
    std::array<QPushButton*, kAdcChannelCount> fuel{};
  };

  void showPage(int index);
  void openGeneralPage();
  void openAdcPage();
  void applyPage();
  void applyGeneralPage();
  void applyAdcPage();
  void onApply();
  void onOk();
  void onTabChanged(int index);
  void enableApply() { apply_->setEnabled(true); }
  void showScale(bool celsius);
  void convertCtsFields(bool toCelsius);
  void onAutoUpdateClicked();
  void onPreferredClicked(std::array<QPushButton*, kAdcChannelCount>& column, int& preferred,
                          int clicked);
  // A radio pair enables "Apply" only when the checked button differs from the stored setting.
  void watchPair(QRadioButton* first, QRadioButton* second, std::function<bool()> stored);

  ConfigDialogHost& host_;
  QTabBar* tabs_;
  QPushButton* ok_;
  QPushButton* cancel_;
  QPushButton* apply_;
  QWidget* page_ = nullptr;
  int pageIndex_ = -1;
  bool unitsChanged_ = false;
  int localScale_ = 1;
  // The last scale switch of each CTS field: its text before and what the switch showed.
  struct ScaleSwitch {
    bool valid = false;
    QString before, shown;
  };
  std::array<ScaleSwitch, 2> ctsSwitches_{};
  int preferredWideband_ = -1;
  int preferredFuel_ = -1;
  bool closing_ = false;
  GeneralControls general_;
  AdcControls adc_;
};

// "Warning!": the AutoUpdate warning; true when its skip box was checked as it ended.
bool runAutoUpdateWarning(QWidget* owner);

}  // namespace arv
