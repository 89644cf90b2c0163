// The 1/4 Mile window's results actions.
#include "shell/quarter_mile_results_actions.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include "analysis/quarter_mile_results.h"

namespace arv {

namespace {

// Offers the latest quarter-mile run as text on the clipboard or as a file, through two actions
// added to the window. Saving asks for a path, and a cancelled dialog ends it without a message.
// The path then goes to saveQuarterMileResults, which builds the whole content before replacing
// the file, and a failure is shown with its reason.
void saveWithDialog(AnalysisView& view, Dialogs& dialogs) {
  FileDialogRequest request;
  request.title = kSaveResultsTitle;
  request.filters = {{"Text Files (*.txt)", "*.txt"}, {"CSV Files (*.csv)", "*.csv"}};
  request.proposedName = "quarter-mile.txt";
  request.promptOverwrite = true;
  request.defaultExtension = "txt";
  const std::optional<std::string> path = dialogs.saveFile(request);
  if (!path) return;
  const ReplaceResult saved = saveQuarterMileResults(view, *path);
  if (!saved.ok()) {
    dialogs.messageBox("Cannot write " + *path + ": " + saved.reason, kSaveResultsTitle,
                       MessageButtons::Ok, MessageIcon::Error);
  }
}

}  // namespace

ReplaceResult saveQuarterMileResults(AnalysisView& view, const std::string& path) {
  // The format follows from the path alone; the filter picked in the dialog is not passed on.
  const std::string text = wantsCsv(path)
                               ? quarterMileResultsCsv(view.quarterMile(), view.titleName())
                               : quarterMileResultsText(view.quarterMile(), view.titleName());
  return replaceFile(path, text);
}

void addQuarterMileResultsActions(QWidget& window, AnalysisView& view, Dialogs& dialogs) {
  auto* copy = new QAction(kCopyResultsText, &window);
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WindowShortcut);
  // The window is the context object, so the connection ends with it.
  QObject::connect(copy, &QAction::triggered, &window, [&view] {
    const std::string text = quarterMileResultsText(view.quarterMile(), view.titleName());
    QGuiApplication::clipboard()->setText(
        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  });
  auto* save = new QAction(kSaveResultsText, &window);
  save->setShortcut(QKeySequence::Save);
  save->setShortcutContext(Qt::WindowShortcut);
  QObject::connect(save, &QAction::triggered, &window,
                   [&view, &dialogs] { saveWithDialog(view, dialogs); });
  // A shortcut works only once its action belongs to a widget, and the context menu lists these
  // same actions.
  window.addAction(copy);
  window.addAction(save);
  window.setContextMenuPolicy(Qt::ActionsContextMenu);
}

}  // namespace arv
