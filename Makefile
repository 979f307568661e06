# ORVE: the README's commands. `make run` and `make test` install what is
# missing first, so a fresh Debian 12 machine needs nothing else.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CTEST_JOBS ?= $(JOBS)

.PHONY: all deps configure build test test-slurm format-check format sanitize bench fuzz run clean package screenshots

all: build

deps:
	@bash scripts/deps.sh

configure: deps
	cmake --preset release >/dev/null

build: configure
	cmake --build --preset release -j $(JOBS)

test: build format-check
	cd build/release && ctest --output-on-failure -j $(CTEST_JOBS) --timeout 120

# orve-lab's README examples on a throwaway one-node Slurm cluster (installs
# Slurm and munge; not part of make test).
test-slurm: build
	bash scripts/test-slurm.sh

# Every C++ file as the repository's .clang-format lays it out: format-check
# fails and names the files that are not, format rewrites them.
SOURCES = $(shell git ls-files '*.cpp' '*.h')
format-check: deps
	@bad=$$(for f in $(SOURCES); do clang-format --dry-run -Werror "$$f" >/dev/null 2>&1 || echo "$$f"; done); \
	if [ -n "$$bad" ]; then echo "format-check: not formatted (run make format):"; echo "$$bad"; exit 1; fi; \
	echo "format-check: every file formatted"

format:
	clang-format -i $(SOURCES)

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

# The Debian package, build/release/orve_<version>_<arch>.deb.
package: build
	cd build/release && cpack -G DEB

# The README's pictures and example files under docs/, from the real windows
# on the offscreen platform.
screenshots: build
	QT_QPA_PLATFORM=offscreen ./build/release/packaging/orve_make_screenshots docs

clean:
	rm -rf build

run: build
	./build/release/orve
