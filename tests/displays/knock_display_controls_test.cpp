// The spark knock display's controls: created where and as they belong, the statistic and set
// chosen by them, "Clear Data", and their removal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "knock_display_fixture.h"
#include "support/fake_controls.h"

namespace arv {
namespace {

using test::Payload;

// Creates the knock display's buttons through a fake factory and drives them by sending
// notifications straight to the display, with no real window. A click is checked by its effect on
// the knock map and by the invalidations the surface recorded; the repaint that follows is called
// by the test itself, and the painted text is then read back. Controls must be created before they
// can be looked up or clicked, and the factory keeps a record of each one made. The display, map,
// state and surface come from the base fixture.
class KnockDisplayControls : public test::KnockDisplayFixture {
 protected:
  // The controls go before the records they write to.
  ~KnockDisplayControls() override { display.destroyControls(); }

  // The control of that text made last (the one standing, once the controls were made again).
  const test::ButtonFactory::Made& byText(const std::string& text) {
    // Static because the function returns a reference, which must stay valid after the call when
    // no control was found. ADD_FAILURE is used since the ASSERT macros need a function returning
    // void.
    static const test::ButtonFactory::Made none{};
    const test::ButtonFactory::Made* made = factory.find(text);
    if (made == nullptr) ADD_FAILURE() << "no control " << text;
    return made != nullptr ? *made : none;
  }
  bool checked(const std::string& text) {
    const test::FakeButton* button = byText(text).control;
    // The null check covers the empty record that byText returns for an unknown text, so a missing
    // control is reported as a failure and does not crash the test.
    return button != nullptr && button->isChecked();
  }
  // Uses the id given at creation, so the display has to map it back to the right button. The fake
  // control itself is not pressed, and its checked state plays no part.
  void click(const std::string& text) {
    display.onNotification({byText(text).id, Notification::Clicked, ScrollCode::None});
  }

  // Belongs to this class and so is destroyed before the base fixture's display, which is why the
  // destructor above has to remove the controls first.
  test::ButtonFactory factory;
};

TEST_F(KnockDisplayControls, eightControlsStandWhereTheyBelongWithTheirKinds) {
  display.createControls(factory);
  struct Expected {
    const char* text;
    ControlRect rect;
    bool box;
    ButtonKind kind;
    bool textLeft;
    bool flat;
    bool startsGroup;
  };
  // Listed in the order of creation, as the loop compares by index. Average starts a group and
  // Clear Data starts the next, so the four radio buttons form one group of their own; the two tab
  // buttons form the last.
  const Expected expected[] = {
      {"Display", {650, 80, 120, 150}, true, ButtonKind::Push, false, false, false},
      {"Average", {670, 100, 80, 30}, false, ButtonKind::Radio, true, false, true},
      {"Peak", {670, 130, 80, 30}, false, ButtonKind::Radio, true, false, false},
      {"Total", {670, 160, 80, 30}, false, ButtonKind::Radio, true, false, false},
      {"Counts", {670, 190, 80, 30}, false, ButtonKind::Radio, true, false, false},
      {"Clear Data", {670, 250, 80, 30}, false, ButtonKind::Push, false, false, true},
      {"Standard", {169, 81, 82, 20}, false, ButtonKind::Push, false, true, true},
      {"Boost", {259, 81, 82, 20}, false, ButtonKind::Push, false, true, false},
  };
  // Must stop the test on a mismatch, because the loop below indexes both lists with the same i.
  ASSERT_EQ(factory.made.size(), std::size(expected));
  std::vector<int> ids;
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    const test::ButtonFactory::Made& c = factory.made[i];
    SCOPED_TRACE(e.text);
    test::expectMadeAs(c, e.text, e.rect, e.box);
    // The box is checked for text and place only; style and id checks are for the seven buttons.
    if (e.box) continue;
    EXPECT_EQ(c.style.kind, e.kind);
    EXPECT_EQ(c.style.textLeft, e.textLeft);
    EXPECT_EQ(c.style.flat, e.flat);
    EXPECT_EQ(c.style.startsGroup, e.startsGroup);
    // Compares with the ids gathered so far, which over the whole loop covers each pair of buttons
    // once. Equal ids would make clicks ambiguous.
    for (int id : ids) EXPECT_NE(c.id, id);
    ids.push_back(c.id);
  }
}

TEST_F(KnockDisplayControls, radioButtonOfTheStatisticShownIsChecked) {
  // Set before the controls exist, so the check mark has to come from the map at creation and not
  // from a click.
  setKnockView(map, KnockView::Total);
  display.createControls(factory);
  for (const char* text : {"Average", "Peak", "Total", "Counts"}) {
    EXPECT_EQ(checked(text), std::string(text) == "Total") << text;
  }
}

TEST_F(KnockDisplayControls, everyButtonPassesKeysToTheForwarder) {
  std::vector<char> forwarded;
  display.setKeyForwarder([&](const KeyEvent& key) {
    forwarded.push_back(key.character);
    return false;
  });
  display.createControls(factory);
  for (const test::ButtonFactory::Made& c : factory.made) {
    const KeyFilter& filter = c.control->keyFilter();
    if (c.groupBox) {
      // The group box gets no filter, which leaves 8 - 1 = 7 buttons and so seven forwarded
      // characters.
      EXPECT_FALSE(filter);
      continue;
    }
    ASSERT_TRUE(filter) << c.text;
    filter({KeyEventKind::Character, Key::Other, '3'});
  }
  EXPECT_EQ(forwarded, std::vector<char>(7, '3'));
}

TEST_F(KnockDisplayControls, statisticButtonsChooseTheStatisticAndRepaintTheWindow) {
  display.createControls(factory);
  struct Case {
    const char* button;
    KnockView view;
  };
  // Average comes last because the map starts out showing it: in this order each click really
  // changes the statistic.
  const Case cases[] = {{"Counts", KnockView::Counts},
                        {"Total", KnockView::Total},
                        {"Peak", KnockView::Peak},
                        {"Average", KnockView::Average}};
  for (const Case& c : cases) {
    const size_t before = surface.invalidations().size();
    click(c.button);
    EXPECT_EQ(map.knockView, c.view) << c.button;
    ASSERT_EQ(surface.invalidations().size(), before + 1);
    // The whole 800 by 560 window is invalidated, not just the grid, since the title at (270, 50)
    // changes with the statistic too.
    EXPECT_EQ(surface.invalidations().back(), (Rect{0, 0, 800, 560}));
    repaint();
    EXPECT_EQ(textAt(270, 50), knockTitle(c.view));
  }
}

TEST_F(KnockDisplayControls, tabButtonsChooseTheSet) {
  display.createControls(factory);
  click("Boost");
  EXPECT_EQ(map.boostView, KnockSet::Boost);
  repaint();
  // The text is cut after the first column heading, which tells the sets apart: the boost grid
  // starts at 100 and the standard grid at 20.
  EXPECT_EQ(gridLine(178, 110).substr(0, 11), "RPM/MAP 100");
  click("Standard");
  EXPECT_EQ(map.boostView, KnockSet::Standard);
  repaint();
  EXPECT_EQ(gridLine(172, 110).substr(0, 10), "RPM/MAP 20");
  // One invalidation for each of the two clicks.
  EXPECT_EQ(surface.invalidations().size(), 2u);
}

// Three near misses: the right button with the wrong notification, a click on the group box, and a
// click with an id that is none of the display's. None may change the statistic or invalidate
// anything.
TEST_F(KnockDisplayControls, onlyClicksOfTheDisplaysOwnButtonsAct) {
  display.createControls(factory);
  display.onNotification({byText("Counts").id, Notification::DoubleClicked});
  display.onNotification({byText("Display").id, Notification::Clicked});
  display.onNotification({901, Notification::Clicked});
  EXPECT_EQ(map.knockView, KnockView::Average);
  EXPECT_TRUE(surface.invalidations().empty());
}

TEST_F(KnockDisplayControls, clearDataEmptiesTheMapAndTheKnockTotalAndFocusesTheWindow) {
  display.createControls(factory);
  Payload p = Payload().rpm(2500).mapByte(208).retard(40);
  // A counter step of 126 gives the two events checked next, so there is something to clear and
  // the zeros afterwards mean something.
  knock(p, 126);
  ASSERT_EQ(state.knockTotal.load(), 2);
  setKnockView(map, KnockView::Counts);
  click("Clear Data");
  EXPECT_EQ(state.knockTotal.load(), 0);
  // Goes through all four statistics of both sets, not just the Counts view on show. The loops
  // start at 1, so row 0 and column 0 are not required to be zero.
  for (const KnockSetGrids* set : {&map.standard, &map.boost}) {
    for (KnockView v : {KnockView::Average, KnockView::Peak, KnockView::Total, KnockView::Counts}) {
      const KnockGrid& g = set->grid(v);
      for (int r = 1; r < g.rows; ++r) {
        for (int c = 1; c < g.columns; ++c) EXPECT_EQ(g.cell[r][c], 0u);
      }
    }
  }
  EXPECT_EQ(surface.invalidations().size(), 1u);
  EXPECT_EQ(surface.focusRequests(), 1);
  repaint();
  // Reads the painted line at y = 13 * 12 + 120 = 276 to show that the cleared values also reach
  // the screen on the next repaint.
  EXPECT_EQ(gridLine(180, 13 * 12 + 120), test::tableRow(2800, 12));
}

TEST_F(KnockDisplayControls, destroyingTheControlsRemovesAllEightAndUncoversTheTabWords) {
  display.createControls(factory);
  repaint();
  // The tab buttons carry the words themselves.
  EXPECT_EQ(textAt(175, 83), "<none>");
  EXPECT_EQ(textAt(277, 83), "<none>");
  display.destroyControls();
  EXPECT_EQ(factory.alive, 0);
  repaint();
  EXPECT_EQ(textAt(175, 83), "Standard");
  EXPECT_EQ(textAt(277, 83), "Boost");
  // Created again, they show the statistic chosen meanwhile.
  setKnockView(map, KnockView::Peak);
  display.createControls(factory);
  // Counts the controls now standing, not those ever made, so 8 also shows that the first set did
  // not linger.
  EXPECT_EQ(factory.alive, 8);
  EXPECT_TRUE(checked("Peak"));
}

}  // namespace
}  // namespace arv
