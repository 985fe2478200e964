# The two commands of the README: `make run` and `make test`. Both install what is missing.
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan
CI_FLAGS := $(if $(CI),-DVUV_WERROR=ON,)
PREFIX ?= /usr/local

.PHONY: all setup build run test test-release test-asan bench docs install package clean

all: build

setup:
	@bash scripts/install-packages.sh

$(RELEASE)/CMakeCache.txt:
	cmake --preset release $(CI_FLAGS) >/dev/null

$(ASAN)/CMakeCache.txt:
	cmake --preset asan $(CI_FLAGS) >/dev/null

build: setup $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	./$(RELEASE)/src/app/vuvadeva-intro

test-release: build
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

# Installs the programs, manual pages, desktop entry, icons and copyright under PREFIX
# (DESTDIR is honoured, as by any install).
install: build
	cmake --install $(RELEASE) --prefix $(PREFIX)

# The Debian package, in build/release/package/.
package: build
	cmake --build $(RELEASE) --target package -j $(JOBS)

clean:
	rm -rf build
