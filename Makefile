# The two commands of the README: `make run` and `make test`. Both install what is missing first.
JOBS    ?= $(shell nproc)
CMAKE   ?= cmake
GEN     := -G Ninja
RUN_DIR := build/run

.PHONY: all deps run-deps build run measure test test-asan test-tsan test-release test-package werror-config bench fuzz lint install package clean

all: build

# The packages for building and running the program, and those for the tests, benchmarks,
# fuzzers, lint and the package checks on top.
run-deps:
	@sh scripts/install-deps run

deps:
	@sh scripts/install-deps test

# Debian's hardening flags (fortify, stack protector, relro, bindnow) for every optimised build,
# so the tested build is the one the package ships.
HARDEN_ENV := DEB_BUILD_MAINT_OPTIONS=hardening=+all
HARDEN_CXXFLAGS = $(shell $(HARDEN_ENV) dpkg-buildflags --get CPPFLAGS) \
  $(filter-out -g -O2,$(shell $(HARDEN_ENV) dpkg-buildflags --get CXXFLAGS))
HARDEN_LDFLAGS = $(shell $(HARDEN_ENV) dpkg-buildflags --get LDFLAGS)
HARDEN := -DCMAKE_CXX_FLAGS="$(HARDEN_CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(HARDEN_LDFLAGS)"

build/release/build.ninja:
	$(CMAKE) $(GEN) -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARV_BUILD_TESTS=OFF \
	  -DARV_BUILD_BENCH=OFF

build: run-deps build/release/build.ninja
	$(CMAKE) --build build/release -j $(JOBS)

# Starts the ECM simulator and the desktop program connected to it (under Xvfb with a screenshot
# when there is no display).
run: build
	@sh scripts/run-vantix build/release $(RUN_DIR)

# CPU and memory of the desktop program while the simulator streams, MEASURE_SECONDS for each
# display of MEASURE_DISPLAYS; fails when one misses its goal.
MEASURE_SECONDS ?= 60
MEASURE_DISPLAYS ?= main diagnostics trip knock ve
measure: build
	@status=0; for d in $(MEASURE_DISPLAYS); do \
	  sh scripts/measure-vantix build/release $(MEASURE_SECONDS) $$d || status=1; \
	done; exit $$status

# The whole suite under AddressSanitizer + UndefinedBehaviorSanitizer, then the threaded tests
# under ThreadSanitizer, then the -O2 build with warnings as errors (benchmarks and fuzz replays
# included, so they cannot rot), the Debian package of that build through lintian, and the format
# and lint checks.
test: deps test-asan test-tsan test-release test-package lint

test-asan:
	$(CMAKE) $(GEN) -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DARV_WERROR=ON \
	  -DARV_SANITIZE="address;undefined" -DARV_BUILD_BENCH=OFF
	$(CMAKE) --build build/asan -j $(JOBS)
	cd build/asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

test-tsan:
	$(CMAKE) $(GEN) -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DARV_WERROR=ON \
	  -DARV_SANITIZE=thread -DARV_BUILD_BENCH=OFF
	$(CMAKE) --build build/tsan -j $(JOBS)
	cd build/tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  setarch $$(uname -m) -R ctest --output-on-failure -j $(JOBS) --timeout 300 -L "^threaded$$"

bench: deps
	$(CMAKE) $(GEN) -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DARV_BUILD_TESTS=OFF
	$(CMAKE) --build build/bench -j $(JOBS)
	sh scripts/run-bench build/bench

# Each fuzzer runs FUZZ_SECONDS under ASan/UBSan, FUZZ_JOBS of them at a time, each as FUZZ_FORKS
# workers (FUZZ_TARGETS picks some); not part of
# `make test` (which replays their corpora). Optimised, as libFuzzer needs for its speed.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
FUZZ_FORKS ?= 1
fuzz: deps
	CC=clang CXX=clang++ $(CMAKE) $(GEN) -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DARV_BUILD_FUZZ=ON -DARV_BUILD_TESTS=OFF -DARV_BUILD_BENCH=OFF -DARV_BUILD_GUI=OFF \
	  -DARV_SANITIZE="address;undefined"
	$(CMAKE) --build build/fuzz -j $(JOBS)
	FUZZ_JOBS=$(FUZZ_JOBS) FUZZ_FORKS=$(FUZZ_FORKS) FUZZ_TARGETS="$(FUZZ_TARGETS)" sh scripts/run-fuzz build/fuzz $(FUZZ_SECONDS)

# Everything, tests and benchmarks too, as a release is built: -O2 with warnings as errors.
WERROR_DIR := build/werror
werror-config:
	$(CMAKE) $(GEN) -S . -B $(WERROR_DIR) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" $(HARDEN) -DARV_WERROR=ON > /dev/null

test-release: werror-config
	$(CMAKE) --build $(WERROR_DIR) -j $(JOBS)

# The package of the -O2 build, which `make package` builds the same way, must pass lintian with
# no error or warning (skipped where lintian is not installed).
test-package: test-release
	@if ! command -v lintian > /dev/null; then \
	  echo "test-package: lintian not installed, the package is not checked"; exit 0; fi; \
	cd $(WERROR_DIR) && rm -rf package && \
	{ cpack -G DEB -B package > package.log 2>&1 || { cat package.log; exit 1; }; } && \
	if lintian --fail-on error,warning package/vantix_*.deb > lintian.log 2>&1; then \
	  echo "test-package: lintian clean"; else grep -v 'root privileges' lintian.log; exit 1; fi

# clang-format over the tree, clang-tidy over src/ and tools/ with the release build's compile
# commands (configured only: the sources need nothing generated).
TIDY_FILES := ^$(CURDIR)/(src|tools)/
lint: werror-config
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')
	run-clang-tidy -quiet -j $(JOBS) -p $(WERROR_DIR) -header-filter='$(TIDY_FILES)' \
	  '$(TIDY_FILES).*\.cpp$$' > $(WERROR_DIR)/lint.log 2>&1 || \
	  { grep -E -A3 '(warning|error):' $(WERROR_DIR)/lint.log; exit 1; }
	@echo "lint: clang-format and clang-tidy clean"

# Installs what `make` built (programs, desktop entry, icons, manual pages, completion, licence)
# under PREFIX, inside DESTDIR when given, as packagers stage a tree. It never configures or
# builds: run as root, that would leave root-owned files in build/.
PREFIX ?= /usr/local
install:
	@test -x build/release/tools/arvtool/arvtool || { echo "make install: nothing built yet; run make first" >&2; exit 1; }
	DESTDIR="$(DESTDIR)" $(CMAKE) --install build/release --prefix "$(PREFIX)"

# The Debian package build/package/vantix_VERSION_ARCH.deb (install it with apt install ./FILE).
package: deps
	$(CMAKE) $(GEN) -S . -B build/package -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" $(HARDEN) -DARV_BUILD_TESTS=OFF -DARV_BUILD_BENCH=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr
	$(CMAKE) --build build/package -j $(JOBS)
	cd build/package && cpack -G DEB

clean:
	rm -rf build
