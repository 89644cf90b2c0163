// Painting the trip display for the shell, its live redraw for the frame dispatch, and its
// "Clear Data" button.
#include "displays/trip/trip_display.h"

#include <algorithm>
#include <mutex>

#include "displays/main_gauges/gauge_text.h"
#include "displays/status_panel/panel_colours.h"
#include "displays/status_panel/text_style.h"
#include "displays/trip/trip_layout.h"

namespace arv {
namespace {

void append(std::vector<GlyphDraw>& to, const std::vector<GlyphDraw>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

TripDisplay::TripDisplay(WindowSurface& surface, TripComputer& trip, const Settings& settings,
                         const ChannelState& channels, StatusPanel& panel)
    : surface_(surface), trip_(trip), settings_(settings), channels_(channels), panel_(panel) {}

// Builds the glyph lists under the trip's mutex and leaves the drawing to the caller, so the lock
// is not held while the canvas works. The wideband digits get a list of their own because both
// callers draw them last, after the banner; it stays empty when no wideband channel is preferred.
TripDisplay::NumberDraws TripDisplay::numberDraws(bool force) {
  const bool wideband = widebandShown();
  std::lock_guard<std::mutex> lock(trip_.mutex);
  const TripShown& shown = trip_.shown;
  TripNumberDisplays& displays = trip_.displays;
  NumberDraws draws;
  append(draws.numbers, drawNumber(kInstantLayout, displays.instant, shown.instant, force));
  append(draws.numbers, drawNumber(kAverageLayout, displays.average, shown.average, force));
  append(draws.numbers, drawDistance(displays, shown.distance, force));
  append(draws.numbers, drawNumber(kFuelLayout, displays.fuel, shown.fuel, force));
  append(draws.numbers, drawNumber(kRpmLayout, displays.rpm, shown.rpm, force));
  if (wideband) draws.wideband = drawNumber(kWidebandLayout, displays.wideband, shown.wbAfr, force);
  return draws;
}

void TripDisplay::paint(Canvas& canvas) {
  CanvasAttributesGuard guard(canvas);
  drawTripLabelTexts(canvas, settings_.kphOrMph == 1, widebandShown());
  MapBar bar{};
  bool otherBarDrawn = false;
  {
    std::lock_guard<std::mutex> lock(trip_.mutex);
    // The sensor kind 1 to 3 becomes index 0 to 2: a 2-bar sensor reads entry 1, while a stray 0
    // reads entry 0 and a stray 5 reads entry 2.
    bar = trip_.mapBarRecord[static_cast<size_t>(std::clamp(trip_.mapSensorBars, 1, 3) - 1)];
    otherBarDrawn = trip_.barsDrawn != trip_.mapSensorBars;
  }
  drawMapBarFrame(canvas, bar, otherBarDrawn);

  // Must come before numberDraws, which formats the values held in the trip, and outside the lock
  // above, since the trip functions take that mutex themselves.
  computeTripValues(trip_, settings_.kphOrMph);
  // Opened only after the labels and the bar frame, which use the window's font. drawGlyphs takes
  // the canvas's current font and colours, so this style has to last until the wideband digits are
  // drawn.
  TextStyleScope oem(canvas, FontId::OemFixed, kTextBlack, kPanelGrey, kLeftTop);
  const NumberDraws draws = numberDraws(true);
  drawGlyphs(canvas, draws.numbers);
  // This paint has just framed the current sensor's bar: a changed sensor needs no repaint.
  drawMapBarRows(canvas, drawTripMapBar(trip_));
  // A repaint may have erased the banner, so it is drawn whether or not it changed.
  drawTripBanner(trip_);
  TripBanner banner = TripBanner::None;
  {
    std::lock_guard<std::mutex> lock(trip_.mutex);
    banner = trip_.banner;
  }
  drawTripBannerPicture(canvas, banner, true);
  drawGlyphs(canvas, draws.wideband);
}

void TripDisplay::liveRedraw() {
  bool repaint = false;
  surface_.withCanvas([&](Canvas& canvas) {
    panel_.paintPanelValues(canvas);
    TextStyleScope oem(canvas, FontId::OemFixed, kTextBlack, kPanelGrey, kLeftTop);
    const NumberDraws draws = numberDraws(false);
    drawGlyphs(canvas, draws.numbers);
    const MapBarStroke stroke = drawTripMapBar(trip_);
    repaint = stroke.repaintWindow;
    // When the sensor kind changed, the frame on the screen belongs to another bar, so the rows
    // are left to the full repaint requested below.
    if (!repaint) drawMapBarRows(canvas, stroke);
    const BannerPaint banner = drawTripBanner(trip_);
    drawTripBannerPicture(canvas, banner.show, banner.erase);
    drawGlyphs(canvas, draws.wideband);
  });
  if (repaint) surface_.invalidate(true);
}

void TripDisplay::createControls(ControlFactory& factory) {
  // A repeated call keeps the existing button; after destroyControls a new one is made.
  if (clear_) return;
  ButtonStyle style;
  style.startsGroup = true;
  clear_ = factory.createButton(kClearDataButtonId, kClearDataText, kClearDataButtonRect, style);
  // The forwarder is copied, not moved, so a button created again later receives it too.
  if (clear_ && forwarder_) clear_->setKeyFilter(forwarder_);
}

void TripDisplay::destroyControls() { clear_.reset(); }

void TripDisplay::onNotification(const ControlNotification& notification) {
  if (notification.id != kClearDataButtonId || notification.code != Notification::Clicked) return;
  // Clearing comes first, so that the repaint shows the emptied trip.
  clearTrip(trip_);
  surface_.invalidate(true);
  surface_.takeFocus();
}

}  // namespace arv
