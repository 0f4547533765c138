# Everything on a fresh Debian machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
CMAKE_FLAGS ?=

.PHONY: all deps configure build test run bench screenshot stress sanitize fuzz package install format clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTREL_WERROR=ON $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD)

bench: build
	@scripts/bench.sh $(BUILD)

screenshot: build
	@scripts/screenshot.sh $(BUILD)

stress: build
	@scripts/stress.sh $(BUILD)

sanitize: deps
	@scripts/sanitize.sh

fuzz:
	@scripts/fuzz.sh

package: build
	@scripts/package.sh $(BUILD)

# PREFIX (default /usr/local) and DESTDIR as usual.
install: build
	@cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

format:
	@find src tests bench engines -name '*.cpp' -o -name '*.h' | xargs -r clang-format -i

clean:
	@rm -rf $(BUILD)
