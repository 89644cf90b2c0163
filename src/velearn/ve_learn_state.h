// The VE learning state: the VE grids of the calibration's table, the fine sample grids the
// frames fill, the weighting kernels and the learn run, shared by the display and UI threads.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "config/settings.h"
#include "velearn/ve_smoothing.h"

namespace arv {

// Row 0, columns 1..14: the MAP axis; column 0, rows 1..35: the RPM axis; cell [i][j] the value
// at RPM breakpoint i and MAP breakpoint j.
using VeGrid = VeGridCells;

constexpr int kVeMapColumns = 14;
constexpr int kVeRowsStandard = 32;
constexpr int kVeRowsExtended = 35;
constexpr int kVeTopRpmRow = 32;  // 6375 RPM, or 6500 RPM with the extended table
constexpr int kVeTopRpmStandard = 6375;
constexpr int kVeTopRpmExtended = 6500;

// kPa.
inline constexpr std::array<int, kVeMapColumns> kMapAxis = {20, 25, 30, 35, 40, 45, 50,
                                                            55, 60, 65, 70, 80, 90, 100};
// RPM of rows 1..35 as the standard table has them.
inline constexpr std::array<int, kVeRowsExtended> kRpmAxis = {
    400,  500,  600,  700,  800,  900,  1000, 1100, 1200, 1300, 1400, 1500,
    1600, 1700, 1800, 1900, 2000, 2200, 2400, 2600, 2800, 3000, 3200, 3400,
    3600, 4000, 4400, 4800, 5200, 5600, 6000, 6375, 7000, 7500, 8000};

// Fine grids: 1 kPa per column from 20 kPa, 25 RPM per row from 400 RPM (31.25 RPM per row from
// 6000 RPM, row 224, with the extended table).
constexpr int kFineRows = 288;
constexpr int kFineColumns = 81;
constexpr int kFineExtendedFirstRow = 224;

struct FineGrid {
  std::vector<uint32_t> cells =
      std::vector<uint32_t>(static_cast<size_t>(kFineRows * kFineColumns), 0);
  uint32_t& at(int row, int column) { return cells[row * kFineColumns + column]; }
  uint32_t at(int row, int column) const { return cells[row * kFineColumns + column]; }
};

// The weights given to the fine cells around a breakpoint.
struct LearnKernel {
  static constexpr int kNearRows = 9;
  static constexpr int kWideRows = 17;
  static constexpr int kColumns = 9;
  std::array<std::array<int, kColumns>, kNearRows> nearWeights;
  std::array<std::array<int, kColumns>, kWideRows> wideWeights;
};

constexpr LearnKernel makeLearnKernel() {
  LearnKernel k{};
  auto distance = [](int a, int centre) { return a > centre ? a - centre : centre - a; };
  auto larger = [](int a, int b) { return a > b ? a : b; };
  for (int a = 0; a < LearnKernel::kNearRows; ++a) {
    for (int b = 0; b < LearnKernel::kColumns; ++b) {
      k.nearWeights[a][b] = 5 - larger(distance(a, 4), distance(b, 4));
    }
  }
  // Each ring of the wide kernel is two rows deep.
  for (int a = 0; a < LearnKernel::kWideRows; ++a) {
    for (int b = 0; b < LearnKernel::kColumns; ++b) {
      k.wideWeights[a][b] = 5 - larger((distance(a, 8) + 1) / 2, distance(b, 4));
    }
  }
  return k;
}

inline constexpr LearnKernel kLearnKernel = makeLearnKernel();

// By LearnInput: BLM input corrects two thirds of the error per pass, WB input all of it.
inline constexpr std::array<double, 2> kLearnGain = {0.66667, 1.0};

enum class LearnInput : int { Blm = 0, Wideband = 1 };
enum class VeView : int { Original = 0, New = 1, Corrections = 2 };

constexpr uint32_t kNoCorrection = 128;  // corrections are in 1/128
constexpr uint32_t kCorrectionMin = 112;
constexpr uint32_t kCorrectionMax = 144;
constexpr uint32_t kLearnedVeMax = 255;
constexpr int kMinWeightedCount = 15;
constexpr int kRecomputeInterval = 17;  // frames between rebuilds while the display is not drawn
constexpr int kSampleHoldoffFrames = 34;

struct VeBreakpoint {
  int row = 0;     // 1..35
  int column = 0;  // 1..14
};

// The last rebuild's note of a learned VE above 255; empty text when there was none.
struct OverflowNote {
  std::string text;
  std::string rpmLine;
  std::string mapLine;
};

// The whole learning state. The display thread updates it per frame; the UI thread paints,
// clears and starts, stops or saves the learn run. Every function of the VE learning takes
// `mutex`; read the fields directly only where no other thread runs.
struct VeLearnState {
  // settings must outlive the state; [LRNINP], [LRNLWR], [LRNUPR], [TEMPERSCALE], [SMOOTHFAC]
  // and the frame-skip count are read from it as they stand at each use.
  explicit VeLearnState(const Settings& settings);
  VeLearnState(const VeLearnState&) = delete;
  VeLearnState& operator=(const VeLearnState&) = delete;

  mutable std::mutex mutex;
  const Settings& settings;

  VeGrid originalVe{};    // VE of the source image, 256 = 100 %
  VeGrid learnedVe{};     // VE with the learned correction applied, 0..255
  VeGrid veCorrection{};  // 1/128 units, 112..144 where learned, 0 without enough data
  FineGrid learnAverage;  // running average of samples in BLM units; 0: no sample yet
  FineGrid learnCount;
  bool extendedRpmTable = false;  // the image carries the 35-row table

  // VeLearnRunning: read without the mutex by the status panel and the shutdown.
  std::atomic<bool> veLearnRunning{false};
  int sampleHoldoff = 0;
  int previousMap = 0;
  int previousTps = 0;

  // The latest frame, for the highlight and the display's values.
  int fineRow = 0;
  int fineColumn = 0;
  VeBreakpoint nearest;
  bool sampleAccepted = false;
  int roundedMap = 0;
  int engineSpeed = 0;
  bool engineRunning = false;

  bool blmWarning = false;  // cleared only by clearVeLearn
  OverflowNote overflowNote;
  VeView veView = VeView::Original;  // survives leaving the display
  int redrawCounter = 0;
  int recomputeCounter = 0;

  // The learn run: set when it starts, used by every write.
  std::string sourcePath;  // [LEARNVE]
  std::string newPath;     // [NEWVE]
  int sourceRevision = 0;
  // SecondTicks of the next automatic save.
  std::atomic<uint32_t> nextAutoSave{0};
  // Serialises the image writes of the stop (UI thread) and the automatic save (display
  // thread). Taken before `mutex`; never held while a message box is up.
  std::mutex imageMutex;
};

// Rows of the table in use: 35 with the extended RPM table, else 32.
int veTableRows(const VeLearnState& state);

// Discards every learned sample: LearnedVe back to OriginalVe, corrections and fine grids to 0,
// the BLM warning off.
void clearVeLearn(VeLearnState& state);

// The kernel-weighted fine-grid average around the breakpoint (rpm, map), or 0 when fewer than
// 15 weighted samples fall in its window.
uint32_t gatherCellCorrection(const VeLearnState& state, int rpm, int map);

// Rebuilds VeCorrection and LearnedVe from the fine grids and OriginalVe at every breakpoint
// with enough data, and the overflow note.
void recomputeVeCorrections(VeLearnState& state);

// The breakpoint nearest to a fine cell.
VeBreakpoint nearestBreakpoint(int fineRow, int fineColumn);

// The view shown by the display ("Orig", "New", "Corectns").
void setVeView(VeLearnState& state, VeView view);

}  // namespace arv
