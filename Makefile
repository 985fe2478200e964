# The two commands of the README: `make run` and `make test`. Both install what is missing.
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan
DOS := build/dos
CI_FLAGS := $(if $(CI),-DVUV_WERROR=ON,)

.PHONY: all setup build run test test-release test-asan bench docs dos dos-run clean

all: build

setup:
	@bash scripts/install-packages.sh

$(RELEASE)/CMakeCache.txt:
	cmake --preset release $(CI_FLAGS) >/dev/null

$(ASAN)/CMakeCache.txt:
	cmake --preset asan $(CI_FLAGS) >/dev/null

build: setup $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)

# The DOS executables; the asset compilers run on the host, in the release build.
dos: setup $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) --target vuv_assets -j $(JOBS)
	cmake --preset dos $(CI_FLAGS) >/dev/null
	cmake --build $(DOS) -j $(JOBS)

# VUVADEVA.EXE in DOSBox, with an OPL2 at 388h and the user's own DOSBox settings untouched.
dos-run: dos
	bash scripts/dos-run.sh $(DOS)/VUVADEVA.EXE

run: build
	./$(RELEASE)/src/app/vuvadeva-intro

test-release: build dos
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)

test-asan: setup $(ASAN)/CMakeCache.txt
	cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS)

test: test-release test-asan

bench: build
	cmake --build $(RELEASE) --target bench -j $(JOBS)

# Regenerates the pictures and sounds the README shows.
docs: build
	cmake --build $(RELEASE) --target docs -j $(JOBS)

clean:
	rm -rf build
