# Two entry points: `make run` builds and starts Varnix, `make test` builds
# everything and runs every test.
BUILD ?= build
RUN_BUILD ?= build-run
JOBS ?= 8
CMAKE_FLAGS ?=

.PHONY: run test build bench clean

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Only the program, in a build folder of its own, showing nothing of the
# build but its errors and warnings; no test or benchmark library needed.
run:
	@mkdir -p $(RUN_BUILD)
	@cmake -S . -B $(RUN_BUILD) -DBUILD_TESTING=OFF -DVARNIX_BENCH=OFF -DVARNIX_TOOLS=OFF \
	  -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF $(CMAKE_FLAGS) > $(RUN_BUILD)/configure.log 2>&1 || \
	  { cat $(RUN_BUILD)/configure.log; exit 1; }
	@cmake --build $(RUN_BUILD) -j $(JOBS) --target varnix -- --no-print-directory -s
	@$(RUN_BUILD)/src/varnix

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/varnix_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

clean:
	rm -rf $(BUILD) $(RUN_BUILD)
