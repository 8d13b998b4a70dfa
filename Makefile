# The two ways in: `make run` starts the program, `make test` runs every test.
BUILD ?= build
TEST_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, so that the first start does not wait for every test to be built.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target lumo
	./$(BUILD)/src/app/lumo $(ARGS)

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer, built in a folder of its own:
# a read of freed memory or an undefined operation fails the test that did it, where an optimised
# build may pass by chance. The sanitizers' settings are built into the tests (tests/CMakeLists.txt).
test: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DLUMO_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The benchmarks of the scheduling rules, built optimised in their own folder.
bench:
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMO_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target lumo_bench lumo_fill
	./$(BENCH_BUILD)/bench/lumo_bench

clean:
	rm -rf $(BUILD) $(TEST_BUILD)
