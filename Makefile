# The two commands: `make play` and `make test`. Everything else is a helper.
PRESET ?= release
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)
GARAGE := $(BUILD)/app/garage

.PHONY: play test tsan deps build demo bench web serve clean asan-test fuzz soak package

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake --preset $(PRESET)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

play: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display here: 'make play' needs a screen. 'make demo' plays the game headless and saves pictures."; \
	  exit 1; \
	fi
	$(GARAGE)

test: build
	@if [ "$${GARAGE_NO_WEB:-0}" != 1 ]; then $(MAKE) --no-print-directory web; fi
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory asan-test

# The native tests again under ASan + UBSan: every report is fatal, leaks are
# checked (tests/sanitizers/lsan.supp names the GL driver's and the system bus's modules only).
# The software GL driver draws on the calling thread (LP_NUM_THREADS=0 in the
# preset): its sixteen rasteriser threads per test would still be exiting when
# LeakSanitizer stops the process at exit, and on a loaded machine its tracer
# then crashes. scripts/ctest-sanitized runs a test after such a crash once more.
# The web page's test runs once, in the release tree.
asan-test: deps
	@test -f build/asan/CMakeCache.txt || cmake --preset asan
	cmake --build build/asan -j $(JOBS)
	scripts/ctest-sanitized build/asan --preset asan -j $(JOBS) -E '^web_'

# libFuzzer on every harness at once for FUZZ_SECONDS each (clang, ASan + UBSan).
FUZZ_SECONDS ?= 60
fuzz: deps
	@test -f build/fuzz/CMakeCache.txt || cmake --preset fuzz
	cmake --build build/fuzz -j $(JOBS) --target fuzz_scene_loader fuzz_scenario fuzz_web_address fuzz_font_reader fuzz_png_reader fuzz_sound_reader
	scripts/fuzz-run $(FUZZ_SECONDS)

# The monkey for a million pointer events and the memory check for a thousand
# loads, under ASan + UBSan; then the memory check again in the release build,
# where the heap in use is measured (within 1 MB over the loads). SOAK_SEED
# picks another random run.
SOAK_FRAMES ?= 1200000
SOAK_LOADS ?= 1000
SOAK_SEED ?= 1
soak: deps
	@test -f build/asan/CMakeCache.txt || cmake --preset asan
	cmake --build build/asan -j $(JOBS) --target monkey_tests
	ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp \
	  build/asan/tests/monkey_tests --frames=$(SOAK_FRAMES) --loads=$(SOAK_LOADS) --seed=$(SOAK_SEED)
	@test -f build/release/CMakeCache.txt || cmake --preset release
	cmake --build build/release -j $(JOBS) --target monkey_tests
	build/release/tests/monkey_tests --gtest_filter='Monkey.ObjectsTexturesAndSoundsReturnToTheirBaselineAfterManyLoads' \
	  --loads=$(SOAK_LOADS) --seed=$(SOAK_SEED)

# The tests of what runs on more than one thread (the ad networks answer on
# their own), under ThreadSanitizer.
tsan: deps
	cmake --preset tsan
	cmake --build build/tsan -j $(JOBS) --target engine_tests game_tests
	ctest --preset tsan -j $(JOBS)

demo: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(GARAGE) --autoplay $(if $(DEMO_LANG),--lang $(DEMO_LANG)); \
	else \
	  rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo && \
	  $(GARAGE) --autoplay --headless --screenshot-dir $(BUILD)/demo $(if $(DEMO_SIZE),--size $(DEMO_SIZE)) \
	    $(if $(DEMO_LANG),--lang $(DEMO_LANG)) && \
	  echo "demo pictures: $(BUILD)/demo"; \
	fi

# The performance suite: one table of figures against peers and floors (bench/README.md).
bench: build web
	@GARAGE_BENCH=1 scripts/install-deps
	bench/run $(BUILD)

# The web page in build/web (the native assets in build/release come first).
web: deps
	JOBS=$(JOBS) scripts/web-build

# Serves build/web on 127.0.0.1 and prints the address.
serve: web
	scripts/web-serve

# The shipped desktop game (no tests, no test scene: the package preset, in
# build/package) as a Debian package, written beside the tested build as
# build/release/little-garage_VERSION_ARCH.deb, and checked as packagers check it.
package: deps
	@GARAGE_PACKAGE=1 scripts/install-deps
	@test -f build/package/CMakeCache.txt || cmake --preset package
	cmake --build build/package -j $(JOBS)
	cd build/package && cpack -B $(CURDIR)/build/release
	lintian --fail-on error build/release/little-garage_*.deb

clean:
	rm -rf build
