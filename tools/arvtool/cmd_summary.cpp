// arvtool summary LOG...: one row per log (length, frames, checksum errors, marks, highest engine
// speed, pressure and road speed, the wideband's range at full throttle, knock events and the
// best quarter-mile run), the logs read on worker threads, each once, printed in the order given.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analysis_build.h"
#include "analysis/log_summary/log_summary.h"
#include "analysis_tool.h"
#include "platform/stderr_print.h"
#include "platform/unique_file.h"
#include "tool_files.h"
#include "tool_settings.h"

namespace arv::tool {

namespace {

constexpr Operand kOperands[] = {{"LOG", FileKind::Log, nullptr, true}};
constexpr Option kOptions[] = {
    kConfigOption,
    {"csv", 0, ValueKind::Flag, nullptr, "a heading row and comma-separated rows"},
    {"json", 0, ValueKind::Flag, nullptr, "one JSON object a log"},
    {"", 'j', ValueKind::Integer, "N", "read the logs on N worker threads (default: one a core)", 1,
     1024},
};
// Fewer logs than this finish before progress would tell anything.
constexpr size_t kProgressFromLogs = 5;

enum class Form { Text, Csv, Json };

struct SummaryArgs {
  std::vector<std::string> logs;
  std::optional<std::string> config;
  Form form = Form::Text;
  unsigned workers = 0;  // 0: one per core
};

// When problem is set, summary keeps its default values, so a printer must test problem before it
// reads any figure.
struct SummaryRow {
  LogSummary summary;
  std::optional<std::string> problem;  // why the log could not be read
};

// Nothing returned means the arguments contradict each other; runSummary turns that into status 2.
std::optional<SummaryArgs> parseSummaryArgs(const ParsedArgs& args) {
  SummaryArgs out;
  if (args.has("--csv") && args.has("--json")) {
    fail("--csv and --json exclude each other");
    return std::nullopt;
  }
  out.form = args.has("--csv") ? Form::Csv : args.has("--json") ? Form::Json : Form::Text;
  out.config = args.text("--config");
  // The table declares a minimum of 1 for -j, which leaves 0 free to mean that it was not given.
  out.workers = static_cast<unsigned>(args.number("-j").value_or(0));
  out.logs = args.operands;
  return out;
}

// The lines of one log after another, written into the same memory: a fresh buffer per log would
// map and unmap a megabyte for each, and the workers would queue on the kernel's lock for that.
class LineBuffer {
 public:
  // Makes a stdio stream whose writes end up in text_, so code that writes to a FILE can fill a
  // string. The stream keeps this object's address as its cookie.
  LineBuffer() {
    // Only the write hook is set; the null close hook means that closing the stream does nothing
    // beyond stdio's own work.
    cookie_io_functions_t io{};
    // A lambda without captures converts to the plain function pointer that fopencookie takes, so
    // the object comes in through self. It must return n, since a smaller count would tell stdio
    // that the write fell short.
    io.write = [](void* self, const char* data, size_t n) -> ssize_t {
      static_cast<LineBuffer*>(self)->text_.append(data, n);
      return static_cast<ssize_t>(n);
    };
    file_.reset(::fopencookie(this, "w", io));
  }
  // A copy's stream would go on writing into the original's text_, because the cookie is a fixed
  // address. Declaring these also rules out moves.
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  // Empty, ready for the next log; nothing when the stream could not be made.
  std::FILE* restart() {
    // Drops the characters but in the usual libraries keeps the capacity, which is what lets the
    // next log reuse the memory.
    text_.clear();
    return file_.get();
  }
  // Shows only what the stream has flushed so far, not what still waits in stdio's buffer.
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  UniqueFile file_;  // after the text its writes go to, so it is closed first
};

// Turns one log into a row: the analysis is written as lines into buffer, and summarizeLines reads
// them back. A failure is stored in the row and not returned as an error, so the worker goes on to
// its next log. The session and buffer must belong to the calling thread alone, as neither is
// locked here.
SummaryRow summarize(const std::string& log, AnalysisToolSession& session, LineBuffer& buffer) {
  SummaryRow row;
  row.problem = inputFileProblem(log);
  if (row.problem) return row;
  std::FILE* out = buffer.restart();
  // Without a stream the build is skipped and a default result stands in. The test below checks
  // out again, so it does not depend on what a default result says of itself.
  const AnalysisBuildResult built =
      out == nullptr ? AnalysisBuildResult{} : buildAnalysisFile(log, out, session.context());
  // Reported before the result is tested, so the message is passed on for a failed build too.
  session.report(built.message);
  if (out == nullptr || !built.ok()) {
    row.problem = "cannot read " + log;
    return row;
  }
  // The last argument uses the same kphOrMph test as runSummary, which picks the column's name;
  // the two must agree or speeds would appear under the wrong unit.
  row.summary = summarizeLines(buffer.text(), built.knockCounts, built.checksumErrors,
                               session.settings().kphOrMph == 1);
  return row;
}

// "summary: K/N logs" as logs finish: rewritten in place on a terminal, else a line per tenth.
class Progress {
 public:
  explicit Progress(size_t total)
      : total_(total),
        shown_(total >= kProgressFromLogs),
        terminal_(::isatty(STDERR_FILENO) == 1) {}
  // Called by every worker. The lock covers both the count and the print, so the numbers come out
  // in rising order; shown_ is read outside it because it does not change after construction.
  void done() {
    if (!shown_) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
    // At least 1, as done_ is divided by it: 7 logs give 0, raised to 1, so each log gets a line.
    // With 25 logs it is 2, giving lines at 2, 4 and so on to 24, then the final one at 25.
    const size_t tenth = std::max<size_t>(1, total_ / 10);
    if (terminal_) {
      printStderr("\rarvtool: summary: %zu/%zu logs%s", done_, total_, done_ == total_ ? "\n" : "");
    } else if (done_ % tenth == 0 || done_ == total_) {
      printStderr("arvtool: summary: %zu/%zu logs\n", done_, total_);
    }
  }

 private:
  size_t total_;
  bool shown_;
  bool terminal_;
  std::mutex mutex_;
  size_t done_ = 0;
};

// Each worker takes the next log not yet taken, with settings, channels and a frame source of its
// own; the rows land in their log's place.
std::vector<SummaryRow> summarizeAll(const std::vector<std::string>& logs, const Settings& settings,
                                     unsigned workers) {
  // Sized before any thread starts, so the vector never reallocates and each worker writes only
  // elements that no other touches. That is why the rows need no lock.
  std::vector<SummaryRow> rows(logs.size());
  std::atomic<size_t> next{0};
  Progress progress(logs.size());
  auto work = [&] {
    AnalysisToolSession session(settings);
    LineBuffer buffer;
    // The atomic increment hands each index to one worker only. With 3 logs and 2 workers, 0, 1
    // and 2 are taken, then the draws of 3 and 4 end the two loops.
    for (size_t i = next++; i < logs.size(); i = next++) {
      rows[i] = summarize(logs[i], session, buffer);
      progress.done();
    }
  };
  std::vector<std::thread> threads;
  // Counts from 1 because the calling thread is a worker itself: 4 workers means 3 new threads.
  for (unsigned w = 1; w < workers; ++w) threads.emplace_back(work);
  work();
  // The threads use rows, next and progress by reference, so all must end before these locals go
  // or rows is returned.
  for (std::thread& t : threads) t.join();
  return rows;
}

std::string optionalNumber(const std::optional<double>& v, const char* format, const char* none) {
  if (!v) return none;
  char text[32];
  std::snprintf(text, sizeof text, format, *v);
  return text;
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Always quotes, so commas and line breaks stay inside the field, and doubles inner quotes: a"b
// becomes "a""b".
std::string csvText(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

void printText(const std::vector<std::string>& logs, const std::vector<SummaryRow>& rows,
               const char* speedName) {
  // Starts at the length of the heading "file" and grows to the longest name, counted in bytes.
  int width = 4;
  for (const std::string& log : logs) width = std::max(width, static_cast<int>(log.size()));
  std::printf("%-*s %8s %7s %5s %5s %5s %4s %4s %6s %6s %5s %6s %5s %7s\n", width, "file",
              "seconds", "frames", "bad", "marks", "RPM", "MAP", speedName, "WB lo", "WB hi",
              "knock", "ET", "trap", "start");
  for (size_t i = 0; i < rows.size(); ++i) {
    const SummaryRow& row = rows[i];
    if (row.problem) {
      std::printf("%-*s %s\n", width, logs[i].c_str(), row.problem->c_str());
      continue;
    }
    const LogSummary& s = row.summary;
    std::printf("%-*s %8.1f %7ld %5ld %5ld %5.0f %4.0f %4.0f %6s %6s %5ld", width, logs[i].c_str(),
                s.seconds, s.frames, s.checksumErrors, s.marks, s.maxRpm, s.maxMap, s.maxSpeed,
                optionalNumber(s.minFullThrottleWideband, "%.1f", "-").c_str(),
                optionalNumber(s.maxFullThrottleWideband, "%.1f", "-").c_str(), s.knockEvents);
    if (s.bestRun) {
      std::printf(" %6.2f %5.1f %7ld\n", s.bestRun->quarterMile, s.bestRun->quarterMileSpeed,
                  s.bestRun->start);
    } else {
      // "none" stands in the ET column, and trap and start are left off the line.
      std::printf(" %6s\n", "none");
    }
  }
}

// CR LF line ends, as the other CSV outputs have.
void printCsv(const std::vector<std::string>& logs, const std::vector<SummaryRow>& rows,
              const char* speedName) {
  std::printf(
      "file,seconds,frames,checksum_errors,marks,max_rpm,max_map,max_%s,wb_min_full_"
      "throttle,wb_max_full_throttle,knock_events,quarter_mile,trap_speed,run_start,"
      "problem\r\n",
      speedName);
  for (size_t i = 0; i < rows.size(); ++i) {
    const SummaryRow& row = rows[i];
    std::printf("%s,", csvText(logs[i]).c_str());
    if (row.problem) {
      // Each row has 15 fields, so 14 commas. The name brought one and these 13 carry the reason
      // to the last column; a new column needs another here.
      std::printf(",,,,,,,,,,,,,%s\r\n", csvText(*row.problem).c_str());
      continue;
    }
    const LogSummary& s = row.summary;
    std::printf("%.2f,%ld,%ld,%ld,%.0f,%.0f,%.0f,%s,%s,%ld,", s.seconds, s.frames, s.checksumErrors,
                s.marks, s.maxRpm, s.maxMap, s.maxSpeed,
                optionalNumber(s.minFullThrottleWideband, "%.1f", "").c_str(),
                optionalNumber(s.maxFullThrottleWideband, "%.1f", "").c_str(), s.knockEvents);
    if (s.bestRun) {
      std::printf("%.6f,%.6f,%ld,\r\n", s.bestRun->quarterMile, s.bestRun->quarterMileSpeed,
                  s.bestRun->start);
    } else {
      // Three commas leave the run's three fields and the problem field empty, matching the count
      // in the branch above.
      std::printf(",,,\r\n");
    }
  }
}

void printJson(const std::vector<std::string>& logs, const std::vector<SummaryRow>& rows,
               const char* speedName) {
  std::printf("[\n");
  for (size_t i = 0; i < rows.size(); ++i) {
    const SummaryRow& row = rows[i];
    std::printf("  {\"file\": %s", jsonString(logs[i]).c_str());
    // An unreadable log's object has only file and problem, so a consumer must look for problem
    // before the figures.
    if (row.problem) {
      std::printf(", \"problem\": %s}", jsonString(*row.problem).c_str());
    } else {
      const LogSummary& s = row.summary;
      std::printf(
          ", \"seconds\": %.2f, \"frames\": %ld, \"checksumErrors\": %ld, \"marks\": %ld, "
          "\"maxRpm\": %.0f, \"maxMap\": %.0f, \"max%s\": %.0f, "
          "\"wbMinFullThrottle\": %s, \"wbMaxFullThrottle\": %s, \"knockEvents\": %ld, "
          "\"bestRun\": ",
          s.seconds, s.frames, s.checksumErrors, s.marks, s.maxRpm, s.maxMap, speedName, s.maxSpeed,
          optionalNumber(s.minFullThrottleWideband, "%.1f", "null").c_str(),
          optionalNumber(s.maxFullThrottleWideband, "%.1f", "null").c_str(), s.knockEvents);
      // The first closing brace ends the run and the second the log's object; the null branch has
      // only the latter to close.
      if (s.bestRun) {
        std::printf("{\"quarterMile\": %.6f, \"trapSpeed\": %.6f, \"start\": %ld}}",
                    s.bestRun->quarterMile, s.bestRun->quarterMileSpeed, s.bestRun->start);
      } else {
        std::printf("null}");
      }
    }
    // JSON allows no comma after the last element.
    std::printf("%s\n", i + 1 < rows.size() ? "," : "");
  }
  std::printf("]\n");
}

// Status 2 stands for bad arguments, unusable settings or output that could not be flushed, 1 for
// at least one log with a problem, and 0 otherwise.
int runSummary(const ParsedArgs& args) {
  const std::optional<SummaryArgs> parsed = parseSummaryArgs(args);
  if (!parsed) return 2;
  const std::optional<Settings> settings = loadToolSettings(parsed->config);
  if (!settings) return 2;
  unsigned workers = parsed->workers;
  // hardware_concurrency() may return 0 when it cannot tell, hence the floor of 1.
  if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
  // More workers than logs would find nothing to take: 16 cores and 3 logs give 3 workers.
  workers = std::min(workers, static_cast<unsigned>(parsed->logs.size()));

  const std::vector<SummaryRow> rows = summarizeAll(parsed->logs, *settings, workers);
  const bool kph = settings->kphOrMph == 1;
  if (parsed->form == Form::Csv) {
    printCsv(parsed->logs, rows, kph ? "kph" : "mph");
  } else if (parsed->form == Form::Json) {
    printJson(parsed->logs, rows, kph ? "Kph" : "Mph");
  } else {
    printText(parsed->logs, rows, kph ? "KPH" : "MPH");
  }
  // Flushed before the status is chosen, so a late write error is noticed; it outranks an
  // unreadable log.
  if (std::fflush(stdout) != 0) return 2;
  for (const SummaryRow& row : rows) {
    if (row.problem) return 1;
  }
  return 0;
}

}  // namespace

ARV_COMMAND("summary", kOperands, kOptions,
            "one row per log: length, frames, marks, maxima, full-throttle wideband, knock and the "
            "best quarter mile (status 1 when a log could not be read)",
            runSummary);

}  // namespace arv::tool
