# Thin wrapper around CMake; see README.md.
BUILD_DIR ?= build
JOBS ?= 2
RUN_DIR ?= $(BUILD_DIR)/run

.PHONY: setup configure build run test bench clean

setup:
	@bash scripts/setup-deps

configure:
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: setup configure
	@cmake --build $(BUILD_DIR) -j$(JOBS)

# OLBRIX on a fresh working copy of the demo installation, so nothing tracked changes.
run: build
	@rm -rf $(RUN_DIR) && mkdir -p $(RUN_DIR) && cp -r demo/. $(RUN_DIR)/
	@cd $(RUN_DIR) && $(abspath $(BUILD_DIR))/olbrix

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS)

bench: build
	@for b in $$(find $(BUILD_DIR)/bench -name "*_bench" -type f -perm -u+x | sort); do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf $(BUILD_DIR)
