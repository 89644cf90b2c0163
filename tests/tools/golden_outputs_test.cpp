// The outputs of the log commands over a set of synthetic logs, pinned by digest: every byte of
// decode, analyze, dump (both forms, both header forms), knock, trip, quarter and graph stays as
// it was when the digests were recorded. A mismatch prints the new table row to compare or
// re-record.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "support/tool_runner.h"

namespace arv {
namespace {

// The name serves twice, as the stem of the log's file name and as the first part of the row names
// in kGolden. A change to synthArgs changes the log and with it every digest recorded for it.
struct GoldenLog {
  const char* name;
  const char* synthArgs;
};

// Fixed seeds and scenarios; together they hold marks, time records, corrupted frames, knock and
// full-throttle runs.
constexpr GoldenLog kLogs[] = {
    {"drive", "--seconds 240 --seed 1 --scenario drive"},
    {"idle", "--seconds 60 --seed 2 --scenario idle"},
    {"wot", "--seconds 90 --seed 3 --scenario wot"},
};

// Built-in settings, and one file that changes every unit and adds a wideband and a pressure
// channel (the dump's channel columns, the analysis line's WB column).
constexpr const char* kVariantConfig =
    "[TEMPERSCALE] 0\r\n[KPHORMPH] 1\r\n[TRANSTYPE] 1\r\n"
    "[AD0TYPE] 0\r\n[AD0INSTA] 1\r\n[AD0INDEX] 1\r\n[AD0WBPREF] 1\r\n"
    "[AD1TYPE] 1\r\n[AD1INSTA] 6\r\n[AD1INDEX] 6\r\n[AD1FPPREF] 1\r\n";

// The args begin with the verb, and the test puts the log's path right behind it. With
// writesOutFile set they must end in "-o", because the output path is appended at the very end of
// the line.
struct GoldenCommand {
  const char* name;
  const char* args;    // after "arvtool COMMAND LOG"
  bool writesOutFile;  // the output goes to -o OUT rather than standard output
};

// Fourteen commands over three logs and two configurations make the 84 rows of kGolden. A new
// entry here therefore needs six new rows, and the test prints each of them ready to paste.
constexpr GoldenCommand kCommands[] = {
    {"decode", "decode", false},
    {"analyze", "analyze -o", true},
    {"dump", "dump -o", true},
    {"dump-csv", "dump --csv -o", true},
    {"dump-single", "dump --single-header -o", true},
    {"dump-csv-single", "dump --csv --single-header -o", true},
    {"knock-average", "knock --view average", false},
    {"knock-peak", "knock --view peak", false},
    {"knock-total", "knock --view total", false},
    {"knock-counts-boost", "knock --view counts --boost", false},
    {"trip", "trip", false},
    {"quarter-0", "quarter --start 0", false},
    {"quarter-400", "quarter --start 400", false},
    {"graph", "graph -o", true},
};

// The size stands beside the digest because a digest only tells that something changed, while the
// size tells by how much. Equal digests under different names are expected: the knock tables are
// the same under both configurations, and the counts-boost table is the same for all three logs.
struct Golden {
  const char* name;  // log/config/command
  uint64_t digest;   // FNV-1a 64 of the output bytes
  size_t bytes;
};

// clang-format off
constexpr Golden kGolden[] = {
    {"drive/builtin/decode", 0x5f17eacde28d8000ull, 1899463},
    {"drive/builtin/analyze", 0xedca0cdbeba5e53dull, 432185},
    {"drive/builtin/dump", 0xe29ad7dc8a35531full, 871667},
    {"drive/builtin/dump-csv", 0x7bde0f16e1d15a83ull, 799740},
    {"drive/builtin/dump-single", 0x9f1cb9fc9ca11bb4ull, 813030},
    {"drive/builtin/dump-csv-single", 0x400c82eeff3e6a94ull, 745606},
    {"drive/builtin/knock-average", 0xbf22fd9d245a1d3eull, 1243},
    {"drive/builtin/knock-peak", 0x8e698ec38a7400beull, 1243},
    {"drive/builtin/knock-total", 0x1648607b34baaa91ull, 1243},
    {"drive/builtin/knock-counts-boost", 0x8ac0b76b43d3c5d0ull, 952},
    {"drive/builtin/trip", 0x9b5408ad36116251ull, 147},
    {"drive/builtin/quarter-0", 0x27b4d34d3f365050ull, 180},
    {"drive/builtin/quarter-400", 0x28fa6e7d8e7025aeull, 178},
    {"drive/builtin/graph", 0x6742b3253a427039ull, 56315},
    {"drive/variant/decode", 0xba58721b1e7f685cull, 2156876},
    {"drive/variant/analyze", 0xcbd493d5be6290fbull, 432185},
    {"drive/variant/dump", 0xca42eac12923b7b7ull, 917900},
    {"drive/variant/dump-csv", 0x96551cb571cc2841ull, 845973},
    {"drive/variant/dump-single", 0x2c2a24b1ec05d386ull, 856656},
    {"drive/variant/dump-csv-single", 0x92bb3527c1c71eaaull, 789232},
    {"drive/variant/knock-average", 0xbf22fd9d245a1d3eull, 1243},
    {"drive/variant/knock-peak", 0x8e698ec38a7400beull, 1243},
    {"drive/variant/knock-total", 0x1648607b34baaa91ull, 1243},
    {"drive/variant/knock-counts-boost", 0x8ac0b76b43d3c5d0ull, 952},
    {"drive/variant/trip", 0x46a325d9197d05c9ull, 147},
    {"drive/variant/quarter-0", 0x0454b63ff4dc0ea6ull, 180},
    {"drive/variant/quarter-400", 0xcae2255666905a81ull, 178},
    {"drive/variant/graph", 0x07c6177dbe583369ull, 59607},
    {"idle/builtin/decode", 0x0cda3774fc4627cfull, 477510},
    {"idle/builtin/analyze", 0x94ad69ec4717c5beull, 108455},
    {"idle/builtin/dump", 0xdd9cf91245901a06ull, 218307},
    {"idle/builtin/dump-csv", 0x99c8d565ebccda2aull, 200290},
    {"idle/builtin/dump-single", 0x1d11e3e1532d6041ull, 204180},
    {"idle/builtin/dump-csv-single", 0x5d0203954a36694bull, 187246},
    {"idle/builtin/knock-average", 0x0c30c3c2cf2454b5ull, 1243},
    {"idle/builtin/knock-peak", 0xccf666a4ab747155ull, 1243},
    {"idle/builtin/knock-total", 0x844bc29c75f4cbfeull, 1243},
    {"idle/builtin/knock-counts-boost", 0x8ac0b76b43d3c5d0ull, 952},
    {"idle/builtin/trip", 0x647ceee43e6b688dull, 139},
    {"idle/builtin/quarter-0", 0x50d80358372a100aull, 173},
    {"idle/builtin/quarter-400", 0x6290ed584150ac2eull, 173},
    {"idle/builtin/graph", 0xa15c2a1e5461ea92ull, 25707},
    {"idle/variant/decode", 0x7504de499b74902eull, 533440},
    {"idle/variant/analyze", 0x147e7aa11055a4c9ull, 108455},
    {"idle/variant/dump", 0x72120c89cb7250b2ull, 229890},
    {"idle/variant/dump-csv", 0xf1c8a415aa12556cull, 211873},
    {"idle/variant/dump-single", 0x7edd93dc0fbdb82full, 215136},
    {"idle/variant/dump-csv-single", 0x7084a26aa4d9892full, 198202},
    {"idle/variant/knock-average", 0x0c30c3c2cf2454b5ull, 1243},
    {"idle/variant/knock-peak", 0xccf666a4ab747155ull, 1243},
    {"idle/variant/knock-total", 0x844bc29c75f4cbfeull, 1243},
    {"idle/variant/knock-counts-boost", 0x8ac0b76b43d3c5d0ull, 952},
    {"idle/variant/trip", 0x6bbb97b54d6f71fbull, 140},
    {"idle/variant/quarter-0", 0x50d80358372a100aull, 173},
    {"idle/variant/quarter-400", 0x6290ed584150ac2eull, 173},
    {"idle/variant/graph", 0x5421c4657cb23d37ull, 27187},
    {"wot/builtin/decode", 0xc022656a2a32b6dbull, 694185},
    {"wot/builtin/analyze", 0xe2c8af406855ecf8ull, 160993},
    {"wot/builtin/dump", 0x105d50dc0dc507c8ull, 324978},
    {"wot/builtin/dump-csv", 0x2911079beed4c606ull, 298197},
    {"wot/builtin/dump-single", 0x630a23e3bf9ac8a5ull, 302990},
    {"wot/builtin/dump-csv-single", 0x5257bab8188191e1ull, 277862},
    {"wot/builtin/knock-average", 0x1888d7ac32ada4ffull, 1243},
    {"wot/builtin/knock-peak", 0x1cbe86a98cc91255ull, 1243},
    {"wot/builtin/knock-total", 0xb367f8679195eafbull, 1243},
    {"wot/builtin/knock-counts-boost", 0x8ac0b76b43d3c5d0ull, 952},
    {"wot/builtin/trip", 0x6dae148ee1c170c7ull, 142},
    {"wot/builtin/quarter-0", 0xd2beddfbe536d335ull, 179},
    {"wot/builtin/quarter-400", 0x92b9ed4bd9d99550ull, 176},
    {"wot/builtin/graph", 0xa18fee7bb39b5e85ull, 37119},
    {"wot/variant/decode", 0x765ed5355701298dull, 785293},
    {"wot/variant/analyze", 0x64b23cf0f44fb32eull, 160993},
    {"wot/variant/dump", 0x37c5ff8df4dc2d03ull, 342193},
    {"wot/variant/dump-csv", 0x207af46e950c6a79ull, 315412},
    {"wot/variant/dump-single", 0x7d8a83815e53eeccull, 319248},
    {"wot/variant/dump-csv-single", 0xd12aee1a677e8370ull, 294120},
    {"wot/variant/knock-average", 0x1888d7ac32ada4ffull, 1243},
    {"wot/variant/knock-peak", 0x1cbe86a98cc91255ull, 1243},
    {"wot/variant/knock-total", 0xb367f8679195eafbull, 1243},
    {"wot/variant/knock-counts-boost", 0x8ac0b76b43d3c5d0ull, 952},
    {"wot/variant/trip", 0xe60d5573d0361d27ull, 143},
    {"wot/variant/quarter-0", 0x1b5fd27ef0aac768ull, 179},
    {"wot/variant/quarter-400", 0x6d7305b8b67e682dull, 176},
    {"wot/variant/graph", 0xffc10341c2c1d277ull, 38368},
};
// clang-format on

uint64_t fnv1a(const std::string& bytes) {
  // The standard start value of 64-bit FNV-1a, which is also the digest of empty output.
  uint64_t h = 0xcbf29ce484222325ull;
  // Taken as unsigned char because plain char may be signed: a byte from 0x80 up would then be
  // widened with ones and change the upper bits of h, and digests would depend on the platform.
  for (unsigned char c : bytes) {
    // The order of these two steps is what makes it FNV-1a; multiplying first is FNV-1 and gives
    // other digests.
    h ^= c;
    // Relies on unsigned overflow, which simply keeps the low 64 bits.
    h *= 0x100000001b3ull;
  }
  return h;
}

// Returns a pointer into the constant table, valid for the whole run, or null when the name has no
// row. If a name were listed twice, the first row would count.
const Golden* goldenFor(const std::string& name) {
  for (const Golden& g : kGolden) {
    // Compares the characters, not the pointers, since one side is a std::string.
    if (name == g.name) return &g;
  }
  return nullptr;
}

TEST(GoldenOutputs, logCommandsKeepEveryByte) {
  test::ToolRunner tool;
  test::writeTextFile(tool.path("variant.cfg"), kVariantConfig);
  // The argument carries its own leading space, so it can be joined behind the log's path; for the
  // built-in settings it is empty and the line stays as it was.
  const std::vector<std::pair<std::string, std::string>> configs = {
      {"builtin", ""}, {"variant", " --config '" + tool.path("variant.cfg") + "'"}};
  for (const GoldenLog& log : kLogs) {
    const std::string logPath = tool.path(std::string(log.name) + ".dat");
    // Each log is made once and then read by 28 runs. If that fails there is nothing to compare,
    // so the whole test stops here.
    ASSERT_EQ(tool.run("synth -o '" + logPath + "' " + log.synthArgs), 0) << tool.err;
    for (const auto& [configName, configArg] : configs) {
      for (const GoldenCommand& command : kCommands) {
        const std::string name = std::string(log.name) + "/" + configName + "/" + command.name;
        // One output file is used for all commands, so it has to be read back before the next run
        // replaces it.
        const std::string outPath = tool.path("golden.out");
        std::string args = std::string(command.args);
        // Splits at the first space so that the log can go between the verb and its options. "dump
        // --csv -o" becomes "dump" and " --csv -o", and the finished line reads dump LOG --config
        // CFG --csv -o OUT.
        const size_t space = args.find(' ');
        const std::string verb = args.substr(0, space);
        // "decode" and "trip" have no options, so find gave npos. The first substr takes that as
        // the whole text, but as a start position it would throw std::out_of_range.
        const std::string rest = space == std::string::npos ? "" : args.substr(space);
        std::string line = verb + " '" + logPath + "'" + configArg + rest;
        if (command.writesOutFile) line += " '" + outPath + "'";
        // A command that fails ends the test at once, so output left in the file by an earlier
        // command is not mistaken for its own.
        ASSERT_EQ(tool.run(line), 0) << name << ": " << tool.err;
        const std::string output = command.writesOutFile ? test::readTextFile(outPath) : tool.out;
        const Golden* golden = goldenFor(name);
        char row[160];
        // Prints the row in the form of the table, padded to 16 digits so that a digest such as
        // 0x0cda3774fc4627cf keeps its leading zero. The size given to snprintf cuts an overlong
        // name short instead of writing past the buffer.
        std::snprintf(row, sizeof row, "    {\"%s\", 0x%016" PRIx64 "ull, %zu},", name.c_str(),
                      fnv1a(output), output.size());
        // Counts as a failure but goes on with the next command, so a single run lists every row
        // still to be recorded. The continue also keeps the null pointer from the comparisons
        // below.
        if (golden == nullptr) {
          ADD_FAILURE() << "no recorded digest:\n" << row;
          continue;
        }
        // Both checks are EXPECTs, so one run shows all outputs that changed, each with the row
        // that would replace the old one.
        EXPECT_EQ(output.size(), golden->bytes) << row;
        EXPECT_EQ(fnv1a(output), golden->digest) << row;
      }
    }
  }
}

}  // namespace
}  // namespace arv
