// The VE tables of Classic calibration images on disk: the signature check, reading the 32- and
// 35-row tables (and short images), and writing a new image or into an existing one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "support/arvtool_process.h"
#include "support/failing_writer.h"
#include "support/ve_classic_image.h"
#include "velearn/classic_bin.h"
#include "velearn/ve_learn_fixture.h"

namespace arv::test {
namespace {

// Builds synthetic calibration images in a scratch folder, runs them through the checking, reading
// and writing functions, and compares the loaded state or the resulting file with the formula that
// generated the cells. The usual path is image() to put a source on disk, readBinVe to load it
// into the shared state, a step that sets the learned table, then writeBinVe. The read has to come
// before a write whose cells are checked, because it fills the tables and settles whether the
// state has 32 or 35 rows. Cells are indexed from 1, and column 0 holds the RPM axis. writeBinVe
// takes the source's revision and stores that number plus one.
class CalibrationImageTest : public VeLearnTest {
 protected:
  CalibrationImageTest() { settings.smoothFac = 0; }  // tables written as learned

  // Reusing a name within a test replaces the earlier file, which the loops below rely on when
  // they pass the same name on each turn.
  std::string image(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = folder.path(name);
    writeByteFile(path, bytes);
    return path;
  }
  // Reads `source` and writes its table, as learned so far, into `target`.
  int copyTable(const std::string& source, const std::string& target, int revision) {
    // EXPECT rather than ASSERT, because ASSERT macros need a function returning void. A failed
    // read is thus recorded and the write still runs.
    EXPECT_EQ(readBinVe(*state, source), 0);
    // After this the learned table equals the one just read, so callers can expect the source's
    // own cells in the target.
    clearVeLearn(*state);
    return writeBinVe(*state, source, target, revision).status;
  }
  static void expectChecksumHolds(const std::vector<uint8_t>& bytes) {
    EXPECT_EQ(storedChecksum(bytes), classicChecksum(bytes));
  }

  // GoogleTest builds a new fixture object for each test, so files made by one test are not seen
  // by another.
  ScratchFolder folder;
};

TEST_F(CalibrationImageTest, checkGivesTheRevisionOfAClassicImage) {
  // The two revision bytes differ, so reading them in the wrong order would give 0x3412 and fail.
  const std::string path = image("cal.bin", classicImage(0x1234, false, risingVe));
  const ClassicBinCheck check = checkClassicBin(path);
  EXPECT_EQ(check.revision, 0x1234);
  EXPECT_TRUE(check.ok());
  EXPECT_TRUE(check.text.empty());
}

TEST_F(CalibrationImageTest, checkRefusesMissingShortAndWronglySignedImages) {
  // A file that cannot be opened is kept apart from one with wrong content: revision -1 with the
  // errno value and no text, against -2 or lower with a text and a caption.
  const ClassicBinCheck missing = checkClassicBin(folder.path("none.bin"));
  EXPECT_EQ(missing.revision, -1);
  EXPECT_EQ(missing.error, ENOENT);
  EXPECT_TRUE(missing.text.empty());

  std::vector<uint8_t> flash = classicImage(3, false, risingVe);
  flash[5] = 'F';  // "ARVF", the Flash edition
  // The second image stops after offset 4, one byte before the signature's last character, and the
  // third is empty. Both must be refused as wrongly signed without reading past their end.
  const std::vector<std::vector<uint8_t>> refused = {flash, {0x00, 0x01, 'A', 'R', 'V'}, {}};
  for (size_t k = 0; k < refused.size(); ++k) {
    const ClassicBinCheck check = checkClassicBin(image("bad.bin", refused[k]));
    EXPECT_EQ(check.revision, -2) << "image " << k;
    EXPECT_EQ(check.text, "Not an ARV Classic BIN!");
    EXPECT_EQ(check.caption, "Incorrect BIN File");
  }
}

TEST_F(CalibrationImageTest, checkRefusesImagesTooShortForTheirTablesOrWithABadChecksum) {
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    int revision;
    std::string text;
  };
  // Six bytes hold the whole signature, at offsets 2 to 5, but end before the checksum at 6 and 7.
  // The result is therefore "too short" (-3) and not "wrongly signed" (-2).
  std::vector<uint8_t> six = classicImage(3, false, risingVe);
  six.resize(6);
  std::vector<uint8_t> standardShort = classicImage(3, false, risingVe);
  standardShort.resize(kBinStandardEnd - 1);
  // The checksum is set again after each cut, so that length is the one thing wrong and -3 cannot
  // be mistaken for the checksum result -4.
  setClassicChecksum(standardShort);
  std::vector<uint8_t> standardEnough = standardShort;
  // One more byte brings the image to exactly kBinStandardEnd, the shortest length accepted for a
  // 32-row table; its value does not matter once the checksum is renewed.
  standardEnough.push_back(7);
  setClassicChecksum(standardEnough);
  std::vector<uint8_t> extendedShort = classicImage(3, true, risingVe);
  extendedShort.resize(kBinExtendedEnd - 1);
  setClassicChecksum(extendedShort);
  std::vector<uint8_t> damaged = classicImage(3, false, risingVe);
  // Flips one bit after the checksum was set. Signature and length still pass, so the check gets
  // as far as the checksum and gives -4.
  damaged[5000] ^= 0x10;
  const std::string tooShort = "BIN File is too short to hold its VE tables";
  for (const Case& c :
       {Case{"six", six, -3, tooShort}, Case{"standardShort", standardShort, -3, tooShort},
        Case{"standardEnough", standardEnough, 3, ""},
        Case{"extendedShort", extendedShort, -3, tooShort},
        Case{"damaged", damaged, -4, "BIN File checksum is wrong: the file is damaged"}}) {
    SCOPED_TRACE(c.name);
    const ClassicBinCheck check = checkClassicBin(image(c.name + ".bin", c.bytes));
    EXPECT_EQ(check.revision, c.revision);
    EXPECT_EQ(check.text, c.text);
    EXPECT_EQ(check.caption, c.text.empty() ? "" : "Incorrect BIN File");
  }
  // A pipe is refused as no file at all, and at once.
  const std::string pipe = folder.path("pipe.bin");
  // Opening a pipe for reading normally blocks until a writer opens it, and none does here, so a
  // check that simply opened the path would hang the test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const ClassicBinCheck piped = checkClassicBin(pipe);
  EXPECT_EQ(piped.revision, -1);
  EXPECT_EQ(piped.problem(), "a pipe, not a regular file");
}

TEST_F(CalibrationImageTest, theNewImageMayBeAbsentOrASoundImageButNeverTheSourceOrAnotherFile) {
  const std::string src = image("cal.bin", classicImage(3, false, risingVe));
  const std::string other = image("other.bin", classicImage(9, true, risingVe));
  // The link has a different path but leads to the source, so comparing path strings would not be
  // enough to recognise it.
  ASSERT_EQ(::symlink(src.c_str(), folder.path("link.bin").c_str()), 0);
  writeByteFile(folder.path("run.dat"), std::vector<uint8_t>(466, 0x55));
  EXPECT_EQ(newImageProblem(src, folder.path("new.bin")), "");
  EXPECT_EQ(newImageProblem(src, other), "");
  EXPECT_EQ(newImageProblem(src, src), "it is the BIN the table is learned from");
  EXPECT_EQ(newImageProblem(src, folder.path("link.bin")),
            "it is the BIN the table is learned from");
  EXPECT_EQ(newImageProblem(src, folder.path("run.dat")),
            "it exists and is not a sound ARV Classic BIN (Not an ARV Classic BIN!)");
}

TEST_F(CalibrationImageTest, aFullDiskAtAnyPointLeavesTheOldNewImageWhole) {
  const std::string src = image("cal.bin", classicImage(4, true, risingVe));
  // Revision 11 sets the old target apart from the image being written, which would carry 4 + 1 =
  // 5, so a replaced target shows up in the comparison.
  const std::vector<uint8_t> before = classicImage(11, true, risingVe);
  const std::string dst = image("new.bin", before);
  ASSERT_EQ(readBinVe(*state, src), 0);
  // The room runs from nothing at all, through the header and the middle of the image, to 16383,
  // one byte less than a full image of 16384.
  for (const size_t room : {size_t{0}, size_t{2}, size_t{4000}, size_t{16383}}) {
    SCOPED_TRACE(room);
    BinVeWrite written;
    {
      // The inner block ends the simulated full disk before the target and the folder are
      // inspected.
      const FailingWriter full(room);
      written = writeBinVe(*state, src, dst, 4);
    }
    EXPECT_EQ(written.status, -1);
    EXPECT_EQ(written.reason, "No space left on device");
    EXPECT_EQ(readByteFile(dst), before);
    // A failed write must also clean up after itself, or repeated failures would fill the folder
    // with partial files.
    EXPECT_TRUE(leftTemporaries(folder.folder()).empty());
  }
}

TEST_F(CalibrationImageTest, readsThe32RowTableTakingSharedRowsFromTheLaterTable) {
  ASSERT_EQ(readBinVe(*state, image("cal.bin", classicImage(1, false, risingVe))), 0);
  EXPECT_FALSE(state->extendedRpmTable);
  for (int i = 1; i <= 32; ++i) {
    for (int j = 1; j <= 14; ++j)
      ASSERT_EQ(state->originalVe[i][j], risingVe(i, j)) << i << "," << j;
  }
  // The axis is kept in all three grids, and row 32 is where the two layouts differ: 6375 here,
  // 6500 in the 35-row table. Updating one grid alone would leave them disagreeing.
  for (const VeGrid* grid : {&state->originalVe, &state->learnedVe, &state->veCorrection}) {
    EXPECT_EQ((*grid)[32][0], 6375u);
  }
}

TEST_F(CalibrationImageTest, readsThe35RowTableWith6500AtRow32) {
  ASSERT_EQ(readBinVe(*state, image("cal.bin", classicImage(1, true, risingVe))), 0);
  EXPECT_TRUE(state->extendedRpmTable);
  EXPECT_EQ(veTableRows(*state), 35);
  for (int i = 1; i <= 35; ++i) {
    for (int j = 1; j <= 14; ++j)
      ASSERT_EQ(state->originalVe[i][j], risingVe(i, j)) << i << "," << j;
  }
  for (const VeGrid* grid : {&state->originalVe, &state->learnedVe, &state->veCorrection}) {
    EXPECT_EQ((*grid)[32][0], 6500u);
  }
  // A 32-row image read next gives the standard axis back.
  ASSERT_EQ(readBinVe(*state, image("cal32.bin", classicImage(1, false, risingVe))), 0);
  // The state outlives a read, so the flag and the axis label must be set back and not merely set
  // when an extended table appears.
  EXPECT_FALSE(state->extendedRpmTable);
  EXPECT_EQ(state->learnedVe[32][0], 6375u);
}

TEST_F(CalibrationImageTest, shortImageIsReadAsFarAsItGoes) {
  // Fills the cells with a known value first, so those the short image does not reach can be told
  // from those it does.
  originalVeAll(7);
  std::vector<uint8_t> bytes = classicImage(1, false, risingVe);
  // That is 253 + 28 + 5 = 286 bytes. Rows 17 and 18 are complete, and the last byte, offset 285,
  // is column 5 of row 19; column 6 would be at 286 and keeps its 7.
  bytes.resize(253 + 2 * 14 + 5);  // ends inside row 19, the 2400 RPM row
  ASSERT_EQ(readBinVe(*state, image("short.bin", bytes)), 0);
  EXPECT_EQ(state->originalVe[18][14], risingVe(18, 14));
  EXPECT_EQ(state->originalVe[19][5], risingVe(19, 5));
  EXPECT_EQ(state->originalVe[19][6], 7u);
  EXPECT_EQ(state->originalVe[32][1], 7u);
  // The axis ends on the last row read completely.
  EXPECT_EQ(state->originalVe[18][0], 6375u);
  // The closing label also stays at row 32, so 6375 now stands in two rows.
  EXPECT_EQ(state->originalVe[32][0], 6375u);
  // A complete image read next puts the axis back in place.
  ASSERT_EQ(readBinVe(*state, image("cal.bin", classicImage(1, false, risingVe))), 0);
  EXPECT_EQ(state->originalVe[18][0], 2200u);
}

TEST_F(CalibrationImageTest, failedReadLeavesTheTablesAsTheyWere) {
  ASSERT_EQ(readBinVe(*state, image("cal.bin", classicImage(1, true, risingVe))), 0);
  EXPECT_EQ(readBinVe(*state, folder.path("none.bin")), -1);
  // Flag and last cell still belong to the earlier 35-row image, so a read must not reset anything
  // before it knows the file can be opened.
  EXPECT_TRUE(state->extendedRpmTable);
  EXPECT_EQ(state->originalVe[35][14], risingVe(35, 14));
}

TEST_F(CalibrationImageTest, newImageIsTheSourceWithTheLearnedRowsNextRevisionAndChecksum) {
  const std::vector<uint8_t> source = classicImage(7, false, risingVe);
  const std::string src = image("Mycal_00007.bin", source);
  ASSERT_EQ(readBinVe(*state, src), 0);
  clearVeLearn(*state);
  for (int i = 1; i <= 35; ++i) {
    // Row 1, column 1 becomes 315, stored as 315 - 256 = 59. Rows 33 to 35 are filled too,
    // although this image has 32 rows; the comparison at the end shows that they do not leak into
    // the file.
    for (int j = 1; j <= 14; ++j) state->learnedVe[i][j] = 300 + i * 14 + j;  // low 8 bits land
  }
  ASSERT_EQ(writeBinVe(*state, src, folder.path("Mycal_00008.bin"), 7).status, 0);
  const std::vector<uint8_t> out = readByteFile(folder.path("Mycal_00008.bin"));
  ASSERT_EQ(out.size(), 16384u);
  EXPECT_EQ(out[0], 0x00);
  EXPECT_EQ(out[1], 0x08);
  expectChecksumHolds(out);
  std::vector<bool> written(out.size(), false);
  // Marks the offsets allowed to differ from the source: 0 and 1 hold the revision, high byte
  // first, and 6 and 7 the checksum. The table cells are added as they are checked.
  for (size_t k : {0, 1, 6, 7}) written[k] = true;
  for (int i = 1; i <= 32; ++i) {
    for (int j = 1; j <= 14; ++j) {
      const uint8_t want = static_cast<uint8_t>(300 + i * 14 + j);
      const size_t at = classicVeOffset(i, j, false);
      EXPECT_EQ(out[at], want) << i << "," << j;
      written[at] = true;
      // Row 17, 2000 RPM, is stored in both the low and the high table, and the two copies must
      // stay equal.
      if (i == 17) {
        EXPECT_EQ(out[classicLow2000Offset(j)], want);
        written[classicLow2000Offset(j)] = true;
      }
    }
  }
  // Whatever was not marked must match the source, which catches a stray write anywhere in the
  // image.
  for (size_t k = 0; k < out.size(); ++k) {
    if (!written[k]) {
      ASSERT_EQ(out[k], source[k]) << "offset " << k;
    }
  }
}

TEST_F(CalibrationImageTest, extendedImageGetsItsTopTableAndMarkerByte) {
  const std::string src = image("cal.bin", classicImage(2, true, risingVe));
  ASSERT_EQ(copyTable(src, folder.path("new.bin"), 2), 0);
  const std::vector<uint8_t> out = readByteFile(folder.path("new.bin"));
  for (int i = 1; i <= 35; ++i) {
    for (int j = 1; j <= 14; ++j) ASSERT_EQ(out[classicVeOffset(i, j, true)], risingVe(i, j));
  }
  // The 35-row layout has two doubled rows: 17 in the low and high tables, and 31 in the high and
  // top tables.
  for (int j = 1; j <= 14; ++j) {
    EXPECT_EQ(out[classicHigh6000Offset(j)], risingVe(31, j));
    EXPECT_EQ(out[classicLow2000Offset(j)], risingVe(17, j));
  }
  EXPECT_EQ(out[3657], 11);
  // Offset 253 + 210 = 463 is where a 32-row layout puts row 32. In an extended image that row
  // lives in the top table, so this byte must keep its filler.
  EXPECT_EQ(out[253 + 15 * 14], classicFiller(253 + 15 * 14));  // after the 15 high rows
  expectChecksumHolds(out);
}

TEST_F(CalibrationImageTest, shortSourceIsPaddedWithFFTo16384Bytes) {
  std::vector<uint8_t> bytes = classicImage(0, false, risingVe);
  bytes.resize(1000);
  // Makes the cut image consistent again, as its old checksum covered the bytes now gone.
  setClassicChecksum(bytes);
  const std::string src = image("short.bin", bytes);
  ASSERT_EQ(copyTable(src, folder.path("new.bin"), 0), 0);
  const std::vector<uint8_t> out = readByteFile(folder.path("new.bin"));
  ASSERT_EQ(out.size(), 16384u);
  EXPECT_EQ(out[999], bytes[999]);
  EXPECT_EQ(out[1000], 0xFF);
  EXPECT_EQ(out[16383], 0xFF);
  // The checksum has to cover the padding as well, so it must be computed after the image is
  // extended.
  expectChecksumHolds(out);
}

TEST_F(CalibrationImageTest, existingTargetKeepsItsOtherBytes) {
  const std::string src = image("cal.bin", classicImage(4, true, risingVe));
  std::vector<uint8_t> target(16384);
  // The pattern carries no signature: offset 2 gets 2 * 13 + 1 = 27, not 'A'. writeBinVe accepts
  // such a target all the same; newImageProblem is what turns it down.
  for (size_t k = 0; k < target.size(); ++k) target[k] = static_cast<uint8_t>(k * 13 + 1);
  const std::string dst = image("existing.bin", target);
  ASSERT_EQ(copyTable(src, dst, 4), 0);
  const std::vector<uint8_t> out = readByteFile(dst);
  ASSERT_EQ(out.size(), 16384u);
  // Comes from the revision passed in, 4 + 1 = 5. The target's own byte was 14 and plays no part.
  EXPECT_EQ(out[1], 5);
  expectChecksumHolds(out);
  std::vector<bool> rewritten(out.size(), false);
  // Offset 3657 joins the list because an extended table also sets its marker byte.
  for (size_t k : {0, 1, 6, 7, 3657}) rewritten[k] = true;
  for (int i = 1; i <= 35; ++i) {
    for (int j = 1; j <= 14; ++j) rewritten[classicVeOffset(i, j, true)] = true;
  }
  for (int j = 1; j <= 14; ++j) {
    rewritten[classicLow2000Offset(j)] = true;
    rewritten[classicHigh6000Offset(j)] = true;
  }
  for (size_t k = 0; k < out.size(); ++k) {
    if (!rewritten[k]) {
      ASSERT_EQ(out[k], target[k]) << "offset " << k;
    }
  }
  // The source's filler never reached the target: it was not copied over.
  EXPECT_NE(out[100], classicFiller(100));
}

TEST_F(CalibrationImageTest, everyRewriteKeepsTheChecksumRight) {
  const std::string src = image("cal.bin", classicImage(9, false, risingVe));
  const std::string dst = folder.path("new.bin");
  ASSERT_EQ(copyTable(src, dst, 9), 0);
  for (int pass = 0; pass < 3; ++pass) {
    // Changes real content between writes, so a checksum left over from the previous pass would no
    // longer hold.
    for (int j = 1; j <= 14; ++j) state->learnedVe[5][j] += 17;
    ASSERT_EQ(writeBinVe(*state, src, dst, 9).status, 0);
    const std::vector<uint8_t> out = readByteFile(dst);
    expectChecksumHolds(out);
    // The stored revision is worked out from the argument 9, not from the target's last value,
    // which would climb to 11, 12 and 13.
    EXPECT_EQ(out[1], 10);  // the same revision on every write of the run
  }
}

TEST_F(CalibrationImageTest, unopenableFilesFailTheWrite) {
  const std::string src = image("cal.bin", classicImage(1, false, risingVe));
  // The missing source must be noticed before the target is created, or an empty or partial
  // new.bin would be left behind.
  EXPECT_EQ(writeBinVe(*state, folder.path("none.bin"), folder.path("new.bin"), 1).status, -1);
  EXPECT_TRUE(readByteFile(folder.path("new.bin")).empty());  // not created
  EXPECT_EQ(writeBinVe(*state, src, folder.path("no/such/folder.bin"), 1).status, -1);
  // A target that exists but cannot be written: a folder of that name.
  const std::string folderTarget = folder.path("taken.bin");
  ASSERT_EQ(::mkdir(folderTarget.c_str(), 0755), 0);
  EXPECT_EQ(writeBinVe(*state, src, folderTarget, 1).status, -1);
}

TEST_F(CalibrationImageTest, smoothingFactorSmoothsTheWrittenTable) {
  settings.smoothFac = 12;
  // A sloping plane with a jitter of -2 to 2, which gives the smoother something to remove. The
  // largest cell, at most 60 + 96 + 70 + 2 = 228, still fits a byte.
  std::vector<uint8_t> bytes = classicImage(1, false, [](int i, int j) {
    return static_cast<uint8_t>(60 + 3 * i + 5 * j + ((i * 7 + j * 3) % 5) - 2);
  });
  const std::string src = image("cal.bin", bytes);
  ASSERT_EQ(readBinVe(*state, src), 0);
  clearVeLearn(*state);
  // Smooths a copy with the same function and factor that the write should use, so the test is
  // about whether the result reaches the file and the state, not about the quality of the fit.
  VeGridCells expected = state->learnedVe;
  ASSERT_EQ(smoothLearnedVe(expected, false, 12), 0);
  ASSERT_EQ(writeBinVe(*state, src, folder.path("new.bin"), 1).status, 0);
  const std::vector<uint8_t> out = readByteFile(folder.path("new.bin"));
  int changed = 0;
  for (int i = 1; i <= 32; ++i) {
    for (int j = 1; j <= 14; ++j) {
      EXPECT_EQ(out[classicVeOffset(i, j, false)], expected[i][j]);
      changed += out[classicVeOffset(i, j, false)] != bytes[classicVeOffset(i, j, false)];
    }
  }
  // Without this, a table the smoother leaves alone would let an unsmoothed write pass too.
  EXPECT_GT(changed, 0);
  EXPECT_EQ(state->learnedVe, expected);  // the smoothed table replaces the learned one
}

// A fit that fails, by the routines' own error or by ours, is reported and the table written as
// it was learned.
TEST_F(CalibrationImageTest, smootherErrorIsReportedAndTheTableWrittenUnsmoothed) {
  struct Case {
    bool extended;
    int factor;
    VeCellFn ve;
  };
  // Alternating 0 and 255 cannot reach a residual sum of 1 within the iteration limit.
  std::vector<Case> cases = {{false, 1, [](int i, int j) { return (i + j) % 2 ? 255 : 0; }}};
  // A noisy 35-row table that drives the fit to a singular, unusable result.
  for (uint32_t seed = 1; seed < 200 && cases.size() < 2; ++seed) {
    // The seed is captured by value because the lambda is kept in `cases` after the loop has moved
    // on. The mixing gives a repeatable offset of -8 to 8 for each cell, so values stay between 60
    // and 243 and fit a byte.
    auto noisy = [seed](int i, int j) {
      uint32_t h = seed * 2654435761u ^ static_cast<uint32_t>(i * 131 + j * 7919);
      h ^= h >> 13;
      h *= 0x5bd1e995u;
      h ^= h >> 15;
      return static_cast<uint8_t>(60 + 3 * i + 5 * j + static_cast<int>(h % 17) - 8);
    };
    VeGridCells grid{};
    for (int i = 1; i <= 35; ++i) {
      for (int j = 1; j <= 14; ++j) grid[i][j] = noisy(i, j);
    }
    // The grid is a throwaway, as smoothLearnedVe works in place; what is kept is the function
    // that can generate the same table again.
    if (smoothLearnedVe(grid, true, 12) == kSmoothUnusable) cases.push_back({true, 12, noisy});
  }
  // If no seed gives an unusable fit, the test stops here instead of quietly covering the
  // iteration limit alone.
  ASSERT_EQ(cases.size(), 2u) << "no table found that the smoother calls unusable";

  for (const Case& c : cases) {
    SCOPED_TRACE(c.extended ? "unusable fit" : "iteration limit");
    settings.smoothFac = c.factor;
    // A fresh state keeps the tables and the row count of the first case out of the second.
    state = std::make_unique<VeLearnState>(settings);
    const std::vector<uint8_t> bytes = classicImage(1, c.extended, c.ve);
    const std::string src = image("cal.bin", bytes);
    // An existing target is written into and keeps its other bytes, so the 32-row image of the
    // first case must go before the 35-row one is written.
    std::remove(folder.path("new.bin").c_str());
    ASSERT_EQ(readBinVe(*state, src), 0);
    clearVeLearn(*state);
    // The trial fit runs on a copy to learn which error to expect, leaving the state's learned
    // table unsmoothed for the write.
    VeGridCells probe = state->learnedVe;
    const int error = smoothLearnedVe(probe, c.extended, c.factor);
    ASSERT_GT(error, 0);
    const BinVeWrite written = writeBinVe(*state, src, folder.path("new.bin"), 1);
    // A smoother error does not fail the write: status stays 0 and the error travels in its own
    // field with text and caption.
    ASSERT_EQ(written.status, 0);
    EXPECT_EQ(written.smootherError, error);
    EXPECT_EQ(written.text, "Error Smoothing VE table for VE Learn");
    EXPECT_EQ(written.caption, "Smoother Error: " + std::to_string(error));
    const std::vector<uint8_t> out = readByteFile(folder.path("new.bin"));
    for (int i = 1; i <= (c.extended ? 35 : 32); ++i) {
      for (int j = 1; j <= 14; ++j) {
        // Compares with the generating function, so a half-smoothed table would show. In the
        // alternating case cell 1,1 must be 0 and cell 1,2 must be 255.
        ASSERT_EQ(out[classicVeOffset(i, j, c.extended)], c.ve(i, j)) << i << "," << j;
      }
    }
    expectChecksumHolds(out);
  }
}

}  // namespace
}  // namespace arv::test
