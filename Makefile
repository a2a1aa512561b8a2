# The two commands that matter: `make run` and `make test`. Both install
# what is missing, configure and build first.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || sysctl -n hw.ncpu 2>/dev/null || echo 4)

.PHONY: all deps test-deps configure build run test bench bench-build golden clean

all: build

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh --test

configure:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: deps configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/trivola4

test: test-deps configure
	@cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# make bench: builds and runs every benchmark and prints one table (about
# two minutes: docs/PERFORMANCE.md). BENCH_ARGS=--quick for a short run.
# bench-build only builds them, as CI does.
bench: bench-build
	@$(BUILD)-bench/bench/run_all $(BENCH_ARGS)

bench-build:
	@scripts/install-deps.sh --bench
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DTRIVOLA_BENCH=ON -DTRIVOLA_TESTS=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)

# Rewrites the reference pictures after an intended change of a screen.
golden: build
	scripts/make-golden.sh $(BUILD)/trivola4 tests/golden

clean:
	rm -rf $(BUILD) $(BUILD)-bench
