// programBank and readBank: fixed sequences of the flash steps, each reported as it happens.
#include "flash/bank_sequences.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "flash/flash_image.h"
#include "flash/flash_steps.h"

namespace arv {

namespace {

using Calibration = std::array<uint8_t, kCalibrationAreaSize>;

// An empty text is still passed on as a message, which is how the sequences make their blank
// separator lines.
void say(FlashLink& link, std::string_view text) {
  link.messages().addMessage(kMessageNormal, text);
}

// Returns -1 so that a step can report its failure and leave the sequence in one return statement.
int failed(FlashLink& link, std::string_view text) {
  link.messages().addMessage(kMessageFailure, text);
  return -1;
}

// Both bank runs end here on success and on failure alike. The result only picks the text and
// colour of the last line; the cause was already reported by the step that failed.
void finish(FlashLink& link, int result, std::string_view failure, std::string_view success) {
  say(link, "");
  if (result == 0) {
    link.messages().addMessage(kMessageFinalSuccess, success);
  } else {
    link.messages().addMessage(kMessageFinalFailure, failure);
  }
}

// The running-software stage both runs begin with.
int opening(FlashLink& link, const FlashJob& job) {
  // The order is fixed: the transmit command, then the optional bank selection with its pause,
  // then flash mode, and only after that do the sequences send loader messages. The first step
  // that fails ends the opening, so nothing later is sent.
  if (link.sendMsXmit() != 0) return failed(link, stepFailure(FlashStep::TxMsXmit));
  if (job.setActive) {
    if (link.sendMsBank(job.bank) != 0) return failed(link, stepFailure(FlashStep::TxMsBank));
    say(link, "Flash Bank Set");
    link.clock().sleepMs(kBankSetPauseMs);
  }
  if (link.sendMsFlash() != 0) return failed(link, stepFailure(FlashStep::TxMsFlash));
  return 0;
}

// The first 4096 bytes of the image. A shorter file is refused before anything is sent: its
// missing pages would otherwise be programmed with whatever the buffer held.
bool readCalibration(const std::string& path, Calibration& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  size_t got = std::fread(out.data(), 1, out.size(), f);
  std::fclose(f);
  return got == out.size();
}

// Runs opening, info, all pages, optional verify and stop in that order. Each failing step returns
// at once with its own failure line, so a failed page or verify never reaches the stop request.
int programSteps(FlashLink& link, FlashJob& job, const Calibration& image) {
  say(link, "Bank Flash Program Starting");
  if (opening(link, job) != 0) return -1;
  // The info message goes out twice, and both replies have to be accepted before the first page is
  // sent.
  for (int i = 0; i < 2; ++i) {
    if (link.sendSlInfo(job) != 0) return failed(link, stepFailure(FlashStep::TxSlInfo));
  }
  // The counter is the job's own page field because sendSlPgmPage takes the page number from the
  // job, both for the message and for testing the acknowledgement. Page 3 starts at byte 384 of
  // the image; page 31 starts at 3968 and ends exactly at 4096.
  for (job.page = 0; job.page < kFlashPageCount; ++job.page) {
    const uint8_t* page = image.data() + static_cast<size_t>(job.page) * kFlashPageSize;
    if (link.sendSlPgmPage(job, page) != 0) {
      return failed(link, stepFailure(FlashStep::TxSlPgmPage));
    }
  }
  // Verifying asks for the whole calibration area back and compares all 4096 bytes with the image
  // in memory, not with the file.
  if (job.verify) {
    say(link, "Bank Verify Starting");
    if (link.sendSlRequestCal(job) != 0) {
      return failed(link, stepFailure(FlashStep::TxSlRequestCal));
    }
    // This is a view into the link's reply buffer, not a copy. The comparison must be finished
    // before another reply is received, and the stop request below waits for one.
    std::span<const uint8_t> received = link.reply().calibrationArea();
    // No stop after a mismatch: the ECM stays with its loader rather than run a bad calibration.
    if (!std::equal(received.begin(), received.end(), image.begin())) {
      return failed(link, "Verify Failed");
    }
  }
  // This line is reported before the stop request. If the stop then fails, the list shows both
  // lines and the run still counts as failed.
  say(link, "Bank Programmed Successfully");
  if (link.sendSlStop(true) != 0) return failed(link, stepFailure(FlashStep::TxSlStop));
  return 0;
}

// The flush pushes the buffered bytes out now, so a write error such as a full disk shows up in
// this result and not first when the file is closed.
bool writeAll(std::FILE* f, const uint8_t* bytes, size_t count) {
  return std::fwrite(bytes, 1, count, f) == count && std::fflush(f) == 0;
}

// Appends at the current file position, so the 4096 calibration bytes must already be written:
// 4096 + 11520 + 768 gives the 16384 bytes of a full image.
bool writeFillAndTrailer(std::FILE* f) {
  const std::vector<uint8_t> fill(kFlashFillSize, 0xFF);
  const auto trailer = flashTrailerBlock();
  return writeAll(f, fill.data(), fill.size()) && writeAll(f, trailer.data(), trailer.size());
}

// Reads the area with a single request and writes it to the file before the stop request, whose
// reply would reuse the buffer that `area` points into. The caller opens and closes the file.
int readSteps(FlashLink& link, FlashJob& job, std::FILE* file) {
  say(link, "Bank Read Starting");
  if (opening(link, job) != 0) return -1;
  if (link.sendSlInfo(job) != 0) return failed(link, stepFailure(FlashStep::TxSlInfo));
  if (link.sendSlRequestCal(job) != 0) return failed(link, stepFailure(FlashStep::TxSlRequestCal));
  std::span<const uint8_t> area = link.reply().calibrationArea();
  int result = 0;
  if (writeAll(file, area.data(), area.size())) {
    say(link, "Bank Read Successful");
  } else {
    result = failed(link, "File Write Failed");  // the loader is still told to stop
  }
  if (link.sendSlStop(true) != 0) return failed(link, "TxSlStop Failed  ");
  // Fill and trailer are added only after the area was written and the loader has stopped. A run
  // that fails earlier therefore leaves a file without them.
  if (result == 0 && !writeFillAndTrailer(file)) result = failed(link, "File Write Failed");
  return result;
}

}  // namespace

// The image is loaded completely before the first command, so a file problem cannot interrupt a
// bank that is half programmed. A file that opens but holds fewer than 4096 bytes ends with the
// same failure line as one that cannot be opened.
int programBank(FlashLink& link, FlashJob& job, const std::string& binPath) {
  Calibration image{};
  int result = -1;
  if (!readCalibration(binPath, image)) {
    failed(link, "Failed opening BIN File");
  } else {
    result = programSteps(link, job, image);
  }
  finish(link, result, "     -Flashing Failed-", "    -Flashing Successful-");
  return result;
}

// The file is opened before the link is used, so a path that cannot be written costs no traffic
// with the ECM.
int readBank(FlashLink& link, FlashJob& job, const std::string& binPath) {
  int result = -1;
  std::FILE* file = std::fopen(binPath.c_str(), "wb");
  if (file == nullptr) {
    failed(link, "Failed opening BIN File");
  } else {
    result = readSteps(link, job, file);
    // fclose stands first in the condition so that it runs whatever the result was. Its failure is
    // reported only if the run had succeeded until then, which avoids a second failure line for
    // the same run.
    if (std::fclose(file) != 0 && result == 0) result = failed(link, "File Write Failed");
  }
  finish(link, result, "     -Read Failed-", "    -Read Successful-");
  return result;
}

int runFlashAction(FlashLink& link, FlashJob& job, FlashAction action, const std::string& path) {
  // Taken before the action, so the time covers the file access and every step. Ticks last 100 ms:
  // a difference of 123 is shown as 12.3. The unsigned subtraction also holds when the counter
  // wraps.
  const uint32_t start = link.ticks();
  link.messages().clearMessages();
  int result = -1;
  if (action == FlashAction::Program) result = programBank(link, job, path);
  if (action == FlashAction::Read) result = readBank(link, job, path);
  if (result == 0) {
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%3.1f Second(s)",
                  static_cast<double>(link.ticks() - start) / 10.0);
    say(link, "");
    say(link, elapsed);
  }
  return result;
}

}  // namespace arv
