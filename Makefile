# Kobla: thin wrapper over CMake. `make play` builds and starts the game, `make test` builds and runs
# every test; each installs the Debian packages it needs first (scripts/deps): `make play` only the
# player's set, and a build folder it configures first is built without the tests.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build play test clean

all: build

deps:
	@scripts/deps --dev

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play:
	@scripts/deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD)/game && ./kobla

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
