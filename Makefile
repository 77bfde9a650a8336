# Two commands do everything: `make run` starts the designer, `make test` runs
# every test headless. Both install the missing Debian packages first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup build run run-user test bench clean

all: build

setup:
	bash tools/setup.sh

build: setup
	cmake -S . -B $(BUILD) -G Ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/KRVAdmin

run-user: build
	$(BUILD)/app/KRVUser

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The data layer against the sqlite3 shell on a table of a million records
# (made on the first run and kept in $(BUILD)/benchdata); fails when a ratio
# is over its bound. Not part of `test`: it takes minutes and wants a quiet machine.
bench: build
	$(BUILD)/bin/krvbench

clean:
	rm -rf $(BUILD)
