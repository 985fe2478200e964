# The two commands of the README: `make run` and `make test`. Both install what is missing.
JOBS ?= $(shell nproc)
RELEASE := build/release
INTRO := build/intro
ASAN := build/asan
CLANG := build/clang
# The DOS executables: the release build cross-builds them in a tree of its own.
DOS := $(RELEASE)/dos
# The page: the release build cross-builds it too, into a folder of its own; and the npm folder
# its tests drive Chromium from.
WEB := $(RELEASE)/site
NPM := $(RELEASE)/npm
# The programs alone for make install and make package, with Debian's flags and the host's
# compiler: no DOS, web or test toolchain.
PACKAGE := build/package
# Warnings are errors in CI (CI=true), and only there.
WERROR := $(if $(CI),ON,OFF)
PREFIX ?= /usr/local
# The compilers' progress, without make's "Entering directory" for each build tree.
MAKEFLAGS += --no-print-directory

.PHONY: FORCE all setup setup-run setup-package build run test test-release test-asan test-clang format format-check tidy bench docs dos dos-dist dos-run web web-run web-test-deps install package clean

all: build

setup:
	@bash scripts/install-packages.sh

# Each run configures a tree again when it was configured with other warnings than this run asks
# for, so that CI=true in a tree made before builds as CI does.
build/%/CMakeCache.txt: FORCE
	@grep -qx 'VUV_WERROR:BOOL=$(WERROR)' $@ 2>/dev/null || cmake --preset $* -DVUV_WERROR=$(WERROR) >/dev/null
FORCE:

build: setup $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)

# The DOS executables, with the asset compilers they need built for the host.
dos: setup $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) --target dos -j $(JOBS)

# vuvadeva.zip (the executable, FILE_ID.DIZ, VUVADEVA.TXT) and the js-dos bundle vuvadeva.jsdos,
# beside the executables.
dos-dist: setup $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) --target dos-dist -j $(JOBS)

# VUVADEVA.EXE in DOSBox, with an OPL2 at 388h and the user's own DOSBox settings untouched.
dos-run: dos
	bash scripts/dos-run.sh $(DOS)/VUVADEVA.EXE

# The page in build/release/site, for any static web server: the core and the tune compiled by em++, with
# the asset compilers and the icon's drawer built for the host.
web: setup $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) --target web -j $(JOBS)

# build/release/site served on 127.0.0.1 at a free port (the URL is printed) until Ctrl+C.
web-run: web
	node scripts/serve-web.mjs $(WEB)

# puppeteer-core for the browser tests and benchmarks, as the committed lock file pins it; it
# drives Debian's chromium and downloads no browser.
web-test-deps: setup $(NPM)/node_modules/.package-lock.json

$(NPM)/node_modules/.package-lock.json: tests/platform/web/package.json tests/platform/web/package-lock.json
	mkdir -p $(NPM)
	cp $^ $(NPM)/
	cd $(NPM) && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error

# Builds the intro alone, in a tree of its own that needs none of the test, DOS or web toolchains
# (the tests and benchmarks are for make test and make bench).
run: $(INTRO)/CMakeCache.txt
	cmake --build $(INTRO) --target vuvadeva-intro -j $(JOBS)
	./$(INTRO)/src/app/vuvadeva-intro

# What building and running the intro needs, and nothing more.
$(INTRO)/CMakeCache.txt: setup-run
setup-run:
	@bash scripts/install-packages.sh --run

# g++ release, g++ with AddressSanitizer and UndefinedBehaviorSanitizer, clang++ release; then
# the formatting and clang-tidy over the clang build's compile commands.
test: format-check test-release test-asan test-clang tidy

# build builds the DOS executables and the page too (the release tree cross-builds both).
test-release: build web-test-deps
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)

test-asan: setup $(ASAN)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)

test-clang: setup $(CLANG)/CMakeCache.txt
	cmake --build $(CLANG) -j $(JOBS)
	ctest --test-dir $(CLANG) --output-on-failure -j $(JOBS)

# Formats every C++ file in place; format-check fails on any file that differs.
format: setup
	bash scripts/format.sh

format-check: setup
	bash scripts/format.sh --check

# clang-tidy (.clang-tidy) on src/ and tools/; it reads the generated asset headers.
tidy: setup $(CLANG)/CMakeCache.txt
	cmake --build $(CLANG) --target vuv_compile_assets -j $(JOBS)
	bash scripts/tidy.sh $(CLANG) $(JOBS)

# Every benchmark, one after the other (side by side they would measure each other), then
# their figures written into docs/performance.md; the page's needs the puppeteer-core of
# build/release/npm.
bench: build web-test-deps
	cmake --build $(RELEASE) --target bench -j 1

# Regenerates the pictures the README shows, all but the DOSBox screenshot docs/dos-page1.png.
docs: build web-test-deps
	cmake --build $(RELEASE) --target docs -j $(JOBS)

# Installs the programs, manual pages, desktop entry, icons and copyright under PREFIX
# (DESTDIR is honoured, as by any install).
install: $(PACKAGE)/CMakeCache.txt
	cmake --build $(PACKAGE) -j $(JOBS)
	cmake --install $(PACKAGE) --prefix $(PREFIX)

# The Debian package, in build/package/package/.
package: $(PACKAGE)/CMakeCache.txt
	cmake --build $(PACKAGE) --target package -j $(JOBS)

# What building the programs and their package needs, and nothing more.
$(PACKAGE)/CMakeCache.txt: setup-package
setup-package:
	@bash scripts/install-packages.sh --package

clean:
	rm -rf build
