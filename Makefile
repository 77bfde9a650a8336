# Two commands do everything: `make run` starts the designer, `make test` runs
# every test headless. Both install the missing Debian packages first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup build run run-user test clean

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

clean:
	rm -rf $(BUILD)
