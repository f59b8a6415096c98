# Thin wrapper around CMake; see README.md.
BUILD_DIR ?= build
JOBS ?= 2
RUN_DIR ?= $(BUILD_DIR)/run

.PHONY: setup setup-test configure build run run-demo test bench clean fuzz test-asan deb install

# The packages building needs; setup-test adds those of the tests.
setup:
	@bash scripts/setup-deps build

setup-test:
	@bash scripts/setup-deps test

# The tests and benchmarks are built for test and bench only, which set
# BUILD_TESTING=ON for their prerequisites too; a build without them needs
# none of the test packages.
BUILD_TESTING ?= OFF
configure:
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$(BUILD_TESTING) >/dev/null

build: setup configure
	@cmake --build $(BUILD_DIR) -j$(JOBS)

# OLBRIX on a working copy of the demo installation, so nothing tracked changes.
# run keeps what the user made in earlier runs and only copies the demo files
# that are missing, and the program's message and help texts where demo/ has
# newer ones; run-demo starts from a fresh copy. Builds only OLBRIX and
# the help viewer it starts.
run: setup configure
	@cmake --build $(BUILD_DIR) -j$(JOBS) --target olbrix quentir
	@run=$(abspath $(RUN_DIR)) && mkdir -p $$run && cd demo && \
	  find . -type d -exec mkdir -p $$run/{} \; && \
	  find . -type f \( ! -exec test -e $$run/{} \; -o \( -path './MELDUNG/*' -o -name COMMAND.HLP \) \
	    -exec test {} -nt $$run/{} \; \) -exec cp -p {} $$run/{} \;
	@cd $(RUN_DIR) && $(abspath $(BUILD_DIR))/olbrix

run-demo: setup configure
	@cmake --build $(BUILD_DIR) -j$(JOBS) --target olbrix quentir
	@rm -rf $(RUN_DIR) && mkdir -p $(RUN_DIR) && cp -r demo/. $(RUN_DIR)/
	@cd $(RUN_DIR) && $(abspath $(BUILD_DIR))/olbrix

test: BUILD_TESTING = ON
test: setup-test build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS)

# The programs, the demo installation and the pages under PREFIX (default
# /usr/local), below DESTDIR when set.
PREFIX ?= /usr/local
install: build
	@DESTDIR=$(DESTDIR) cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# A Debian package of the programs, built without the tests in $(DEB_DIR).
# The packager names themself in VOQ_MAINTAINER ("Name <address>"), or in
# DEBFULLNAME and DEBEMAIL.
DEB_DIR ?= build-deb
deb: setup
	@cmake -S . -B $(DEB_DIR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  $(if $(VOQ_MAINTAINER),"-DVOQ_MAINTAINER=$(VOQ_MAINTAINER)") >/dev/null
	@cmake --build $(DEB_DIR) -j$(JOBS)
	@cd $(DEB_DIR) && cpack -G DEB >/dev/null && ls $(abspath $(DEB_DIR))/*.deb

bench: BUILD_TESTING = ON
bench: setup-test build
	@failed=0; for b in $$(find $(BUILD_DIR)/bench -name "*_bench" -type f -perm -u+x | sort); do \
	  echo "== $$b"; $$b || failed=1; done; exit $$failed

# The readers under libFuzzer (clang): FUZZ_SECONDS each, every one on a copy
# of its corpus, so the tracked corpus stays as it is. With FUZZ_CORPUS set,
# each runs on FUZZ_CORPUS/<target>/ instead (seeded from the tracked corpus)
# and the inputs it found stay there for the next run. Findings are kept in
# $(FUZZ_DIR)/run/<target>/findings/ and fail the run. FUZZ_TARGETS picks some.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_CORPUS ?=
FUZZ_TARGETS ?= $(sort $(patsubst tests/fuzz/%_fuzz.cpp,%,$(wildcard tests/fuzz/*_fuzz.cpp)))
FUZZ_FLAGS := -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer

fuzz: setup-test
	@bash scripts/setup-fuzz-deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOQ_FUZZ=ON \
	  -DVOQ_STATIC_MERVIL=OFF "-DCMAKE_CXX_FLAGS=$(FUZZ_FLAGS)" >/dev/null
	@cmake --build $(FUZZ_DIR) -j$(JOBS) --target $(FUZZ_TARGETS:%=%_fuzz)
	@tmp=$$([ -w /dev/shm ] && echo /dev/shm || echo $${TMPDIR:-/tmp}); failed=""; \
	for t in $(FUZZ_TARGETS); do \
	  work=$(abspath $(FUZZ_DIR))/run/$$t; rm -rf $$work; mkdir -p $$work/corpus $$work/findings; \
	  corpus=$$work/corpus; \
	  if [ -n "$(FUZZ_CORPUS)" ]; then corpus=$(abspath $(FUZZ_CORPUS))/$$t; mkdir -p $$corpus; fi; \
	  cp -n tests/fuzz/corpus/$$t/* $$corpus/; \
	  if TMPDIR=$$tmp $(FUZZ_DIR)/tests/fuzz/$${t}_fuzz $$corpus -max_total_time=$(FUZZ_SECONDS) \
	       -timeout=25 -close_fd_mask=2 -print_final_stats=1 -artifact_prefix=$$work/findings/ >$$work/log 2>&1; then \
	    echo "$$t: $$(sed -n 's/^stat::number_of_executed_units: *//p' $$work/log) runs, no finding"; \
	  else \
	    echo "$$t: FINDING, see $$work/log and $$work/findings/"; grep -m1 -A12 "ERROR\|check failed" $$work/log; \
	    failed="$$failed $$t"; \
	  fi; \
	done; \
	if [ -n "$$failed" ]; then echo "Findings in:$$failed"; exit 1; fi

# The tests with AddressSanitizer and UndefinedBehaviorSanitizer, all but the
# end-to-end runs in terminals and windows, and the one that swaps malloc for
# a failing one (the sanitizer brings its own). Leaks of ncurses and SDL are
# not ours (tests/asan/lsan.supp); the test shims are preloaded before the runtime.
ASAN_DIR ?= build-asan
ASAN_FLAGS := -fsanitize=address,undefined -fno-omit-frame-pointer
ASAN_SKIP := ^(tmux_terminal|terminal|olbrix_frame|password_tool|form_editor|text_editor|macros|shell|printing|game|kavro_window|install|TundexCli\.OutOfMemoryShowsTheAlert)$$

test-asan: setup-test
	@cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOQ_STATIC_MERVIL=OFF \
	  "-DCMAKE_CXX_FLAGS=$(ASAN_FLAGS)" >/dev/null
	@cmake --build $(ASAN_DIR) -j$(JOBS)
	@cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0 \
	  LSAN_OPTIONS=suppressions=$(abspath tests/asan/lsan.supp):print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j$(JOBS) -E '$(ASAN_SKIP)'

clean:
	rm -rf $(BUILD_DIR)
