# Two commands do everything: `make run` starts the designer, `make test` runs
# every test headless. Both install the missing Debian packages first.
# `make build` builds the two programs and lays out their folder build/app
# (what `make run` needs, none of the tests); `make build-all` builds everything.
# `make test-sanitize` runs the tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, `make fuzz` fuzzes the readers of outside files.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
# The builds and the test run take as many jobs as make is given
# (`make -j4 build`, `make build MAKEFLAGS=-j4`), else one a processor;
# `make build JOBS=2` sets them as well. Make puts its -j into MAKEFLAGS only
# for the recipes, so JOBS is worked out there, each time it is used.
JOBS ?= $(or $(patsubst -j%,%,$(lastword $(filter -j%,$(MAKEFLAGS)))),$(shell nproc))
# Each fuzz target runs this long, in seconds; inputs longer than
# FUZZ_MAX_LEN bytes are not generated.
FUZZ_SECONDS ?= 600
FUZZ_MAX_LEN ?= 16384
FUZZ_TARGETS := projectfile quotedvalue settings directive formcheck

.PHONY: all setup configure build build-all run run-user test bench test-sanitize fuzz fuzz-build clean \
        $(addprefix fuzz-,$(FUZZ_TARGETS))

all: build

setup:
	bash tools/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS) --target programs

build-all: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/KRVAdmin

run-user: build
	$(BUILD)/app/KRVUser

test: build-all
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The data layer against the sqlite3 shell on a table of a million records
# (made on the first run and kept in $(BUILD)/benchdata); fails when a ratio
# is over its bound. Not part of `test`: it takes minutes and wants a quiet machine.
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target krvbench
	$(BUILD)/bin/krvbench

# The whole suite in a build folder of its own, every program and test built
# with the sanitizers; their options and the leak suppressions
# (tests/sanitize/lsan.supp) are set on each test by CMake.
test-sanitize: setup
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DKRV_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Each target starts from its checked-in corpus (tests/fuzz/corpus/<name>)
# and keeps what it finds new in $(FUZZ_BUILD)/corpus/<name>, outside the
# repository; a crash is written to $(FUZZ_BUILD)/crashes/. Copy an input
# worth keeping into the checked-in corpus, so that `make test` replays it.
fuzz: $(addprefix fuzz-,$(FUZZ_TARGETS))

fuzz-build: setup
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang (tools/setup.sh installs it)"; exit 1; }
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DKRV_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

# Absolute paths throughout: the directive target works in a staging folder
# of its own. Quoted, since the checkout may lie in a folder whose name has
# blanks.
FUZZ_OUT = $(abspath $(FUZZ_BUILD))
$(addprefix fuzz-,$(FUZZ_TARGETS)): fuzz-%: fuzz-build
	mkdir -p "$(FUZZ_OUT)/corpus/$*" "$(FUZZ_OUT)/crashes"
	LSAN_OPTIONS='suppressions="$(CURDIR)/tests/sanitize/lsan.supp"' UBSAN_OPTIONS=print_stacktrace=1 \
	  "$(FUZZ_OUT)/bin/fuzz_$*" -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) -timeout=30 \
	  -print_final_stats=1 "-artifact_prefix=$(FUZZ_OUT)/crashes/$*-" \
	  "$(FUZZ_OUT)/corpus/$*" "$(CURDIR)/tests/fuzz/corpus/$*"

# Everything the builds made goes; what users made in a program folder stays.
clean:
	bash tools/clean.sh $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
