# Two entry points: `make run` builds and starts Varnix, `make test` builds
# everything and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build bench clean

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD) && ./src/varnix

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/varnix_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	if [ -x $(BUILD)/bench/varnix_bench_soft ]; then $(BUILD)/bench/varnix_bench_soft \
	  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; fi

clean:
	rm -rf $(BUILD)
