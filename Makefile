# Front door: `make run` and `make test`; both install what is missing first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: setup configure web build run test test-native test-web test-e2e test-fuzz bench fuzz clean

setup:
	@bash scripts/setup.sh

configure:
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

web:
	@cd web && npm run --silent build

build: setup web configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/corvanta

test: build
	@$(MAKE) --no-print-directory test-native test-web test-e2e test-fuzz

test-native:
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-web:
	@cd web && npm test --silent

test-e2e:
	@if [ -x tests/e2e/run.sh ]; then tests/e2e/run.sh; else echo "e2e: no suite yet"; fi

test-fuzz:
	@bash tests/fuzz/run.sh 60

bench: build
	@bash bench/run.sh $(BUILD_DIR)

fuzz: setup
	@bash tests/fuzz/run.sh $(or $(FUZZ_SECONDS),600)

clean:
	rm -rf $(BUILD_DIR) web/dist
