// Building the preferences dialog's pages, their reactions, and applying them to the settings.
#include "shell/qt_preferences_dialog.h"

#include <QAbstractItemView>
#include <QGroupBox>

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_text.h"
#include "shell/qt_dialog_place.h"

namespace arv {
namespace {

// Shows the settings on one of two pages and writes the edited controls back to the host's
// settings. Only the page in view exists: a tab change applies it, deletes it and builds the other
// from the settings, so edits travel between pages through the settings and not through the
// widgets. Apply and OK also save, and each way of closing ends in done(), which has the host set
// up its channels and repaint. The flag unitsChanged_ gathers over the dialog's life whether the
// host must be told of changed settings.
constexpr const char* kDegreesC =
    "\xB0"
    "C";
// The literal is in two parts because C and F are hexadecimal digits: written together, the escape
// would take the letter in as a third digit and no longer fit a char.
constexpr const char* kDegreesF =
    "\xB0"
    "F";
constexpr const char* kAutoUpdateWarningText =
    "The AutoUpdate option is ONLY to be used with a real time emulation update utility.  This "
    "is a tool such as the EmUtility from TunerPro.";

QLabel* label(QWidget* page, const char* text, int x, int y, int width = 140) {
  auto* l = new QLabel(ansiToQString(text), page);
  l->setGeometry(x, y, width, 20);
  return l;
}

// Limits only the length; there is no validator, so the text is interpreted when the page is
// applied or the temperature scale is switched.
QLineEdit* field(QWidget* page, const char* name, int x, int y, int width = 50) {
  auto* edit = place(new QLineEdit(page), name, x, y, width, 22);
  edit->setMaxLength(10);
  return edit;
}

// The box is only a frame: the controls inside it are children of the page, in page coordinates.
// Create it before them, because later siblings are stacked on top.
QGroupBox* group(QWidget* page, const char* title, int y, int height) {
  return place(new QGroupBox(QString::fromLatin1(title), page), "", 6, y, 486, height);
}

// The button group is what makes a pair exclusive. All radio buttons share the page as parent, and
// without groups Qt would let only one of them on the whole page be checked.
QRadioButton* radio(QWidget* page, QButtonGroup* pair, const char* text, const char* name, int x,
                    int y) {
  auto* button = place(new QRadioButton(ansiToQString(text), page), name, x, y, 60, 22);
  pair->addButton(button);
  return button;
}

std::string text(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

QtPreferencesDialog::QtPreferencesDialog(ConfigDialogHost& host, QWidget* owner)
    : QDialog(owner), host_(host) {
  setWindowTitle(QStringLiteral("Preferences"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kWidth, kHeight);
  showKeyboardFocus(*this);
  tabs_ = place(new QTabBar(this), "tabs", 8, 8, kWidth - 16, 26);
  tabs_->addTab(QStringLiteral("General Setup"));
  tabs_->addTab(QStringLiteral("ADC Channels"));
  // The button row starts at y 462 (500 - 38), just below the page, which showPage places from y
  // 34 to 454 (34 + 500 - 80).
  ok_ = place(new QPushButton(QStringLiteral("OK"), this), "ok", 256, kHeight - 38, 80, 26);
  cancel_ =
      place(new QPushButton(QStringLiteral("Cancel"), this), "cancel", 340, kHeight - 38, 80, 26);
  apply_ =
      place(new QPushButton(QStringLiteral("Apply"), this), "apply", 424, kHeight - 38, 80, 26);
  ok_->setDefault(true);
  apply_->setEnabled(false);
  connect(ok_, &QPushButton::clicked, this, [this] { onOk(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  connect(apply_, &QPushButton::clicked, this, [this] { onApply(); });
  // onTabChanged applies and deletes the page in view, so the first page is built before that
  // signal is connected.
  showPage(0);
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { onTabChanged(index); });
}

// Builds a page from the current settings. It does not free an earlier page: onTabChanged deletes
// that one first.
void QtPreferencesDialog::showPage(int index) {
  pageIndex_ = index;
  page_ = new QWidget(this);
  page_->setObjectName(index == 0 ? QStringLiteral("generalPage") : QStringLiteral("adcPage"));
  // Below the tabs, as wide as the tab control less its border.
  page_->setGeometry(14, 34, kWidth - 16 - 6, kHeight - 80);
  if (index == 0) {
    openGeneralPage();
  } else {
    openAdcPage();
  }
  // A child widget added to a dialog that is already visible stays hidden until it is shown
  // explicitly.
  page_->show();
  apply_->setEnabled(false);
}

// Creates the controls, fills them, and connects their signals last, so that filling them does not
// enable Apply. New controls should keep that order.
void QtPreferencesDialog::openGeneralPage() {
  QWidget* p = page_;
  const Settings& s = host_.settings;
  const GeneralPage values = generalPageOf(s);
  GeneralControls& g = general_;

  // Two columns of label and control: controls at x 165 on the left, 430 on the right.
  group(p, "Display and Logging", 0, 118);
  label(p, "Playback Rate", 16, 24);
  g.trackbar = place(new QSlider(Qt::Horizontal, p), "trackbar", 165, 20, 200, 28);
  g.trackbar->setRange(0, 100);
  g.trackbar->setTickInterval(10);
  g.trackbar->setTickPosition(QSlider::TicksBelow);
  g.trackbar->setValue(values.trackbar);
  label(p, "Display Update", 16, 56);
  g.updateRate = place(new QComboBox(p), "updateRate", 165, 53, 170, 24);
  // The position in the list is the stored value: applyGeneralPage reads currentIndex() back, so
  // the order of the entries matters.
  for (const char* entry : kDisplayUpdateEntries) g.updateRate->addItem(ansiToQString(entry));
  g.updateRate->setCurrentIndex(values.updateRate);
  label(p, "Knock Alert Sound:", 16, 88);
  g.knockAlert = place(new QCheckBox(QStringLiteral("Enable"), p), "knockAlert", 165, 87, 80, 22);
  label(p, "ENTER to Pause Datalog:", 266, 88, 160);
  g.enterPause = place(new QCheckBox(QStringLiteral("Enable"), p), "enterPause", 430, 87, 66, 22);

  group(p, "VE Learning", 124, 156);
  auto* scale = new QButtonGroup(p);
  label(p, "Temperature:", 16, 148);
  g.celsius = radio(p, scale, kDegreesC, "celsius", 165, 147);
  g.fahrenheit = radio(p, scale, kDegreesF, "fahrenheit", 225, 147);
  auto* input = new QButtonGroup(p);
  label(p, "Learn From:", 290, 148, 90);
  g.blm = radio(p, input, "BLM", "blm", 380, 147);
  g.wideband = radio(p, input, "WB", "wb", 440, 147);
  label(p, "Minimum CTS:", 16, 180);
  g.minCts = field(p, "minCts", 165, 179);
  g.minUnit = place(new QLabel(p), "minUnit", 221, 180, 30, 20);
  label(p, "Maximum CTS:", 16, 212);
  g.maxCts = field(p, "maxCts", 165, 211);
  g.maxUnit = place(new QLabel(p), "maxUnit", 221, 212, 30, 20);
  label(p, "Smoothing Factor:", 290, 180, 130);
  g.smoothing = field(p, "smoothing", 430, 179, 40);
  g.autoUpdate =
      place(new QCheckBox(QStringLiteral("AutoUpdate:"), p), "autoUpdate", 290, 211, 110, 22);
  label(p, "Every. . .", 310, 244, 80);
  g.interval = field(p, "interval", 380, 243, 40);
  label(p, "Minutes", 430, 244, 60);

  group(p, "Gauges and Trip", 288, 124);
  auto* speed = new QButtonGroup(p);
  label(p, "Speedometer Scale:", 16, 312, 145);
  g.kph = radio(p, speed, "KPH", "kph", 165, 311);
  g.mph = radio(p, speed, "MPH", "mph", 225, 311);
  auto* gear = new QButtonGroup(p);
  label(p, "Gear Indicator:", 16, 344);
  g.stick = radio(p, gear, "Stick", "stick", 165, 343);
  g.automatic = radio(p, gear, "Auto", "auto", 225, 343);
  label(p, "Save/Reload Trip Data:", 16, 376, 145);
  g.saveTrip = place(new QCheckBox(QStringLiteral("Enable"), p), "saveTrip", 165, 375, 80, 22);
  label(p, "Max Speedometer:", 290, 312, 135);
  g.maxSpeed = field(p, "maxSpeed", 430, 311);
  label(p, "Max Tachometer:", 290, 344, 135);
  g.maxRpm = field(p, "maxRpm", 430, 343);
  label(p, "Tachometer Redline:", 290, 376, 135);
  g.redline = field(p, "redline", 430, 375);

  // localScale_ is the scale the two CTS fields are showing, which may differ from the stored one
  // until the page is applied. The remembered switches belong to the texts of a former page and
  // are dropped.
  localScale_ = s.temperScale;
  ctsSwitches_ = {};
  (localScale_ == 1 ? g.celsius : g.fahrenheit)->setChecked(true);
  showScale(localScale_ == 1);
  g.minCts->setText(QString::fromStdString(values.minCts));
  g.maxCts->setText(QString::fromStdString(values.maxCts));
  (values.wideband ? g.wideband : g.blm)->setChecked(true);
  g.smoothing->setText(QString::fromStdString(values.smoothing));
  g.autoUpdate->setChecked(values.autoUpdate);
  g.interval->setText(QString::fromStdString(values.autoInterval));
  g.knockAlert->setChecked(values.knockAlert);
  g.enterPause->setChecked(values.enterPause);
  g.saveTrip->setChecked(values.saveTrip);
  (values.automatic ? g.automatic : g.stick)->setChecked(true);
  (values.kph ? g.kph : g.mph)->setChecked(true);
  g.maxSpeed->setText(QString::fromStdString(values.maxSpeed));
  g.maxRpm->setText(QString::fromStdString(values.maxRpm));
  g.redline->setText(QString::fromStdString(values.redline));

  connect(g.celsius, &QRadioButton::clicked, this, [this] { convertCtsFields(true); });
  connect(g.fahrenheit, &QRadioButton::clicked, this, [this] { convertCtsFields(false); });
  // Each condition tells whether the stored setting selects the second button of its pair, so the
  // order of the two buttons matters.
  watchPair(g.blm, g.wideband, [this] { return host_.settings.lrnInp == 1; });
  watchPair(g.mph, g.kph, [this] { return host_.settings.kphOrMph == 1; });
  watchPair(g.stick, g.automatic, [this] { return host_.settings.transType != 0; });
  for (QCheckBox* box : {g.knockAlert, g.enterPause, g.saveTrip}) {
    connect(box, &QCheckBox::clicked, this, [this] { enableApply(); });
  }
  connect(g.autoUpdate, &QCheckBox::clicked, this, [this] { onAutoUpdateClicked(); });
  // textEdited reports the user's typing only; the setText calls in convertCtsFields do not
  // trigger it.
  for (QLineEdit* edit :
       {g.minCts, g.maxCts, g.smoothing, g.interval, g.maxSpeed, g.maxRpm, g.redline}) {
    connect(edit, &QLineEdit::textEdited, this, [this] { enableApply(); });
  }
  connect(g.updateRate, &QComboBox::activated, this, [this] { enableApply(); });
  // Unlike the signals above, valueChanged is also emitted by setValue, so connecting it before
  // the slider is filled could enable Apply at once.
  connect(g.trackbar, &QSlider::valueChanged, this, [this] { enableApply(); });
  g.blm->setFocus(Qt::OtherFocusReason);
}

// The stored setting is read at each click, so the comparison stays right after Apply. With lrnInp
// at 1, clicking BLM leaves the second button unchecked, false against true, and enables Apply.
// Clicking WB again finds them equal and does nothing, but Apply stays enabled.
void QtPreferencesDialog::watchPair(QRadioButton* first, QRadioButton* second,
                                    std::function<bool()> stored) {
  auto check = [this, second, stored] {
    if (second->isChecked() != stored()) enableApply();
  };
  connect(first, &QRadioButton::clicked, this, check);
  connect(second, &QRadioButton::clicked, this, check);
}

void QtPreferencesDialog::showScale(bool celsius) {
  const QString unit = ansiToQString(celsius ? kDegreesC : kDegreesF);
  general_.minUnit->setText(unit);
  general_.maxUnit->setText(unit);
}

// Converts both CTS fields to the scale just chosen. Only the shown texts and localScale_ change
// here; the settings follow when the page is applied.
void QtPreferencesDialog::convertCtsFields(bool toCelsius) {
  GeneralControls& g = general_;
  // A click on the button already checked also emits clicked; without this test the values would
  // be converted a second time.
  if (toCelsius == (localScale_ == 1)) return;
  if (!(toCelsius ? g.celsius : g.fahrenheit)->isChecked()) return;
  localScale_ = toCelsius ? 1 : 0;
  const std::array<QLineEdit*, 2> fields = {g.minCts, g.maxCts};
  for (size_t i = 0; i < fields.size(); ++i) {
    QLineEdit* edit = fields[i];
    ScaleSwitch& last = ctsSwitches_[i];
    // Switched back untouched: the text the user had, not a value rounded there and back.
    if (last.valid && edit->text() == last.shown) {
      // Exchanging the two texts keeps the record ready for the next switch. If a switch turned
      // 175 into 79, switching back shows 175 again and remembers 79 for the way forward.
      std::swap(last.shown, last.before);
      edit->setText(last.shown);
      continue;
    }
    const int32_t value = readUnsignedField(text(edit));
    const int32_t converted =
        toCelsius ? fahrenheitFieldToCelsius(value) : celsiusFieldToFahrenheit(value);
    // The record takes the old text before setText replaces it. A text edited since then no longer
    // equals `shown`, so the next switch converts it afresh.
    last = {true, edit->text(), QString::fromStdString(temperatureFieldText(converted))};
    edit->setText(last.shown);
  }
  showScale(toCelsius);
  enableApply();
}

// The warning appears only when the box is being checked and autoVShow is 1. Choosing to skip it
// sets autoVShow to 0 in the settings at once, not when the page is applied.
void QtPreferencesDialog::onAutoUpdateClicked() {
  if (host_.settings.autoVShow == 1 && general_.autoUpdate->isChecked()) {
    if (runAutoUpdateWarning(this)) host_.settings.autoVShow = 0;
  }
  enableApply();
}

void QtPreferencesDialog::openAdcPage() {
  QWidget* p = page_;
  const Settings& s = host_.settings;
  const DeviceList& devices = host_.devices;
  label(p, "Device:", 44, 6);
  label(p, "Filter:", 282, 6);
  label(p, "Preferred:", 420, 0, 80);
  label(p, "WB", 424, 18, 30);
  label(p, "Fuel", 458, 18, 30);
  // -1 stands for no preferred channel in that column.
  preferredWideband_ = -1;
  preferredFuel_ = -1;
  for (int n = 0; n < kAdcChannelCount; ++n) {
    const auto i = static_cast<size_t>(n);
    const AdcChannelConfig& channel = s.adChannels[i];
    // Rows are 40 pixels apart: AD0 is at y 42, AD3 at 42 + 3 * 40 = 162.
    const int y = 42 + n * 40;
    label(p, ("AD" + std::to_string(n)).c_str(), 8, y + 3, 32);
    const std::string suffix = std::to_string(n);
    QComboBox* device = place(new QComboBox(p), ("device" + suffix).c_str(), 40, y, 232, 26);
    // The longest device names are wider than the list box.
    device->view()->setMinimumWidth(280);
    // Items are added in the order of the device list, because applyAdcPage uses the chosen
    // position as an index into its entries.
    for (int e = 0; e < devices.count; ++e) {
      device->addItem(ansiToQString(devices.entries[static_cast<size_t>(e)].name));
    }
    device->setCurrentIndex(findDeviceEntry(devices, channel.type, channel.index, channel.insta));
    QComboBox* filter = place(new QComboBox(p), ("filter" + suffix).c_str(), 278, y, 136, 26);
    for (int e = 0; e < kFilterEntryCount; ++e) {
      filter->addItem(ansiToQString(filterEntryText(e)));
    }
    filter->setCurrentIndex(filterEntryOf(channel.filter));
    auto* wb =
        place(new QPushButton(QStringLiteral("::::"), p), ("wb" + suffix).c_str(), 420, y, 30, 26);
    auto* fuel = place(new QPushButton(QStringLiteral("::::"), p), ("fuel" + suffix).c_str(), 456,
                       y, 30, 26);
    for (QPushButton* button : {wb, fuel}) {
      button->setCheckable(true);
      applyPushLikeLook(*button);
    }
    if (channel.wbPref == 1) {
      wb->setChecked(true);
      preferredWideband_ = n;
    }
    if (channel.fpPref == 1) {
      fuel->setChecked(true);
      preferredFuel_ = n;
    }
    adc_.device[i] = device;
    adc_.filter[i] = filter;
    adc_.wideband[i] = wb;
    adc_.fuel[i] = fuel;
    // activated is emitted even when the user picks the same item again, so unitsChanged_ means
    // touched rather than different.
    auto changed = [this] {
      unitsChanged_ = true;
      enableApply();
    };
    connect(device, &QComboBox::activated, this, changed);
    connect(filter, &QComboBox::activated, this, changed);
    // The row number is captured by value, since the loop variable is gone by the time of the
    // click; the column and the preferred index are members and are read then.
    connect(wb, &QPushButton::clicked, this,
            [this, n] { onPreferredClicked(adc_.wideband, preferredWideband_, n); });
    connect(fuel, &QPushButton::clicked, this,
            [this, n] { onPreferredClicked(adc_.fuel, preferredFuel_, n); });
  }
  adc_.device[0]->setFocus(Qt::OtherFocusReason);
}

// Clicking a row takes the preference from the row that held it: with 2 preferred and 5 clicked,
// button 2 is unchecked first. An exclusive button group would not do, since a click on the
// preferred row must be able to uncheck it. setChecked does not emit clicked, so this does not
// call itself.
void QtPreferencesDialog::onPreferredClicked(std::array<QPushButton*, kAdcChannelCount>& column,
                                             int& preferred, int clicked) {
  if (preferred >= 0 && preferred != clicked) {
    column[static_cast<size_t>(preferred)]->setChecked(false);
  }
  preferred =
      preferredAfterClick(preferred, clicked, column[static_cast<size_t>(clicked)]->isChecked());
  unitsChanged_ = true;
  enableApply();
}

// Applying the page in view is enough, because the other one was applied when the user left it.
void QtPreferencesDialog::applyPage() {
  if (pageIndex_ == 0) {
    applyGeneralPage();
  } else {
    applyAdcPage();
  }
}

void QtPreferencesDialog::applyGeneralPage() {
  const GeneralControls& g = general_;
  GeneralPage values;
  values.trackbar = g.trackbar->value();
  values.celsius = g.celsius->isChecked();
  values.minCts = text(g.minCts);
  values.maxCts = text(g.maxCts);
  values.wideband = g.wideband->isChecked();
  values.smoothing = text(g.smoothing);
  values.autoUpdate = g.autoUpdate->isChecked();
  values.autoInterval = text(g.interval);
  values.updateRate = g.updateRate->currentIndex();
  values.knockAlert = g.knockAlert->isChecked();
  values.enterPause = g.enterPause->isChecked();
  values.saveTrip = g.saveTrip->isChecked();
  values.automatic = g.automatic->isChecked();
  values.kph = g.kph->isChecked();
  values.maxSpeed = text(g.maxSpeed);
  values.maxRpm = text(g.maxRpm);
  values.redline = text(g.redline);
  // The arv:: qualifier is needed: the member function of the same name hides the free one. The
  // flag is only ever raised, so a later apply without changes does not lose an earlier one.
  if (arv::applyGeneralPage(values, host_.settings)) unitsChanged_ = true;
}

void QtPreferencesDialog::applyAdcPage() {
  for (int n = 0; n < kAdcChannelCount; ++n) {
    const auto i = static_cast<size_t>(n);
    // currentIndex() is -1 when nothing is selected. It becomes entry 0, as -1 cast to size_t
    // would index far outside the list.
    const int chosen = std::max(adc_.device[i]->currentIndex(), 0);
    const DeviceEntry& entry = host_.devices.entries[static_cast<size_t>(chosen)];
    AdcRow row;
    row.type = entry.type;
    row.index = entry.index;
    row.code = entry.code;
    row.name = entry.name;
    row.filterText = adc_.filter[i]->currentText().toStdString();
    row.wideband = adc_.wideband[i]->isChecked();
    row.fuel = adc_.fuel[i]->isChecked();
    applyAdcRow(row, host_.settings.adChannels[i]);
  }
}

// The order matters: applyPage reads the old controls and still relies on the old pageIndex_, so
// it comes first. The control pointers are then cleared because deleting the page destroys the
// widgets they point to. Deleting it directly is possible here since the signal comes from the tab
// bar, not from a child of the page.
void QtPreferencesDialog::onTabChanged(int index) {
  applyPage();
  general_ = {};
  adc_ = {};
  delete page_;
  page_ = nullptr;
  showPage(index);
}

void QtPreferencesDialog::onApply() {
  apply_->setEnabled(false);
  applyPage();
  // The settings must hold the page's values before these hooks run. Each hook is optional, and an
  // empty one is skipped.
  if (host_.save) host_.save();
  if (host_.setUpChannels) host_.setUpChannels();
  if (host_.repaintMain) host_.repaintMain();
}

// The channels are not set up here, because accept() leads to done(), which does that.
void QtPreferencesDialog::onOk() {
  applyPage();
  if (host_.save) host_.save();
  accept();
}

// accept(), reject() and the close box all arrive here. The steps run on Cancel too, since a tab
// change or Apply may already have altered the settings.
void QtPreferencesDialog::done(int result) {
  if (!closing_) {
    // Set before the hooks are called, so that a second call of done(), even from within a hook,
    // does not repeat them.
    closing_ = true;
    if (host_.setUpChannels) host_.setUpChannels();
    if (unitsChanged_ && host_.settingsChanged) host_.settingsChanged();
    if (host_.repaintMain) host_.repaintMain();
  }
  QDialog::done(result);
}

// Blocks until the warning is closed. The box still exists after exec(), so its state counts
// whether the user pressed OK or closed the window another way.
bool runAutoUpdateWarning(QWidget* owner) {
  QDialog warning(owner);
  warning.setObjectName(QStringLiteral("autoUpdateWarning"));
  warning.setWindowTitle(QStringLiteral("Warning!"));
  warning.setFixedSize(360, 170);
  showKeyboardFocus(warning);
  auto* text = new QLabel(QString::fromLatin1(kAutoUpdateWarningText), &warning);
  text->setWordWrap(true);
  text->setGeometry(16, 14, 328, 64);
  auto* skip = place(new QCheckBox(QStringLiteral("Check box to skip this warning"), &warning),
                     "skipWarning", 16, 90, 328, 22);
  auto* ok = place(new QPushButton(QStringLiteral("OK"), &warning), "ok", 140, 128, 80, 26);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &warning, &QDialog::accept);
  warning.exec();
  return skip->isChecked();
}

}  // namespace arv
