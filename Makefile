# ORVE: the README's commands. `make run` and `make test` install what is
# missing first, so a fresh Debian 12 machine needs nothing else.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CTEST_JOBS ?= $(JOBS)

.PHONY: all deps configure build test sanitize bench fuzz run clean

all: build

deps:
	@bash scripts/deps.sh

configure: deps
	cmake --preset release >/dev/null

build: configure
	cmake --build --preset release -j $(JOBS)

test: build
	cd build/release && ctest --output-on-failure -j $(CTEST_JOBS) --timeout 120

# The whole suite under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer.
sanitize: deps
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize -j $(JOBS)
	cd build/sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(CTEST_JOBS) --timeout 300

bench: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	@for b in build/bench/bench/*_bench; do echo "== $$b"; "$$b" || exit 1; done

# Each fuzz target for FUZZ_SECONDS (default 60), seeded from the test
# fixtures; findings land in build/fuzz/findings.
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/fuzz.sh

clean:
	rm -rf build

run: build
	./build/release/orve
