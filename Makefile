# The two ways in: `make run` starts the program, `make test` runs every test.
BUILD ?= build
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

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The benchmarks of the scheduling rules, built optimised in their own folder.
bench:
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMO_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target lumo_bench lumo_fill
	./$(BENCH_BUILD)/bench/lumo_bench

clean:
	rm -rf $(BUILD)
