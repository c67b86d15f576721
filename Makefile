# The two commands: `make play` and `make test`. Everything else is a helper.
PRESET ?= release
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)
GARAGE := $(BUILD)/app/garage

.PHONY: play test tsan deps build demo bench web serve clean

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

# The tests of what runs on more than one thread (the ad networks answer on
# their own), under ThreadSanitizer.
tsan: deps
	cmake --preset tsan
	cmake --build build/tsan -j $(JOBS) --target engine_tests game_tests
	ctest --preset tsan -j $(JOBS)

demo: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(GARAGE) --autoplay; \
	else \
	  rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo && \
	  $(GARAGE) --autoplay --headless --screenshot-dir $(BUILD)/demo $(if $(DEMO_SIZE),--size $(DEMO_SIZE)) && \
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

clean:
	rm -rf build
