# The README's contract: `make demo`, `make test`, `make bench`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja
CTEST = ctest --output-on-failure -j $(JOBS)

.PHONY: setup build test test-release test-asan test-tsan test-fuzz demo bench clean

setup:
	bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)/release -j $(JOBS)

test-release: build
	$(CTEST) --test-dir $(BUILD)/release

test-asan: setup
	cmake -S . -B $(BUILD)/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKL_SANITIZE=address
	cmake --build $(BUILD)/asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(CTEST) --test-dir $(BUILD)/asan

# Only the concurrency suite runs under TSan: the program and its format modules are not built.
test-tsan: setup
	cmake -S . -B $(BUILD)/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKL_SANITIZE=thread
	cmake --build $(BUILD)/tsan -j $(JOBS) --target kl_concurrency_tests
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 $(CTEST) --test-dir $(BUILD)/tsan

test-fuzz: setup
	bash tests/fuzz/run.sh $(BUILD)/fuzz $(JOBS)

test: test-release test-asan test-tsan test-fuzz

# The demo: a built-in test signal through every module, report on stdout, audio in $(DEMO_DIR),
# and a picture of the editor showing the same setting after the same signal.
DEMO_DIR ?= out/demo
KL_PROGRAM = $(BUILD)/release/bin/kestrolumenfold

demo: build
	mkdir -p $(DEMO_DIR)
	$(KL_PROGRAM) testsignal $(DEMO_DIR)/demo-input.wav
	$(KL_PROGRAM) render $(DEMO_DIR)/demo-input.wav $(DEMO_DIR)/demo-output.wav \
	  --settings resources/demo/demo-settings.txt --order eq,comp,clip,limit --save-state $(DEMO_DIR)/demo-state.json
	$(KL_PROGRAM) editor --png $(DEMO_DIR)/editor.png --input $(DEMO_DIR)/demo-input.wav --state $(DEMO_DIR)/demo-state.json

bench: setup
	cmake -S . -B $(BUILD)/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DKL_BENCH=ON
	cmake --build $(BUILD)/bench -j $(JOBS)
	for b in $(BUILD)/bench/bench/kl_bench_*; do [ -x "$$b" ] || continue; echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf $(BUILD)
