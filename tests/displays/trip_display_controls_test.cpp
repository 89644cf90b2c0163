// The trip display's "Clear Data" button: where and how it is made, its key forwarding, its
// removal, and what a click does.
#include <gtest/gtest.h>

#include "trip_display_fixture.h"

namespace arv::test::trip {
namespace {

// Checks the life of the clear button through a recording factory, then what its notifications do
// to a trip with known totals. The button's key filter must reach the forwarder given to the
// display, and a second creation must not add another button. Only a plain click with the button's
// own id may clear the trip, repaint the window and return the focus.
TEST_F(TripDisplayTest, clearDataButtonIsMadeAtItsPlaceAndRemovedAgain) {
  ButtonFactory factory;
  int forwarded = 0;
  display.setKeyForwarder([&forwarded](const KeyEvent&) {
    ++forwarded;
    return false;
  });
  display.createControls(factory);
  ASSERT_EQ(factory.made.size(), 1u);
  const ButtonFactory::Made& made = factory.made[0];
  EXPECT_EQ(made.id, kClearDataButtonId);
  EXPECT_EQ(made.text, "Clear Data");
  EXPECT_EQ(made.rect.x, 705);
  EXPECT_EQ(made.rect.y, 74);
  EXPECT_EQ(made.rect.width, 80);
  EXPECT_EQ(made.rect.height, 30);
  EXPECT_EQ(made.style.kind, ButtonKind::Push);
  EXPECT_FALSE(made.style.reportsDoubleClick);
  ASSERT_TRUE(made.control->keyFilter());
  made.control->keyFilter()(KeyEvent{KeyEventKind::Character, Key::Other, '2'});
  EXPECT_EQ(forwarded, 1);
  EXPECT_EQ(display.clearButton(), made.control);

  display.createControls(factory);  // already there: not made twice
  EXPECT_EQ(factory.alive, 1);
  display.destroyControls();
  EXPECT_EQ(factory.alive, 0);
  EXPECT_EQ(display.clearButton(), nullptr);
}

TEST_F(TripDisplayTest, clearDataZeroesTheTripRepaintsAndGivesTheFocusBack) {
  // 20020 pulses at 2002 per mile are 10 miles, so the zeros checked below can only come from the
  // click.
  setTotals(20020, 2002, 36864, 100);
  warmUp(frame());
  paint();
  display.onNotification({kClearDataButtonId, Notification::Clicked});
  {
    // The block ends the lock before the display is called again, since a std::mutex must not be
    // locked twice by the same thread.
    std::lock_guard<std::mutex> lock(trip.mutex);
    EXPECT_EQ(trip.totalVss, 0.0);
    EXPECT_EQ(trip.totalPw, 0.0);
    EXPECT_EQ(trip.frameCounter, 0);
    EXPECT_FALSE(trip.warmedUp);
  }
  const std::vector<Rect> invalid = surface.invalidations();
  // Exactly one request is expected, so neither the warm-up nor the first paint may have asked for
  // a repaint.
  ASSERT_EQ(invalid.size(), 1u);
  EXPECT_EQ(invalid[0], (Rect{0, 0, 800, 560}));
  EXPECT_EQ(surface.focusRequests(), 1);
  // The repaint shows the cleared trip.
  paint();
  EXPECT_EQ(cellsOf(canvas(), kDistanceLayout), (std::vector<int>{kBlank, kBlank, 0, kPoint, 0}));
  EXPECT_EQ(cellsOf(canvas(), kFuelLayout), (std::vector<int>{kBlank, kBlank, 0, kPoint, 0, 0}));
}

TEST_F(TripDisplayTest, otherNotificationsLeaveTheTripAlone) {
  setTotals(20020, 2002, 36864, 100);
  // Each call misses by one thing: the first has the wrong id, the second the right id but a
  // double click.
  display.onNotification({kClearDataButtonId + 1, Notification::Clicked});
  display.onNotification({kClearDataButtonId, Notification::DoubleClicked});
  EXPECT_EQ(trip.totalVss, 20020);
  EXPECT_TRUE(surface.invalidations().empty());
  EXPECT_EQ(surface.focusRequests(), 0);
}

}  // namespace
}  // namespace arv::test::trip
