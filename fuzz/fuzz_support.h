// What the fuzz targets share: the invariant check that ends the run, and a scratch folder for
// targets whose code under test reads a file, with the input written there.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace arv::fuzz {

inline void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// Where the scratch folder goes: TMPDIR when set, else memory (/dev/shm) when the machine has
// it, since creating and truncating the input file on a disk costs more than most targets' work.
inline std::string scratchRoot() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') return tmp;
  if (::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return "/tmp";
}

// A fresh folder for the whole run, removed at exit. Kept on the heap: the exit handler runs
// after static strings are gone.
inline const std::string& scratchFolder() {
  static const std::string* folder = [] {
    std::string pattern = scratchRoot() + "/arv_fuzz_XXXXXX";
    check(::mkdtemp(pattern.data()) != nullptr, "no scratch folder");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratchFolder(), ignored);
    });
    return new std::string(pattern + "/");
  }();
  return *folder;
}

// Writes the input to NAME in the scratch folder and returns its path.
inline std::string inputFile(const char* name, const uint8_t* data, size_t size) {
  const std::string path = scratchFolder() + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  check(f != nullptr, "input file cannot be created");
  check(std::fwrite(data, 1, size, f) == size, "input file cannot be written");
  check(std::fclose(f) == 0, "input file cannot be closed");
  return path;
}

}  // namespace arv::fuzz
