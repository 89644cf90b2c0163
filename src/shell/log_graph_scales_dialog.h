// The Log Graph's "Scales..." dialog: a row per channel with Auto or a fixed minimum and maximum.
// OK and Apply check the rows and hand the fixed ranges over at once; a bad row is named in the
// dialog, which stays open with nothing applied.
#pragma once

#include <QDialog>
#include <QLabel>
#include <functional>
#include <vector>

#include "displays/log_graph/log_graph_scale_rows.h"

class QCheckBox;
class QLineEdit;

namespace arv {

class LogGraphScalesDialog : public QDialog {
 public:
  using Apply = std::function<void(std::vector<LogGraphFixedRange>)>;
  // units: the units the legend names; apply gets the ranges each time they are applied.
  LogGraphScalesDialog(QWidget& parent, const std::vector<LogGraphFixedRange>& ranges,
                       LogGraphUnits units, Apply apply);

  // Checks the rows and applies them; false (the error shown) when a row is bad.
  bool applyRows();
  QString error() const { return error_->text(); }

 private:
  struct RowWidgets {
    QCheckBox* fixed;
    QLineEdit* low;
    QLineEdit* high;
  };
  std::vector<ScaleRow> rows() const;

  std::vector<ScaleRow> initial_;
  std::vector<RowWidgets> widgets_;
  QLabel* error_;
  Apply apply_;
};

}  // namespace arv
