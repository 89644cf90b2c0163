// QMessageBox, QFileDialog and QInputDialog behind the Dialogs interface.
#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpacerItem>
#include <QThread>
#include <QTreeView>
#include <algorithm>

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_text.h"

namespace arv {
namespace {

constexpr int kFileDialogWidth = 860;
constexpr int kFileDialogHeight = 500;

// Turns requests for message boxes and file dialogs into modal Qt dialogs and translates the
// answers back. Each public call wraps its work in onGuiThread(), which runs it directly on the
// user-interface thread or sends it there and blocks the caller until the user has answered. File
// requests then share runFileDialog(), with a flag for saving, and its filters are built by
// qtFileFilter(). The lambdas capture arguments by reference, which works because the caller's
// frame stays alive while it waits.
template <class Fn>
auto onGuiThread(Fn fn) -> decltype(fn()) {
  // A blocking queued call to the thread it is made from would deadlock, so that case runs the
  // function directly.
  if (QThread::currentThread() == QCoreApplication::instance()->thread()) return fn();
  // The result type must be default-constructible and assignable, since the lambda fills it in
  // from the other thread.
  decltype(fn()) result{};
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { result = fn(); }, Qt::BlockingQueuedConnection);
  return result;
}

QMessageBox::StandardButtons qtButtons(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return QMessageBox::Ok;
    case MessageButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::RetryCancel:
      return QMessageBox::Retry | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon qtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// A box closed without a button answers as its Cancel, else its No, else its OK.
MessageResult resultFor(int button, MessageButtons buttons) {
  switch (button) {
    case QMessageBox::Ok:
      return MessageResult::Ok;
    case QMessageBox::Cancel:
      return MessageResult::Cancel;
    case QMessageBox::Yes:
      return MessageResult::Yes;
    case QMessageBox::No:
      return MessageResult::No;
    case QMessageBox::Retry:
      return MessageResult::Retry;
    default:
      break;
  }
  // Reached when exec() returned none of the buttons above. Every set not named here contains a
  // Cancel button.
  switch (buttons) {
    case MessageButtons::Ok:
      return MessageResult::Ok;
    case MessageButtons::YesNo:
      return MessageResult::No;
    default:
      return MessageResult::Cancel;
  }
}

// A box with a short text and no icon is narrower than a window manager's title bar needs for a
// caption such as "Incorrect BIN File" beside its icon and buttons, which then elides it: a
// spacer across the box's grid keeps it wide enough for the whole caption.
void fitCaption(QMessageBox& box) {
  const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
  const int wanted = metrics.horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

// Where the desktop offers no file chooser of its own, Qt's: its list as wide as the names,
// sizes, types and dates need, and the window large enough to show them.
class FileListFit : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* dialog = qobject_cast<QFileDialog*>(watched)) fit(*dialog);
    }
    return false;
  }

 private:
  static void fit(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>("treeView");
    if (view == nullptr) return;
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    dialog.resize(std::max(dialog.width(), kFileDialogWidth),
                  std::max(dialog.height(), kFileDialogHeight));
  }
};

std::optional<std::string> runFileDialog(QWidget* owner, const FileDialogRequest& request,
                                         bool save) {
  // The desktop's own chooser (its portal or platform theme) when there is one.
  QFileDialog dialog(owner, ansiToQString(request.title));
  FileListFit fit;
  dialog.installEventFilter(&fit);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(!save && request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.promptOverwrite);
  QStringList filters;
  for (const auto& [description, pattern] : request.filters) {
    filters << qtFileFilter(description, pattern);
  }
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  const QString start = pathToQString(request.startFolder);
  dialog.setDirectory(!start.isEmpty() && QDir(start).exists() ? start : QDir::homePath());
  if (!request.proposedName.empty()) dialog.selectFile(pathToQString(request.proposedName));
  if (!request.defaultExtension.empty())
    dialog.setDefaultSuffix(pathToQString(request.defaultExtension));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return qStringToPath(dialog.selectedFiles().front());
}

}  // namespace

QString qtFileFilter(const std::string& description, const std::string& pattern) {
  QString text = ansiToQString(description);
  const QString windowsPattern = ansiToQString(pattern);
  // "DataLogs (*.dat)" already names its pattern; Qt reads the pattern from the parentheses.
  const QString named = " (" + windowsPattern + ")";
  // The pattern is cut from the description here because the return line appends it again;
  // otherwise it would appear twice.
  if (text.endsWith(named)) text.chop(named.size());
  // Patterns are separated by semicolons on input but by spaces in Qt's filters: "Logs" with
  // "*.dat; *.csv" becomes "Logs (*.dat *.csv)".
  QStringList patterns = windowsPattern.split(';', Qt::SkipEmptyParts);
  for (QString& p : patterns) {
    p = p.trimmed();
    // Qt matches "*.*" literally and would hide names without a dot, so it is replaced by "*".
    if (p == "*.*") p = "*";
  }
  return text + " (" + patterns.join(' ') + ")";
}

MessageResult QtDialogs::messageBox(const std::string& text, const std::string& caption,
                                    MessageButtons buttons, MessageIcon icon) {
  return onGuiThread([&] {
    QMessageBox box(qtIcon(icon), ansiToQString(caption), ansiToQString(text), qtButtons(buttons),
                    owner_.data());
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    fitCaption(box);
    showKeyboardFocus(box);
    return resultFor(box.exec(), buttons);
  });
}

std::optional<std::string> QtDialogs::openFile(const FileDialogRequest& request) {
  return onGuiThread([&] { return runFileDialog(owner_.data(), request, false); });
}

std::optional<std::string> QtDialogs::saveFile(const FileDialogRequest& request) {
  return onGuiThread([&] { return runFileDialog(owner_.data(), request, true); });
}

std::optional<std::string> QtDialogs::askText(const TextRequest& request) {
  return onGuiThread([&]() -> std::optional<std::string> {
    bool ok = false;
    QString text;
    // The label is plain text: an '&' in it is shown, not taken as a shortcut mark.
    QString label = ansiToQString(request.label);
    label.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (request.choices.empty()) {
      text = QInputDialog::getText(owner_.data(), ansiToQString(request.title), label,
                                   QLineEdit::Normal, pathToQString(request.proposedText), &ok);
    } else {
      QStringList items;
      for (const std::string& choice : request.choices) items << pathToQString(choice);
      text = QInputDialog::getItem(owner_.data(), ansiToQString(request.title), label, items, 0,
                                   true, &ok);
    }
    if (!ok) return std::nullopt;
    return qStringToPath(text);
  });
}

}  // namespace arv
