// The VE learn display's controls: where and how they are made, the checked view, key
// forwarding, their removal, and what the view buttons and "Clear Data" do.
#include <gtest/gtest.h>

#include "ve_learn_display_fixture.h"

namespace arv::test::velearn_display {
namespace {

// The factory records each control as it is made, so the table is compared by position and fixes
// the order of creation too: the frame first, then the three radio buttons, then the push button.
// A new group starts at "Orig" and again at "Clear Data", which keeps the push button out of the
// radio buttons' group.
TEST_F(VeLearnDisplayTest, controlsAreMadeAtTheirPlacesWithTheirStyles) {
  struct Expected {
    const char* text;
    ControlRect rect;
    bool groupBox;
    ButtonKind kind;
    bool startsGroup;
  };
  const Expected expected[] = {
      {"Display", {675, 80, 105, 120}, true, ButtonKind::Push, false},
      {"Orig", {685, 100, 80, 30}, false, ButtonKind::Radio, true},
      {"New", {685, 130, 80, 30}, false, ButtonKind::Radio, false},
      {"Corectns", {685, 160, 80, 30}, false, ButtonKind::Radio, false},
      {"Clear Data", {686, 220, 80, 30}, false, ButtonKind::Push, true},
  };
  ButtonFactory factory;
  display.createControls(factory);
  // Fatal on a mismatch, because the loop below indexes both lists with the same i.
  ASSERT_EQ(factory.made.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    const ButtonFactory::Made& m = factory.made[i];
    SCOPED_TRACE(e.text);
    test::expectMadeAs(m, e.text, e.rect, e.groupBox);
    // A group box is checked by text and place only; the kind and group flag in its row are
    // fillers.
    if (e.groupBox) continue;
    EXPECT_EQ(m.style.kind, e.kind);
    EXPECT_EQ(m.style.startsGroup, e.startsGroup);
    EXPECT_EQ(m.style.textLeft, e.kind == ButtonKind::Radio);
    EXPECT_FALSE(m.style.flat);
  }
  // Every control has its own id, so that its notifications can be told apart.
  for (size_t i = 0; i < factory.made.size(); ++i) {
    for (size_t k = i + 1; k < factory.made.size(); ++k) {
      EXPECT_NE(factory.made[i].id, factory.made[k].id);
    }
  }
}

// Each pass sets the view before the controls are made, since the check marks are read right after
// creation. The controls must go at the end of a pass: createControls makes nothing while they
// exist, so the next pass's new factory would stay empty.
TEST_F(VeLearnDisplayTest, radioButtonOfTheCurrentViewIsChecked) {
  for (VeView view : {VeView::Original, VeView::New, VeView::Corrections}) {
    setVeView(ve, view);
    ButtonFactory factory;
    display.createControls(factory);
    EXPECT_EQ(factory.find("Orig")->control->isChecked(), view == VeView::Original);
    EXPECT_EQ(factory.find("New")->control->isChecked(), view == VeView::New);
    EXPECT_EQ(factory.find("Corectns")->control->isChecked(), view == VeView::Corrections);
    EXPECT_FALSE(factory.find("Clear Data")->control->isChecked());
    display.destroyControls();
  }
}

TEST_F(VeLearnDisplayTest, radioButtonsForwardKeysAndControlsGoAway) {
  ButtonFactory factory;
  int forwarded = 0;
  display.setKeyForwarder([&forwarded](const KeyEvent&) {
    ++forwarded;
    return false;
  });
  display.createControls(factory);
  for (const char* text : {"Orig", "New", "Corectns"}) {
    const KeyFilter& filter = factory.find(text)->control->keyFilter();
    ASSERT_TRUE(filter) << text;
    // The filter is called directly, as a control would on a key press; one call for each of the
    // three radio buttons gives the count of 3 below.
    filter(KeyEvent{KeyEventKind::Character, Key::Other, '2'});
  }
  EXPECT_EQ(forwarded, 3);
  EXPECT_FALSE(factory.find("Clear Data")->control->keyFilter());

  display.createControls(factory);  // already there: not made twice
  EXPECT_EQ(factory.alive, 5);
  display.destroyControls();
  EXPECT_EQ(factory.alive, 0);
  for (size_t i = 0; i < kVeControls.size(); ++i) EXPECT_EQ(display.control(i), nullptr);
  display.destroyControls();  // safe when they do not exist
}

// Table bytes show as a share of 256 (128 is 50 %, 64 is 25 %), corrections as the distance from
// 128: (136 - 128) / 128 is 6.25 %, shown as 6. A correction of 0 means none and shows as a dot.
TEST_F(VeLearnDisplayTest, viewButtonsSwitchTheTableAndRepaint) {
  ve.originalVe[1][1] = 128;  // 50 %
  // Clearing copies the original table over the learned one and zeroes the corrections, so it has
  // to come before the learned values are set.
  clearVeLearn(ve);
  ve.learnedVe[1][1] = 64;      // 25 %
  ve.veCorrection[1][1] = 136;  // +6 %
  ve.veCorrection[1][2] = 120;  // -6 %
  struct Case {
    const char* button;
    VeView view;
    int titleX;
    const char* title;
    std::string cells;
  };
  const Case cases[] = {
      {"New", VeView::New, 266, "New Learned BIN Values in Percent ", cell(25) + cell(0)},
      {"Corectns", VeView::Corrections, 271, "    Corrections in Percent        ",
       cell(6) + cell(-6) + "  . "},
      {"Orig", VeView::Original, 271, " Original BIN Values in Percent   ", cell(50) + cell(0)},
  };
  size_t invalidations = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    click(idOf(c.button));
    {
      std::lock_guard<std::mutex> lock(ve.mutex);
      EXPECT_EQ(ve.veView, c.view);
    }
    const std::vector<Rect> invalid = surface.invalidations();
    // The surface keeps its earlier invalidations, so each click must add exactly one to the
    // running count.
    ASSERT_EQ(invalid.size(), ++invalidations);
    EXPECT_EQ(invalid.back(), (Rect{0, 0, 800, 560}));
    paint();
    ASSERT_TRUE(canvas().textAt(c.titleX, 32));
    EXPECT_EQ(canvas().textAt(c.titleX, 32)->text, c.title);
    EXPECT_EQ(rowText(1).substr(0, 7 + c.cells.size()), rowStart(400) + c.cells);
  }
  EXPECT_EQ(surface.focusRequests(), 0);
}

// The view is set to New so that the last paint shows the learned table, where the discarded 25 %
// must have given way to the original 50 %.
TEST_F(VeLearnDisplayTest, clearDataDiscardsTheLearningRepaintsAndGivesTheFocusBack) {
  ve.originalVe[1][1] = 128;
  clearVeLearn(ve);
  setVeView(ve, VeView::New);
  ve.learnedVe[1][1] = 64;
  ve.veCorrection[1][1] = 136;
  ve.learnAverage.at(0, 0) = 140;
  ve.learnCount.at(0, 0) = 3;
  ve.blmWarning = true;
  paint();
  // The warning text has to be there before the click, or its absence afterwards would prove
  // nothing.
  ASSERT_TRUE(canvas().textAt(160, 537));

  click(idOf("Clear Data"));
  {
    std::lock_guard<std::mutex> lock(ve.mutex);
    // The learned cell returns to the original 128, not to 0.
    EXPECT_EQ(ve.learnedVe[1][1], 128u);
    EXPECT_EQ(ve.veCorrection[1][1], 0u);
    EXPECT_EQ(ve.learnAverage.at(0, 0), 0u);
    EXPECT_EQ(ve.learnCount.at(0, 0), 0u);
    EXPECT_FALSE(ve.blmWarning);
    EXPECT_EQ(ve.veView, VeView::New);  // the view stays
  }
  const std::vector<Rect> invalid = surface.invalidations();
  ASSERT_EQ(invalid.size(), 1u);
  EXPECT_EQ(invalid[0], (Rect{0, 0, 800, 560}));
  EXPECT_EQ(surface.focusRequests(), 1);
  paint();
  EXPECT_FALSE(canvas().textAt(160, 537));
  EXPECT_EQ(rowText(1).substr(0, 11), rowStart(400) + cell(50));
}

// Pairs a known button with the wrong notification, then a click with an id that has no action.
// The starting state differs from what either button would leave, so a wrongly handled double
// click would change the view or drop the warning.
TEST_F(VeLearnDisplayTest, otherNotificationsAreIgnored) {
  setVeView(ve, VeView::Corrections);
  ve.blmWarning = true;
  display.onNotification({idOf("Orig"), Notification::DoubleClicked});
  display.onNotification({idOf("Clear Data"), Notification::DoubleClicked});
  display.onNotification({idOf("Display"), Notification::Clicked});
  display.onNotification({0, Notification::Clicked});
  EXPECT_EQ(ve.veView, VeView::Corrections);
  EXPECT_TRUE(ve.blmWarning);
  EXPECT_TRUE(surface.invalidations().empty());
  EXPECT_EQ(surface.focusRequests(), 0);
}

}  // namespace
}  // namespace arv::test::velearn_display
