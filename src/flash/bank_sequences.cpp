// programBank and readBank: fixed sequences of the flash steps, each reported as it happens.
#include "flash/bank_sequences.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "flash/flash_image.h"
#include "flash/flash_steps.h"
#include "platform/file_replace.h"
#include "platform/regular_open.h"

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

// The first 4096 bytes of the image, checked as they are read: the file may have changed since
// it was chosen, and only the bytes checked here are programmed. A shorter file is refused
// before anything is sent: its missing pages would be programmed with whatever the buffer held.
BinCheck readCalibration(const std::string& path, Calibration& out) {
  const UniqueFile f = fopenForReading(path);
  if (!f) return BinCheck::CannotOpen;
  const size_t got = std::fread(out.data(), 1, out.size(), f.get());
  return checkFlashBin(std::span<const uint8_t>(out.data(), got));
}

std::string_view binRefusal(BinCheck check) {
  switch (check) {
    case BinCheck::NotFlashEdition:
      return kNotFlashBinText;
    case BinCheck::TooShort:
      return kShortFlashBinText;
    case BinCheck::CannotOpen:
    case BinCheck::Accepted:
      break;
  }
  return "Failed opening BIN File";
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

// The new image: the calibration area, the fill and the trailer block.
std::vector<uint8_t> readImage(std::span<const uint8_t> area) {
  std::vector<uint8_t> image(area.begin(), area.end());
  image.resize(image.size() + kFlashFillSize, 0xFF);
  const auto trailer = flashTrailerBlock();
  image.insert(image.end(), trailer.begin(), trailer.end());
  return image;
}

// A failure of the file, with the system's reason on a line of its own.
int fileFailed(FlashLink& link, std::string_view text, const std::string& reason) {
  failed(link, text);
  if (!reason.empty()) failed(link, reason);
  return -1;
}

int readSteps(FlashLink& link, FlashJob& job, const std::string& binPath) {
  say(link, "Bank Read Starting");
  if (opening(link, job) != 0) return -1;
  if (link.sendSlInfo(job) != 0) return failed(link, stepFailure(FlashStep::TxSlInfo));
  if (link.sendSlRequestCal(job) != 0) return failed(link, stepFailure(FlashStep::TxSlRequestCal));
  const std::vector<uint8_t> image = readImage(link.reply().calibrationArea());
  say(link, "Bank Read Successful");
  if (link.sendSlStop(true) != 0) return failed(link, "TxSlStop Failed  ");
  // The file is replaced only now, whole: a failed read or write leaves the old one as it was.
  const ReplaceResult written = replaceFile(
      binPath, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
  if (!written.ok()) return fileFailed(link, "File Write Failed", written.reason);
  return 0;
}

}  // namespace

int programBank(FlashLink& link, FlashJob& job, const std::string& binPath) {
  Calibration image{};
  int result = -1;
  if (const BinCheck check = readCalibration(binPath, image); check != BinCheck::Accepted) {
    failed(link, binRefusal(check));
  } else {
    result = programSteps(link, job, image);
  }
  finish(link, result, "     -Flashing Failed-", "    -Flashing Successful-");
  return result;
}

int readBank(FlashLink& link, FlashJob& job, const std::string& binPath) {
  int result = -1;
  // Checked before the ECM is asked: a device, a pipe or a folder is never replaced.
  if (const ReplaceResult problem = replaceProblem(binPath); !problem.ok()) {
    fileFailed(link, "Failed opening BIN File", problem.reason);
  } else {
    result = readSteps(link, job, binPath);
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
