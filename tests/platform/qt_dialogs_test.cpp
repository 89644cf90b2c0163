// QtDialogs answered by a scripted user: the message box's contents and result, file dialogs'
// start folder, filters, proposed name and modes, and a call from another thread.
#include "platform/qt/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <thread>

#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace arv {
namespace {

// Runs `answer` on the dialog that opens next, once it is up.
template <class DialogType>
void whenShown(std::function<void(DialogType&)> answer) {
  // The poller must schedule itself again, so it lives behind a shared pointer that its own
  // closure also holds. That cycle keeps it alive between timer shots, after whenShown has
  // returned.
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [answer, poll] {
    // With no modal widget open, or one of another type, the cast gives null and the search goes
    // on.
    if (auto* dialog = qobject_cast<DialogType*>(QApplication::activeModalWidget())) {
      // This runs inside the dialog's own modal loop, so the answer has to close the dialog, or
      // the call that opened it stays blocked.
      answer(*dialog);
      *poll = nullptr;  // breaks the cycle
      // Returning without a new timer makes each whenShown call serve one dialog; a second dialog
      // needs a second call.
      return;
    }
    QTimer::singleShot(5, *poll);
  };
  // Nothing runs until an event loop turns, and the blocking dialog call turns it. whenShown
  // therefore has to come before that call. The timer holds its own copy of the function, so
  // clearing *poll later does not destroy the closure that is running.
  QTimer::singleShot(0, *poll);
}

class DialogsTest : public ::testing::Test {
 protected:
  QWidget owner_;
  // Declared after owner_, whose address it takes, and so destroyed before it.
  QtDialogs dialogs_{&owner_};
};

TEST_F(DialogsTest, messageBoxShowsItsCaptionTextAndIconAndReturnsTheButtonPressed) {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // Capturing locals by reference works because messageBox does not return until the box is
  // closed. The contents are read before the click, which ends the box.
  whenShown<QMessageBox>([&](QMessageBox& box) {
    title = box.windowTitle();
    text = box.text();
    icon = box.icon();
    // No differs from Cancel, the answer of a box closed without a button, so the result has to
    // come from this click.
    box.button(QMessageBox::No)->click();
  });
  const MessageResult result =
      dialogs_.messageBox("BIN File Exists, Overwrite?", "File Exists", MessageButtons::YesNoCancel,
                          MessageIcon::Question);
  EXPECT_EQ(result, MessageResult::No);
  EXPECT_EQ(title, "File Exists");
  EXPECT_EQ(text, "BIN File Exists, Overwrite?");
  EXPECT_EQ(icon, QMessageBox::Question);
}

TEST_F(DialogsTest, aShortBoxIsWideEnoughForItsWholeCaptionInTheTitleBar) {
  int width = 0;
  whenShown<QMessageBox>([&](QMessageBox& box) {
    width = box.width();
    box.button(QMessageBox::Ok)->click();
  });
  dialogs_.messageBox("Not an ARV Flash BIN!", "Incorrect BIN File", MessageButtons::Ok,
                      MessageIcon::None);
  // The caption is measured in the font Qt assigns to title bars, not the box's text font, and
  // kTitleBarRoom is added for what else the bar holds.
  const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
  EXPECT_GE(width, title.horizontalAdvance("Incorrect BIN File") + kTitleBarRoom);
}

TEST_F(DialogsTest, messageBoxTextIsPlainWindowsAnsi) {
  QString text;
  whenShown<QMessageBox>([&](QMessageBox& box) {
    text = box.text();
    // text() returns the string as it was set, tags included, even if the box would render it as
    // rich text. The format therefore needs its own check.
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
    box.button(QMessageBox::Ok)->click();
  });
  // The literal is split after \xB0 because a hex escape takes every hex digit that follows, and
  // the C would become part of it.
  EXPECT_EQ(dialogs_.messageBox("<b>90 \xB0"
                                "C</b>\nDisk Full?",
                                "File Write Error", MessageButtons::Ok, MessageIcon::Information),
            MessageResult::Ok);
  EXPECT_EQ(text, QString::fromUtf8("<b>90 \u00B0C</b>\nDisk Full?"));
}

TEST_F(DialogsTest, messageBoxClosedWithoutAButtonAnswersCancelOrItsOnlyButton) {
  struct Case {
    MessageButtons buttons;
    MessageResult expected;
  };
  // Both sets with a Cancel button answer Cancel when closed; Ok alone has no such button, so
  // closing it counts as Ok.
  for (Case c : {Case{MessageButtons::YesNoCancel, MessageResult::Cancel},
                 Case{MessageButtons::RetryCancel, MessageResult::Cancel},
                 Case{MessageButtons::Ok, MessageResult::Ok}}) {
    whenShown<QMessageBox>([](QMessageBox& box) { box.close(); });
    EXPECT_EQ(dialogs_.messageBox("text", "caption", c.buttons, MessageIcon::Information),
              c.expected);
  }
}

TEST_F(DialogsTest, messageBoxAskedFromAnotherThreadIsShownByTheUserInterfaceThread) {
  whenShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Retry)->click(); });
  // Ok is not among the Retry and Cancel buttons offered, so a result left unset fails the test.
  MessageResult result = MessageResult::Ok;
  // A plain bool is enough: the queued call that sets it runs in the application's thread, the
  // same one that reads it in the loop.
  bool done = false;
  std::thread worker([&] {
    result =
        dialogs_.messageBox("Port lost", "comm", MessageButtons::RetryCancel, MessageIcon::Warning);
    QMetaObject::invokeMethod(
        qApp, [&] { done = true; }, Qt::QueuedConnection);
  });
  while (!done) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  // Joined after the loop, since waiting here earlier would block the very thread that has to show
  // the box. The join also makes the worker's write to result visible below.
  worker.join();
  EXPECT_EQ(result, MessageResult::Retry);
}

TEST_F(DialogsTest, fileDialogStartsInTheHomeFolderWhenTheStartFolderIsMissing) {
  QString directory, title;
  QStringList selected, filters;
  whenShown<QFileDialog>([&](QFileDialog& dialog) {
    directory = dialog.directory().absolutePath();
    title = dialog.windowTitle();
    selected = dialog.selectedFiles();
    filters = dialog.nameFilters();
    // The desktop's own chooser is used where it offers one (none offscreen).
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    dialog.reject();
  });
  FileDialogRequest request{"Select Data Log File to Analyze",
                            {{"DataLogs (*.dat)", "*.dat"}, {"All (*.*)", "*.*"}},
                            "C:\\",
                            "run1.dat",
                            true,
                            false,
                            ""};
  EXPECT_EQ(dialogs_.openFile(request), std::nullopt);
  EXPECT_EQ(directory, QDir::homePath());
  EXPECT_EQ(title, "Select Data Log File to Analyze");
  ASSERT_EQ(selected.size(), 1);
  EXPECT_TRUE(selected.front().endsWith("/run1.dat"));
  // The pattern *.* becomes *, because Qt would otherwise match names with a dot in them and hide
  // the rest.
  EXPECT_EQ(filters, (QStringList{"DataLogs (*.dat)", "All (*)"}));
}

TEST_F(DialogsTest, openDialogReturnsTheChosenFileAndKeepsAnExistingStartFolder) {
  const test::ScratchFolder scratch;
  ASSERT_FALSE(scratch.folder().empty());
  const std::string folder = scratch.folder().substr(0, scratch.folder().size() - 1);
  const QString log = QString::fromStdString(scratch.path("trip.dat"));
  // The file has to exist, because a dialog in ExistingFile mode does not accept a missing name.
  test::writeTextFile(log.toStdString(), "");
  QString directory;
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  whenShown<QFileDialog>([&](QFileDialog& dialog) {
    directory = dialog.directory().absolutePath();
    mode = dialog.fileMode();
    dialog.selectFile(log);
    // accept() is protected in QFileDialog, so it is called by name through the meta-object.
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  const auto chosen = dialogs_.openFile(
      {"Select File to Playback", {{"DataLogs (*.dat)", "*.dat"}}, folder, "", true, false, "dat"});
  EXPECT_EQ(chosen, log.toStdString());
  EXPECT_EQ(directory, QDir(QString::fromStdString(folder)).absolutePath());
  EXPECT_EQ(mode, QFileDialog::ExistingFile);
}

TEST_F(DialogsTest, saveDialogConfirmsOverwritingOnlyWhenAsked) {
  for (bool prompt : {true, false}) {
    // Starts as the opposite of the expected value, so the test fails if the dialog never appears.
    bool confirms = !prompt;
    QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
    whenShown<QFileDialog>([&](QFileDialog& dialog) {
      confirms = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
      accept = dialog.acceptMode();
      dialog.reject();
    });
    dialogs_.saveFile({"Select/Create File to Save ARV BIN to",
                       {{"BIN (*.bin)", "*.bin"}},
                       "",
                       "",
                       false,
                       prompt,
                       "bin"});
    EXPECT_EQ(confirms, prompt);
    EXPECT_EQ(accept, QFileDialog::AcceptSave);
  }
}

// The size, type and date of a file show whole, not cut to "560…KiB" or "31 Dec…:09:55".
TEST_F(DialogsTest, fileDialogColumnsAreWideEnoughForTheirTexts) {
  const test::ScratchFolder scratch;
  // 573440 bytes are 560 KiB, a size text long enough to be cut in a narrow column.
  test::writeTextFile(scratch.path("a-long-saturday-afternoon-run.dat"), std::string(573440, 'x'));
  const std::string folder = scratch.folder().substr(0, scratch.folder().size() - 1);
  std::vector<std::pair<int, int>> widths;  // (column width, what its texts need)
  whenShown<QFileDialog>([&](QFileDialog& dialog) {
    // "treeView" is the object name of the detail list in Qt's own file dialog. If it is not
    // found, widths stays empty and the size check after the dialog fails.
    auto* view = dialog.findChild<QTreeView*>("treeView");
    if (view != nullptr) {
      const QAbstractItemModel* model = view->model();
      // The file model reads the folder in the background, so rows and their size text (column 1)
      // can arrive after the dialog is up.
      const bool listed = QTest::qWaitFor(
          [&] {
            return model->rowCount(view->rootIndex()) > 0 &&
                   !model->index(0, 1, view->rootIndex()).data().toString().isEmpty();
          },
          5000);
      EXPECT_TRUE(listed);
      // Lets queued layout work finish before the columns are measured.
      QApplication::processEvents();
      for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
        int needed = 0;
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
          const QModelIndex index = model->index(row, column, view->rootIndex());
          needed = std::max(needed, view->sizeHintForIndex(index).width());
        }
        widths.emplace_back(view->header()->sectionSize(column), needed);
      }
    }
    // Kept outside the null check, so the dialog closes and openFile returns even when no list was
    // found.
    dialog.reject();
  });
  dialogs_.openFile(
      {"Select Data Log File to Analyze", {{"All (*.*)", "*.*"}}, folder, "", true, false, ""});
  ASSERT_EQ(widths.size(), 4u);
  for (size_t column = 0; column < widths.size(); ++column) {
    EXPECT_GE(widths[column].first, widths[column].second) << "column " << column;
  }
}

TEST_F(DialogsTest, textBoxOffersEarlierAnswersAndShowsAnAmpersandOfItsLabel) {
  QString label;
  QStringList items;
  bool editable = false;
  whenShown<QInputDialog>([&](QInputDialog& box) {
    label = box.labelText();
    items = box.comboBoxItems();
    editable = box.isComboBoxEditable();
    // This text is not one of the offered items, so getting it back shows that free text is
    // accepted. Its ampersands return single; the doubling concerns the label.
    box.setTextValue("RPM > 4000 && PE");
    box.accept();
  });
  TextRequest request{"Find", "Lines where (TPS >= 90 && PE):", "knock", {"knock", "mark"}};
  EXPECT_EQ(dialogs_.askText(request), "RPM > 4000 && PE");
  EXPECT_EQ(label, "Lines where (TPS >= 90 &&&& PE):");  // each '&' doubled: shown, no shortcut
  EXPECT_EQ(items, (QStringList{"knock", "mark"}));
  EXPECT_TRUE(editable);

  // Without earlier answers: a plain field holding the proposed text; cancel answers nothing.
  QString proposed;
  whenShown<QInputDialog>([&](QInputDialog& box) {
    proposed = box.textValue();
    // items still holds the first box's two answers, so it has to be read again for the emptiness
    // check to mean anything.
    items = box.comboBoxItems();
    box.reject();
  });
  EXPECT_EQ(dialogs_.askText({"Other Port", "Port:", "/dev/ttyUSB0", {}}), std::nullopt);
  EXPECT_EQ(proposed, "/dev/ttyUSB0");
  EXPECT_TRUE(items.isEmpty());
}

TEST(QtFileFilterTest, windowsFiltersBecomeQtNameFilters) {
  struct Case {
    const char* description;
    const char* pattern;
    const char* expected;
  };
  // A pattern already present in the description is not appended again, a bare description such as
  // "BIN" gains " (*.bin)", and the semicolon between patterns becomes a space.
  const Case cases[] = {
      {"DataLogs (*.dat)", "*.dat", "DataLogs (*.dat)"},
      {"All (*.*)", "*.*", "All (*)"},
      {"BIN", "*.bin", "BIN (*.bin)"},
      {"Dumps", "*.ARV;*.csv", "Dumps (*.ARV *.csv)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qtFileFilter(c.description, c.pattern), QString(c.expected)) << c.description;
  }
}

}  // namespace
}  // namespace arv
