// The Help and About dialogs: their templates in pixels, the Help page's painting, the menu
// items opening them with ModalOpen set, and the real dialogs opening and closing on the
// offscreen platform.
#include "shell/about_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "desktop_rig.h"
#include "platform/qt/qt_canvas.h"
#include "shell/menu_table.h"
#include "shell/qt_about_dialogs.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::DesktopRig;
using test::pixelAt;
using test::showsText;

// Rectangles are given as left, top, right and bottom, so the Help button at {526, 322, 626, 350}
// is 100 pixels wide and 28 high. The tests further down take their expected geometry from these
// same layouts, so it is here that the layouts are tied to fixed numbers.
TEST(AboutDialogLayouts, templatesInPixelsOfTheSystemFontsDialogUnits) {
  const AboutDialogLayout& help = helpDialogLayout();
  EXPECT_EQ(help.resource, 129);
  EXPECT_STREQ(help.title, "Help");
  EXPECT_EQ(help.clientSize, (Size{640, 364}));
  EXPECT_EQ(help.okButton, (Rect{526, 322, 626, 350}));
  EXPECT_TRUE(help.statics.empty());
  // The list size is asserted rather than expected, because the next lines index the elements and
  // would read past the end of a shorter list.
  ASSERT_EQ(help.paintedTexts.size(), 2u);
  EXPECT_STREQ(help.paintedTexts[0].text, "Hi, welcome to the Vantix Display");
  EXPECT_EQ(help.paintedTexts[0].at, (Point{180, 70}));
  EXPECT_STREQ(help.paintedTexts[1].text, "  This program is for use with the Arvane System.");
  EXPECT_EQ(help.paintedTexts[1].at, (Point{120, 180}));

  const AboutDialogLayout& about = aboutDialogLayout();
  EXPECT_EQ(about.resource, 103);
  EXPECT_STREQ(about.title, "About");
  EXPECT_EQ(about.clientSize, (Size{460, 164}));
  EXPECT_EQ(about.okButton, (Rect{390, 128, 450, 150}));
  ASSERT_EQ(about.statics.size(), 2u);
  EXPECT_STREQ(about.statics[0].text, "Vantix Display");
  EXPECT_EQ(about.statics[0].rect, (Rect{160, 16, 300, 32}));
  EXPECT_EQ(about.statics[0].align, HorizontalAlign::Centre);
  EXPECT_STREQ(about.statics[1].text, "Version 3.0i");
  EXPECT_EQ(about.statics[1].rect, (Rect{160, 38, 300, 54}));
  EXPECT_EQ(about.statics[1].align, HorizontalAlign::Left);
  EXPECT_TRUE(about.paintedTexts.empty());

  for (const AboutDialogLayout* layout : {&help, &about}) {
    EXPECT_EQ(layout->iconAt, (Point{20, 20}));
    EXPECT_EQ(layout->font, FontId::System);
  }
}

// Paints a page off screen at the dialog's client size. White goes down first, so a pixel the page
// leaves alone stays white and can be told from one painted in panel grey.
QImage paintedPage(const AboutDialogLayout& layout) {
  QImage image(layout.clientSize.width, layout.clientSize.height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QtFontSet fonts;
  QtCanvas canvas(image, fonts);
  paintAboutDialogPage(layout, canvas);
  return image;
}

TEST(AboutDialogPages, helpPageIsPanelGreyWithItsTwoLinesInTextBlack) {
  const QImage page = paintedPage(helpDialogLayout());
  EXPECT_TRUE(showsText(page, 180, 70, "Hi, welcome to the Vantix Display", FontId::System,
                        HorizontalAlign::Left));
  EXPECT_TRUE(showsText(page, 120, 180, "  This program is for use with the Arvane System.",
                        FontId::System, HorizontalAlign::Left));
  // The first two points are opposite corners, (639, 363) being the last pixel of a 640 by 364
  // page; the other two lie clear of the text lines that start at y 70 and 180.
  for (Point p : {Point{0, 0}, Point{639, 363}, Point{300, 120}, Point{10, 300}}) {
    EXPECT_EQ(pixelAt(page, p.x, p.y), kPanelGrey) << p.x << "," << p.y;
  }
}

TEST(AboutDialogPages, aboutPagePaintsNothingOfItsOwn) {
  const QImage page = paintedPage(aboutDialogLayout());
  // Every seventh pixel in both directions is looked at, 66 by 24 points of the 460 by 164 page.
  // The assertion ends the test at the first pixel that is not white instead of reporting each
  // one.
  for (int y = 0; y < page.height(); y += 7) {
    for (int x = 0; x < page.width(); x += 7) {
      ASSERT_EQ(page.pixel(x, y), QColor(Qt::white).rgb()) << x << "," << y;
    }
  }
}

// Notes each dialog asked for with the state of ModalOpen while it is up.
class ModalCheckingDialogs : public AboutDialogs {
 public:
  // Keeps a reference to the flag and not its value, so each show call reads what the flag is at
  // that moment. The flag must outlive this object.
  explicit ModalCheckingDialogs(const std::atomic<bool>& modalOpen) : modalOpen_(modalOpen) {}
  void showHelp() override { shown.emplace_back("Help", modalOpen_.load()); }
  void showAbout() override { shown.emplace_back("About", modalOpen_.load()); }

  std::vector<std::pair<std::string, bool>> shown;

 private:
  const std::atomic<bool>& modalOpen_;
};

// One item goes through its menu action and the other through the command dispatch, so both routes
// are covered. The recording dialogs return at once, so the flag must be down again when each call
// comes back, while the recorded value shows that it was up in between.
TEST(AboutDialogMenu, helpMenuItemsOpenTheirDialogWithModalOpenSet) {
  DesktopRig rig;
  rig.shell().switchDisplay(id::kVantix);
  ModalCheckingDialogs dialogs(rig.program().state.modalOpen);
  rig.shell().setAboutDialogs(dialogs);
  rig.window().menu().action(id::kHelp)->trigger();
  EXPECT_FALSE(rig.program().state.modalOpen.load());
  EXPECT_TRUE(rig.shell().dispatchMenuCommand(id::kAbout));
  EXPECT_FALSE(rig.program().state.modalOpen.load());
  using Shown = std::vector<std::pair<std::string, bool>>;
  EXPECT_EQ(dialogs.shown, (Shown{{"Help", true}, {"About", true}}));
  // Opening a dialog is no display switch: the mode chosen before is still in force.
  EXPECT_EQ(rig.program().state.displayMode.load(), DisplayMode::Main);
}

enum class CloseBy { Ok, Escape };

// The layout is held as a function pointer and called inside the loop, so a case names its
// template without copying it.
struct OpenDialogCase {
  int command;
  const AboutDialogLayout& (*layout)();
  CloseBy close;
};

// What the test saw of the dialog while it was up.
struct SeenDialog {
  // Stays false when no modal dialog came up, which the caller asserts before it looks at the
  // labels and the picture.
  bool found = false;
  QString title;
  QSize size;
  bool modalOpen = false;
  QImage image;
  QRect okGeometry;
  std::vector<std::pair<QString, QRect>> labels;
};

// Looks at the modal dialog once the event loop of its exec runs, then closes it. Whatever it
// finds, every dialog is closed, so that a failing test cannot hang in exec.
void inspectAndClose(DesktopRig& rig, CloseBy close, SeenDialog& seen) {
  // The timer has to be set before the dialog is opened, because the call that opens it does not
  // return until the dialog has closed. With no delay it fires once the nested event loop runs.
  // The lambda holds references to the rig and to seen, so both must live until then.
  QTimer::singleShot(0, [&rig, close, &seen] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog != nullptr) {
      seen.found = true;
      seen.title = dialog->windowTitle();
      seen.size = dialog->size();
      seen.modalOpen = rig.program().state.modalOpen.load();
      seen.image = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
      // The labels are kept in the order Qt finds them and later compared with the template's
      // statics by index, so the dialog has to create them in template order.
      for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        seen.labels.emplace_back(label->text(), label->geometry());
      }
      // The button is found by its object name, not by its caption.
      if (auto* ok = dialog->findChild<QPushButton*>("ok")) {
        seen.okGeometry = ok->geometry();
        if (close == CloseBy::Ok) ok->click();
      }
      if (close == CloseBy::Escape) QTest::keyClick(dialog, Qt::Key_Escape);
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      // A dialog that Ok or Escape has already closed is no longer visible and is passed over.
      if (auto* other = qobject_cast<QDialog*>(widget); other != nullptr && other->isVisible()) {
        other->reject();
      }
    }
  });
}

TEST(AboutDialogWindows, menuCommandRunsTheModalDialogUntilOkOrEscape) {
  const OpenDialogCase cases[] = {
      {id::kHelp, helpDialogLayout, CloseBy::Ok},
      {id::kHelp, helpDialogLayout, CloseBy::Escape},
      {id::kAbout, aboutDialogLayout, CloseBy::Ok},
      {id::kAbout, aboutDialogLayout, CloseBy::Escape},
  };
  DesktopRig rig;
  rig.shell().switchDisplay(id::kVantix);
  for (const OpenDialogCase& c : cases) {
    // The two traces put the command and the way of closing into a failure message, since all four
    // cases share the same checks.
    SCOPED_TRACE(c.command);
    SCOPED_TRACE(static_cast<int>(c.close));
    const AboutDialogLayout& layout = c.layout();
    SeenDialog seen;
    inspectAndClose(rig, c.close, seen);
    EXPECT_TRUE(rig.shell().dispatchMenuCommand(c.command));  // returns once the dialog ended
    ASSERT_TRUE(seen.found);
    EXPECT_FALSE(rig.program().state.modalOpen.load());
    EXPECT_TRUE(seen.modalOpen);
    EXPECT_EQ(seen.title.toStdString(), layout.title);
    EXPECT_EQ(seen.size, QSize(layout.clientSize.width, layout.clientSize.height));
    const Rect& ok = layout.okButton;
    // QRect takes a width and a height where the layout has right and bottom edges: for Help, 626
    // - 526 = 100 and 350 - 322 = 28.
    EXPECT_EQ(seen.okGeometry, QRect(ok.left, ok.top, ok.right - ok.left, ok.bottom - ok.top));
    // The count must match exactly, none for Help and two for About, so an icon made as a QLabel
    // would fail here.
    ASSERT_EQ(seen.labels.size(), layout.statics.size());
    for (size_t i = 0; i < layout.statics.size(); ++i) {
      const Rect& r = layout.statics[i].rect;
      EXPECT_EQ(seen.labels[i].first.toStdString(), layout.statics[i].text);
      EXPECT_EQ(seen.labels[i].second, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    }
    // The icon's dark hub sits at its centre, 16 pixels in from the corner at (20, 20).
    EXPECT_EQ(pixelAt(seen.image, 36, 36), (Rgb{20, 20, 20}));
    for (const DialogPaintedText& text : layout.paintedTexts) {
      EXPECT_TRUE(showsText(seen.image, text.at.x, text.at.y, text.text, FontId::System,
                            HorizontalAlign::Left))
          << text.text;
    }
  }
  test::pumpFor(20);
}

TEST(AboutDialogWindows, helpBackgroundIsPanelGreyAroundTheIcon) {
  // The dialog is neither shown nor run here: grab renders a hidden widget as well, so no event
  // loop and no closing is needed.
  QtAboutDialog dialog(helpDialogLayout(), nullptr);
  const QImage image = dialog.grab().toImage();
  EXPECT_EQ(pixelAt(image, 20, 20), kPanelGrey);  // the icon's transparent corner
  EXPECT_EQ(pixelAt(image, 5, 5), kPanelGrey);
  EXPECT_EQ(pixelAt(image, 36, 36), (Rgb{20, 20, 20}));
}

}  // namespace
}  // namespace arv
