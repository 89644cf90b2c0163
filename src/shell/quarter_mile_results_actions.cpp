// The 1/4 Mile window's results actions.
#include "shell/quarter_mile_results_actions.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "analysis/quarter_mile_results.h"

namespace arv {

namespace {

void saveWithDialog(AnalysisView& view, Dialogs& dialogs) {
  FileDialogRequest request;
  request.title = kSaveResultsTitle;
  request.filters = {{"Text Files (*.txt)", "*.txt"}, {"CSV Files (*.csv)", "*.csv"}};
  request.proposedName = "quarter-mile.txt";
  request.promptOverwrite = true;
  request.defaultExtension = "txt";
  const std::optional<std::string> path = dialogs.saveFile(request);
  if (!path) return;
  const int error = saveQuarterMileResults(view, *path) ? 0 : errno;
  if (error != 0) {
    dialogs.messageBox("Cannot write " + *path + ": " + std::strerror(error), kSaveResultsTitle,
                       MessageButtons::Ok, MessageIcon::Error);
  }
}

}  // namespace

bool saveQuarterMileResults(AnalysisView& view, const std::string& path) {
  const std::string text = wantsCsv(path)
                               ? quarterMileResultsCsv(view.quarterMile(), view.titleName())
                               : quarterMileResultsText(view.quarterMile(), view.titleName());
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const int error = errno;
  if (std::fclose(file) != 0 || !written) {
    if (!written) errno = error;
    return false;
  }
  return true;
}

void addQuarterMileResultsActions(QWidget& window, AnalysisView& view, Dialogs& dialogs) {
  auto* copy = new QAction(kCopyResultsText, &window);
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WindowShortcut);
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
  window.addAction(copy);
  window.addAction(save);
  window.setContextMenuPolicy(Qt::ActionsContextMenu);
}

}  // namespace arv
