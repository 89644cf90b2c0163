// The Scales dialog's widgets.
#include "shell/log_graph_scales_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace arv {

namespace {

// The channel's name and unit as the legend writes them (Windows-ANSI).
QString channelText(LogGraphChannel channel, LogGraphUnits units) {
  const char* unit = logGraphChannelUnit(channel, units);
  std::string text = logGraphChannelSpec(channel).name;
  if (*unit != '\0') text += std::string(" ") + unit;
  // Latin-1 decoding turns each byte into one character, so a degree sign held as the single byte
  // 0xB0 survives; decoded as UTF-8, that lone byte would be invalid.
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Entry i of widgets_ belongs to entry i of initial_ and sits on grid line i + 1, below the
// headings. Reading the rows back and finding a bad one both rely on this shared order, so rows
// must not be skipped or reordered here.
LogGraphScalesDialog::LogGraphScalesDialog(QWidget& parent,
                                           const std::vector<LogGraphFixedRange>& ranges,
                                           LogGraphUnits units, Apply apply)
    : QDialog(&parent), initial_(scaleRowsOf(ranges)), apply_(std::move(apply)) {
  setObjectName("LogGraphScales");
  setWindowTitle(kScalesTitle);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel("Channel"), 0, 0);
  grid->addWidget(new QLabel("Fixed"), 0, 1);
  grid->addWidget(new QLabel("Minimum"), 0, 2);
  grid->addWidget(new QLabel("Maximum"), 0, 3);
  for (size_t i = 0; i < initial_.size(); ++i) {
    const ScaleRow& row = initial_[i];
    const QString name = logGraphChannelSpec(row.channel).name;
    // Created without a parent: installing the layouts on the dialog at the end makes it their
    // owner, which is why RowWidgets can hold plain pointers.
    RowWidgets w{new QCheckBox, new QLineEdit(QString::fromStdString(row.low)),
                 new QLineEdit(QString::fromStdString(row.high))};
    w.fixed->setObjectName("fixed-" + name);
    w.fixed->setToolTip("Unticked: Auto, from the values in view");
    w.low->setObjectName("low-" + name);
    w.high->setObjectName("high-" + name);
    w.fixed->setChecked(row.fixed);
    for (QLineEdit* edit : {w.low, w.high}) {
      // The tick was set before toggled is connected, so that signal never reaches the edits and
      // their first state has to be set directly.
      edit->setEnabled(row.fixed);
      edit->setMaximumWidth(90);
      QObject::connect(w.fixed, &QCheckBox::toggled, edit, &QLineEdit::setEnabled);
    }
    const int line = static_cast<int>(i) + 1;
    grid->addWidget(new QLabel(channelText(row.channel, units)), line, 0);
    grid->addWidget(w.fixed, line, 1, Qt::AlignCenter);
    grid->addWidget(w.low, line, 2);
    grid->addWidget(w.high, line, 3);
    widgets_.push_back(w);
  }
  error_ = new QLabel;
  error_->setObjectName("error");
  error_->setStyleSheet("color: #b00000");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply |
                                       QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // OK closes the dialog only after the rows were applied; a bad row keeps it open for
    // correction.
    if (applyRows()) accept();
  });
  QObject::connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
                   [this] { applyRows(); });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(error_);
  layout->addWidget(buttons);
}

std::vector<ScaleRow> LogGraphScalesDialog::rows() const {
  // Copying the initial rows keeps each row's channel, which no widget holds; the tick and both
  // texts are then overwritten with what is on screen now.
  std::vector<ScaleRow> rows = initial_;
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].fixed = widgets_[i].fixed->isChecked();
    rows[i].low = widgets_[i].low->text().toStdString();
    rows[i].high = widgets_[i].high->text().toStdString();
  }
  return rows;
}

bool LogGraphScalesDialog::applyRows() {
  const ScaleRowsCheck check = rangesOfScaleRows(rows());
  // Set before the result is tested, so each attempt replaces the message of the one before, also
  // when it succeeds.
  error_->setText(QString::fromStdString(check.error));
  if (!check.ok()) {
    // The check's row number indexes the rows just passed in, and so widgets_ too; focus goes to
    // the edit at fault, minimum or maximum.
    const RowWidgets& bad = widgets_[static_cast<size_t>(check.row)];
    (check.inMaximum ? bad.high : bad.low)->setFocus();
    return false;
  }
  apply_(check.ranges);
  return true;
}

}  // namespace arv
