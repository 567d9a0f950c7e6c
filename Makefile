# Kobla: thin wrapper over CMake. `make play` builds and starts the game, `make test` builds and runs
# every test; each installs the Debian packages it needs first (scripts/deps): `make play` only the
# player's set, and a build folder it configures first is built without the tests.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WEB_BUILD ?= build-web
WEB_PORT ?= 8017
# emcc runs on the machine's node, which finds Debian's acorn only here.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs

.PHONY: all deps configure build play test clean web play-web test-web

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

# The browser build (Debian's emscripten) into $(WEB_BUILD)/, with the native build's game data.
web: build
	@scripts/deps --web
	@$(EMSCRIPTEN_ENV) emcmake cmake -S web -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
		-DKOBLA_GAME_DIR=$(CURDIR)/$(BUILD)/game >/dev/null
	@$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

play-web: web
	node web/serve.js $(WEB_BUILD) $(WEB_PORT)

# The browser test: headless Chromium through playwright-core, pinned by tests/web/package-lock.json.
test-web: web
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	cd tests/web && KOBLA_WEB=$(CURDIR)/$(WEB_BUILD) KOBLA_GAME=$(CURDIR)/$(BUILD)/game node --test

clean:
	rm -rf $(BUILD) $(WEB_BUILD)
