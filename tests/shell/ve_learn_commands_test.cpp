// The VE learning commands: starting a run through the two file dialogs, the new image's stored
// names, and the writes at stop, at each automatic save and at exit, with their messages.
#include "shell/ve_learn_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "support/arvtool_process.h"
#include "support/ve_classic_image.h"
#include "velearn/classic_bin.h"
#include "velearn/ve_bin_names.h"
#include "velearn/ve_learn_fixture.h"

namespace arv::test {
namespace {

// Answers the save dialog after taking the source image away, so that reading it fails.
class SourceVanishingDialogs : public RecordingDialogs {
 public:
  std::string source;
  std::optional<std::string> saveFile(const FileDialogRequest& request) override {
    // The source is removed before the answer is returned. By then it has passed the check made
    // after the first dialog, so the failure comes from the later reading of the table.
    std::remove(source.c_str());
    return RecordingDialogs::saveFile(request);
  }
};

// Runs the commands against real files in a scratch folder, with recorded dialogs and counters in
// place of the menu, the display and the learning thread.
class LearnRunTest : public VeLearnTest {
 protected:
  LearnRunTest() {
    // Smoothing is off, so that a learned cell reaches the file exactly as computed and the tests
    // can expect exact values. A test that wants smoothing turns it on itself.
    settings.smoothFac = 0;
    settings.autoVTime = 3;
    ticks.store(500);
  }

  // Writes the bytes under the given name in the scratch folder and returns the full path, ready
  // to be used as a dialog answer.
  std::string image(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = folder.path(name);
    writeByteFile(path, bytes);
    return path;
  }
  // Binds the commands to this fixture through lambdas that capture it, so a shell must not
  // outlive the test. Settings are saved to a real file in the scratch folder, where tests read
  // them back.
  VeLearnShell shellWith(Dialogs& d) {
    VeLearnShell s{settings,
                   d,
                   [this](const std::function<void()>& step) {
                     // Stands for the learning thread pausing between two frames: the step runs at
                     // once on the calling thread and is counted, and true reports that it was
                     // run.
                     ++steps;
                     step();
                     return true;
                   },
                   modalOpen,
                   ticks,
                   [this] { saveConfig(settings, folder.path("ARV_Vantix.cfg")); },
                   [this](bool learning) { menu.push_back(learning); },
                   [this] { ++repaints; }};
    return s;
  }
  // Starts learning from a 32-row image of revision 7 into Mycal_00008.bin.
  void start() {
    source = image("Mycal_00007.bin", classicImage(7, false, risingVe));
    // The answers go in the order of the dialogs, first the image to learn from and then the one
    // to create.
    dialogs.fileAnswers = {source, folder.path("Mycal_00008.bin")};
    // This shell ends with the function while the run goes on in state, so each test builds
    // another shell for its next command.
    VeLearnShell shell = shellWith(dialogs);
    startVeLearn(*state, shell);
    ASSERT_TRUE(state->veLearnRunning.load());
  }
  // Steady frames at 1500 RPM and 50 kPa with the ECM's block learn at blm.
  void learn(int blm) {
    for (int k = 0; k < 30; ++k) feed(learnableFrame(1500, 50, blm));
  }
  // Reads the file afresh at each call, so a check after a second save sees the newer bytes.
  std::vector<uint8_t> newImage() { return readByteFile(folder.path("Mycal_00008.bin")); }
  uint8_t newImageVe(int row, int column) {
    // The false picks the 32-row layout and must match the one given to classicImage, or the
    // offset would point at another cell.
    return newImage()[classicVeOffset(row, column, false)];
  }

  ScratchFolder folder;
  RecordingDialogs dialogs;
  int steps = 0;  // steps run between two frames
  std::atomic<bool> modalOpen{false};
  std::atomic<uint32_t> ticks{0};
  // Each on or off reported to the menu, in order; a run started and stopped leaves true, false.
  std::vector<bool> menu;
  int repaints = 0;
  std::string source;
};

TEST_F(LearnRunTest, startAsksForBothImagesAndLearnsFromTheFirst) {
  // Names left by an earlier run; the first dialog must propose them.
  settings.newVeName = "Last_00003.bin";
  settings.newVePath = "/old/folder/";
  start();
  ASSERT_EQ(dialogs.fileRequests.size(), 2u);
  const FileDialogRequest& open = dialogs.fileRequests[0];
  EXPECT_EQ(open.title, "Select BIN to Learn From");
  const std::vector<std::pair<std::string, std::string>> filters = {{"BIN (*.bin)", "*.bin"},
                                                                    {"All (*.*)", "*.*"}};
  EXPECT_EQ(open.filters, filters);
  EXPECT_EQ(open.startFolder, "/old/folder/");
  EXPECT_EQ(open.proposedName, "Last_00003.bin");  // the image made last time
  EXPECT_TRUE(open.mustExist);
  const FileDialogRequest& save = dialogs.fileRequests[1];
  EXPECT_EQ(save.title, "Select File to Create New BIN");
  EXPECT_EQ(save.filters, filters);
  EXPECT_EQ(save.startFolder, folder.path(""));  // the source's folder
  // The number at the end of the source's name is counted up by one with its width kept, so 00007
  // gives 00008.
  EXPECT_EQ(save.proposedName, "Mycal_00008.bin");
  EXPECT_FALSE(save.promptOverwrite);
  EXPECT_TRUE(dialogs.messages.empty());

  // Both tables are filled from the source, so they are equal until something is learned.
  EXPECT_EQ(state->originalVe[5][5], risingVe(5, 5));
  EXPECT_EQ(state->learnedVe[5][5], risingVe(5, 5));
  // The clock stands at 500 and the interval is 3, taken as 60 ticks each, so the first automatic
  // save is due at 680.
  EXPECT_EQ(state->nextAutoSave.load(), 500u + 180u);
  EXPECT_FALSE(modalOpen.load());
  EXPECT_EQ(menu, std::vector<bool>{true});
  EXPECT_GT(repaints, 0);

  EXPECT_EQ(settings.learnVe, source);
  EXPECT_EQ(settings.learnVeName, "Mycal_00007.bin");
  EXPECT_EQ(settings.learnVePath, folder.path(""));
  EXPECT_EQ(settings.newVe, folder.path("Mycal_00008.bin"));
  EXPECT_EQ(settings.newVeName, "Mycal_00008.bin");
  EXPECT_EQ(settings.newVePath, folder.path(""));
  // The image to flash follows the new image in path, name and folder.
  EXPECT_EQ(settings.flshBin, settings.newVe);
  EXPECT_EQ(settings.flshBinFile, settings.newVeName);
  EXPECT_EQ(settings.flshBinPath, settings.newVePath);
  // Reads the saved file in binary, so that the line ends are compared as written.
  std::ifstream saved(folder.path("ARV_Vantix.cfg"), std::ios::binary);
  const std::string config((std::istreambuf_iterator<char>(saved)), {});
  EXPECT_NE(config.find("[NEWVE] " + settings.newVe + "\r\n"), std::string::npos);
}

TEST_F(LearnRunTest, startClearsWhatWasLearnedBefore) {
  learnOn();
  learn(140);
  // The count's row is the engine speed in steps of 25 less 16: 1500 / 25 - 16 = 44. The check
  // makes sure there is something to clear.
  ASSERT_GT(state->learnCount.at(1500 / 25 - 16, 30), 0u);
  // Learning must be off first, since a start during a run does nothing.
  state->veLearnRunning.store(false);
  start();
  EXPECT_EQ(state->learnCount.at(1500 / 25 - 16, 30), 0u);
}

TEST_F(LearnRunTest, newNameTypedWithoutExtensionIsStoredWithBin) {
  source = image("cal.bin", classicImage(0, false, risingVe));
  // A name ending in a bare point gets the extension without a second point: Out. becomes Out.bin.
  dialogs.fileAnswers = {source, folder.path("Out.")};
  VeLearnShell shell = shellWith(dialogs);
  startVeLearn(*state, shell);
  // The source has no number to count up, so the proposal starts at _00001.
  EXPECT_EQ(dialogs.fileRequests[1].proposedName, "cal_00001.bin");
  EXPECT_EQ(settings.newVe, folder.path("Out.bin"));
  EXPECT_EQ(settings.newVeName, "Out.bin");
  // Nothing has been learned, yet stop still writes a complete image of 16384 bytes.
  ASSERT_EQ(stopVeLearn(*state, shell), 0);
  EXPECT_EQ(readByteFile(folder.path("Out.bin")).size(), 16384u);
}

TEST_F(LearnRunTest, cancellingEitherDialogLeavesLearningOff) {
  source = image("cal.bin", classicImage(0, false, risingVe));
  for (const std::vector<std::optional<std::string>>& answers :
       {std::vector<std::optional<std::string>>{std::nullopt},
        std::vector<std::optional<std::string>>{source, std::nullopt}}) {
    // Fresh dialogs for each round, so that the requests can be counted: one when the first dialog
    // is cancelled, two when the second is.
    RecordingDialogs d;
    d.fileAnswers = answers;
    VeLearnShell shell = shellWith(d);
    startVeLearn(*state, shell);
    EXPECT_EQ(d.fileRequests.size(), answers.size());
    EXPECT_FALSE(state->veLearnRunning.load());
    EXPECT_FALSE(modalOpen.load());
    EXPECT_TRUE(d.messages.empty());
  }
  EXPECT_TRUE(menu.empty());
  // The source's name stays proposed for the next time.
  EXPECT_EQ(settings.newVeName, "cal.bin");
}

TEST_F(LearnRunTest, refusedSourcesShowTheirMessageAndChangeNothing) {
  std::vector<uint8_t> flash = classicImage(0, false, risingVe);
  flash[5] = 'F';
  struct Case {
    std::string path;
    const char* text;
    const char* caption;
  };
  const std::vector<Case> cases = {
      {folder.path("missing.bin"), "Can not open BIN File", "File Open Error"},
      {image("flash.bin", flash), "Not an ARV Classic BIN!", "Incorrect BIN File"},
  };
  // Fills the table with a known value, so that a refused source that still loaded something would
  // show.
  originalVeAll(77);
  for (const Case& c : cases) {
    RecordingDialogs d;
    d.fileAnswers = {c.path, folder.path("new.bin")};
    VeLearnShell shell = shellWith(d);
    startVeLearn(*state, shell);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].text, c.text);
    EXPECT_EQ(d.messages[0].caption, c.caption);
    // The source is checked before the second dialog, so a refused one asks for no new name.
    EXPECT_EQ(d.fileRequests.size(), 1u);
    EXPECT_FALSE(state->veLearnRunning.load());
    EXPECT_FALSE(modalOpen.load());
  }
  EXPECT_EQ(state->originalVe[3][3], 77u);
  EXPECT_TRUE(settings.newVe.empty());
  // Reading back nothing shows that the settings were not saved either.
  EXPECT_TRUE(readByteFile(folder.path("ARV_Vantix.cfg")).empty());
}

TEST_F(LearnRunTest, sourceThatCannotBeReadLeavesLearningOff) {
  SourceVanishingDialogs d;
  d.source = image("cal.bin", classicImage(0, false, risingVe));
  d.fileAnswers = {d.source, folder.path("new.bin")};
  VeLearnShell shell = shellWith(d);
  startVeLearn(*state, shell);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].text, "Error reading VE table from BIN File");
  EXPECT_EQ(d.messages[0].caption, "File Read Error");
  EXPECT_FALSE(state->veLearnRunning.load());
  EXPECT_TRUE(menu.empty());
}

TEST_F(LearnRunTest, startWhileLearningDoesNothing) {
  start();
  // Drops the two requests made by the first start, so that any left at the end would come from
  // the second.
  dialogs.fileRequests.clear();
  VeLearnShell shell = shellWith(dialogs);
  startVeLearn(*state, shell);
  EXPECT_TRUE(dialogs.fileRequests.empty());
}

TEST_F(LearnRunTest, stopWritesTheLearnedTableIntoTheNewImage) {
  start();
  learn(140);
  // Brings the corrections up to date with all thirty frames before the write.
  recomputeVeCorrections(*state);
  VeLearnShell shell = shellWith(dialogs);
  ASSERT_EQ(stopVeLearn(*state, shell), 0);
  EXPECT_FALSE(state->veLearnRunning.load());
  EXPECT_EQ(steps, 1);  // learning went off between two frames
  EXPECT_EQ(menu, (std::vector<bool>{true, false}));
  const std::vector<uint8_t> out = newImage();
  // The new image carries the source's revision plus one, 7 + 1, and its stored checksum must
  // match the changed bytes.
  EXPECT_EQ(out[1], 8);
  EXPECT_EQ(storedChecksum(out), classicChecksum(out));
  // The factor is 136 / 128 in whole numbers with the remainder dropped: a cell of 64 would become
  // 68. The next column, checked below, keeps its value, because the steady frames teach a single
  // cell.
  EXPECT_EQ(newImageVe(12, 7), (risingVe(12, 7) * 136) >> 7);  // 1500 RPM, 50 kPa: +6 %
  EXPECT_EQ(newImageVe(12, 8), risingVe(12, 8));
  // The result 1 means there was no run to stop; no further step is asked of the learning thread.
  EXPECT_EQ(stopVeLearn(*state, shell), 1);  // already off: nothing more
  EXPECT_EQ(steps, 1);
}

TEST_F(LearnRunTest, learnVeRefusesTheSourceOrAnotherFileAsTheNewImage) {
  source = image("Mycal_00007.bin", classicImage(7, false, risingVe));
  // Bytes that do not form an image, standing for an unrelated file that happens to end in .bin.
  const std::vector<uint8_t> log(466, 0x55);
  writeByteFile(folder.path("notes.bin"), log);
  for (const std::string& chosen : {source, folder.path("notes.bin")}) {
    SCOPED_TRACE(chosen);
    dialogs.messages.clear();
    dialogs.fileAnswers.insert(dialogs.fileAnswers.end(), {source, chosen});
    VeLearnShell shell = shellWith(dialogs);
    startVeLearn(*state, shell);
    EXPECT_FALSE(state->veLearnRunning.load());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // Finding the text at position 0 means the message begins with it; the reason after the colon
    // is left open.
    EXPECT_EQ(dialogs.messages[0].text.rfind("Can not write the new BIN " + chosen + ": ", 0), 0u)
        << dialogs.messages[0].text;
    EXPECT_EQ(dialogs.messages[0].caption, "Incorrect BIN File");
  }
  // Both files must be the same byte for byte after the refusals, the source included.
  EXPECT_EQ(readByteFile(source), classicImage(7, false, risingVe));
  EXPECT_EQ(readByteFile(folder.path("notes.bin")), log);
}

TEST_F(LearnRunTest, failedStopWriteIsReportedAndLearningStaysOff) {
  start();
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    // Points the run at a folder that does not exist, so the write at stop fails. The path is
    // shared with the learning side, hence the lock.
    state->newPath = folder.path("gone/new.bin");
  }
  VeLearnShell shell = shellWith(dialogs);
  EXPECT_EQ(stopVeLearn(*state, shell), -1);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  // With the system's reason.
  EXPECT_EQ(dialogs.messages[0].text,
            "Error Writing VE table to BIN File\n\nNo such file or directory (the old file is "
            "kept)");
  EXPECT_EQ(dialogs.messages[0].caption, "File Write Error");
  EXPECT_FALSE(state->veLearnRunning.load());
  // The menu offers to start again.
  EXPECT_EQ(menu, (std::vector<bool>{true, false}));
}

// A learning thread that does not come between frames: stop writes nothing and says so by its
// result, learning stays on; at exit the image is written all the same.
TEST_F(LearnRunTest, aLearningThreadThatDoesNotAnswerKeepsStopFromWritingButNotExit) {
  start();
  learn(140);
  VeLearnShell shell = shellWith(dialogs);
  // The step is not run and false is returned, as when the learning thread does not answer in
  // time.
  shell.betweenFrames = [](const std::function<void()>&) { return false; };
  EXPECT_EQ(stopVeLearn(*state, shell), -1);
  EXPECT_TRUE(state->veLearnRunning.load());
  EXPECT_TRUE(dialogs.messages.empty());
  // Choosing the name creates no file; it first appears with a write.
  EXPECT_FALSE(std::filesystem::exists(folder.path("Mycal_00008.bin")));
  // Exit does not depend on the step being run: it turns learning off and writes the image
  // regardless.
  veLearnExitWrite(*state, shell);
  EXPECT_FALSE(state->veLearnRunning.load());
  EXPECT_EQ(newImage()[1], 8);
}

TEST_F(LearnRunTest, autoSaveWritesAndLearnsOnFromTheWrittenImage) {
  start();
  learn(140);
  recomputeVeCorrections(*state);
  VeLearnShell shell = shellWith(dialogs);
  ASSERT_EQ(autoSaveVeAndReport(*state, shell), 0);
  const uint32_t saved = (risingVe(12, 7) * 136) >> 7;
  EXPECT_EQ(newImageVe(12, 7), saved);
  EXPECT_TRUE(state->veLearnRunning.load());
  // The written values become the new base and the corrections and counts go back to zero. Without
  // that, the next save would apply the same correction a second time.
  EXPECT_EQ(state->originalVe[12][7], saved);
  EXPECT_EQ(state->learnedVe[12][7], saved);
  EXPECT_EQ(state->veCorrection[12][7], 0u);
  EXPECT_EQ(state->learnCount.at(1500 / 25 - 16, 30), 0u);

  learn(140);
  recomputeVeCorrections(*state);
  ASSERT_EQ(autoSaveVeAndReport(*state, shell), 0);
  // The second correction builds on the first saved value, not on the source: 64 would go to 68
  // and then to 72.
  EXPECT_EQ(newImageVe(12, 7), (saved * 136) >> 7);
  EXPECT_EQ(newImage()[1], 8);  // every save of the run writes the source's revision + 1
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(steps, 0);  // the auto-save runs on the learning thread itself
}

TEST_F(LearnRunTest, failedAutoSaveIsReportedAndLearningGoesOn) {
  start();
  learn(140);
  recomputeVeCorrections(*state);
  // A folder with the new image's name stands in the way, so the file cannot be put there.
  ASSERT_EQ(::mkdir(folder.path("Mycal_00008.bin").c_str(), 0755), 0);  // cannot be written
  VeLearnShell shell = shellWith(dialogs);
  EXPECT_EQ(autoSaveVeAndReport(*state, shell), -1);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].caption, "File Write Error");
  EXPECT_TRUE(state->veLearnRunning.load());
  // After a failed save the base and the counts stay as they were, so what was learned is still
  // there for a later save.
  EXPECT_EQ(state->originalVe[12][7], risingVe(12, 7));
  EXPECT_GT(state->learnCount.at(1500 / 25 - 16, 30), 0u);
}

TEST_F(LearnRunTest, autoSaveAndExitDoNothingWhileLearningIsOff) {
  VeLearnShell shell = shellWith(dialogs);
  // The result 1 again means that no run is on, as for stop.
  EXPECT_EQ(autoSaveVeAndReport(*state, shell), 1);
  veLearnExitWrite(*state, shell);
  EXPECT_EQ(steps, 0);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(LearnRunTest, exitWritesWithoutAnyMessage) {
  start();
  learn(140);
  recomputeVeCorrections(*state);
  // A table the smoother cannot fit would normally raise its message.
  for (int i = 1; i <= 32; ++i) {
    // A chequerboard of 0 and 255, set after the corrections are computed so that they do not
    // write over it.
    for (int j = 1; j <= 14; ++j) state->learnedVe[i][j] = (i + j) % 2 ? 255 : 0;
  }
  // Smoothing is turned on for this test, so that the write really meets a table that does not
  // fit.
  settings.smoothFac = 1;
  VeLearnShell shell = shellWith(dialogs);
  veLearnExitWrite(*state, shell);
  EXPECT_FALSE(state->veLearnRunning.load());
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(dialogs.messages.empty());
  // The cells reach the file unsmoothed: 1 + 2 is odd and gives 255, 1 + 1 is even and gives 0.
  EXPECT_EQ(newImageVe(1, 2), 255);
  EXPECT_EQ(newImageVe(1, 1), 0);
}

}  // namespace
}  // namespace arv::test
