# The two commands of a fresh machine:
#   make run   installs what is missing, builds, starts the stand-in server and the app
#   make test  installs what is missing, builds and runs the whole test suite
BUILD ?= build
CMAKE_FLAGS ?=
PORT ?= 8480

# Paths relative to the checkout, so that ccache serves any clone of it.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: run test deps configure build sanitize fuzz clean translations format format-check install package

run: build
	scripts/run-local $(BUILD) $(PORT)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2

deps:
	scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS); fi

build: configure
	cmake --build $(BUILD)

# Installs the client, its desktop entry, icons and AppStream description
# under CMAKE_INSTALL_PREFIX (default /usr/local); DESTDIR=… stages them.
install: build
	cmake --install $(BUILD)

# A Debian package of the client in $(BUILD) (tbx-client_VERSION_ARCH.deb).
package: build
	cd $(BUILD) && cpack -G DEB

# Every tracked C++ source as .clang-format lays it out: format-check fails on
# a difference (CI runs it first), format rewrites the sources.
format-check: deps
	scripts/check-format

format: deps
	scripts/check-format --fix

# Re-reads every client source with lupdate and updates the English and
# Dutch tables in ui/core/translations (lupdate owns those files).
translations: configure
	cmake --build $(BUILD) --target update_translations

# The test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	@if [ ! -f build-asan/build.ninja ]; then cmake -S . -B build-asan -G Ninja -DTBX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug; fi
	cmake --build build-asan
	cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j2

# The fuzz targets (clang, libFuzzer, ASan and UBSan) for a few minutes, with a
# corpus seeded from tests/data; fails on a finding. Not part of `make test`.
fuzz:
	scripts/install-deps --fuzz
	@if [ ! -f build-fuzz/build.ninja ]; then CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTBX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo; fi
	cmake --build build-fuzz --target tbx-fuzz-reply tbx-fuzz-text
	scripts/run-fuzz build-fuzz

clean:
	rm -rf $(BUILD) build-asan build-fuzz
