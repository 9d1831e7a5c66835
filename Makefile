# SPDX-License-Identifier: MIT
BUILD    ?= build
RUN      ?= build-run
ASAN     ?= build-asan
FUZZ     ?= build-fuzz
PACKAGE  ?= build-package
WINDOWS  ?= build-windows
JOBS     ?= $(shell nproc)
FUZZ_SECONDS ?= 30

CONFIGURE = cmake -S . -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIX_WERROR=ON

.PHONY: all deps deps-run deps-test configure build run test sanitize fuzz package package-check format format-check bench \
    bench-measure windows windows-test windows-bench clean

all: build

# The Debian packages of each set (see scripts/install-deps): deps-run for the window alone,
# deps-test for the tests too, deps for everything CI does.
deps:
	@scripts/install-deps ci

deps-run:
	@scripts/install-deps run

deps-test:
	@scripts/install-deps test

configure: deps-test
	$(CONFIGURE) -B $(BUILD)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The window alone, in its own folder with tests and benchmarks off: a first start needs none of
# their packages and waits for none of their builds.
run: deps-run
	$(CONFIGURE) -B $(RUN) -DBUILD_TESTING=OFF -DTARVIX_BENCH=OFF
	cmake --build $(RUN) -j $(JOBS) --target tarvix
	$(RUN)/ui/tarvix

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps-test
	$(CONFIGURE) -B $(ASAN) -DTARVIX_SANITIZE=ON -DTARVIX_BENCH=OFF
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS)

# A bounded libFuzzer run over the conversion engine.
fuzz: deps
	cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DTARVIX_FUZZ=ON -DTARVIX_GUI=OFF -DTARVIX_BENCH=OFF -DBUILD_TESTING=OFF
	cmake --build $(FUZZ) -j $(JOBS) --target fuzz_conversion
	mkdir -p $(FUZZ)/corpus
	$(FUZZ)/tests/fuzz/fuzz_conversion -max_total_time=$(FUZZ_SECONDS) -max_len=64 \
	    -artifact_prefix=$(FUZZ)/ $(FUZZ)/corpus tests/fuzz/corpus

# The two Debian packages, tarvix-cli and tarvix (the window), from one build with Debian's own
# optimisation and hardening flags (-O2, not Release's -O3, at which GCC 12 warns falsely about
# std::string), in the repository root as tarvix-cli_VERSION_ARCH.deb and tarvix_VERSION_ARCH.deb.
package: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
package: deps
	cmake -S . -B $(PACKAGE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
	    -DCMAKE_INSTALL_PREFIX=/usr \
	    -DTARVIX_WERROR=ON -DBUILD_TESTING=OFF -DTARVIX_BENCH=OFF \
	    -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build $(PACKAGE) -j $(JOBS)
	rm -f $(PACKAGE)/tarvix*.deb tarvix_*.deb tarvix-cli_*.deb
	cd $(PACKAGE) && cpack
	cp $(PACKAGE)/tarvix_*.deb $(PACKAGE)/tarvix-cli_*.deb .

# Installs the packages onto this machine, each alone and both together, checks them and
# removes them again.
package-check: package
	scripts/package-check tarvix-cli_*.deb tarvix_*.deb

# tarvix-cli and the tests of core, io and cli cross-built for 64-bit Windows with mingw-w64,
# with GoogleTest built from Debian's source, and run under wine in a prefix of their own; the
# Linux tarvix-cli is built too, as what the Windows one must equal.
windows: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target tarvix-cli
	cmake -S . -B $(WINDOWS) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIX_WERROR=ON \
	    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTARVIX_GTEST_SOURCE=/usr/src/googletest \
	    -DTARVIX_GUI=OFF -DTARVIX_LINUX_CLI=$(abspath $(BUILD))/cli/tarvix-cli
	cmake --build $(WINDOWS) -j $(JOBS)

windows-test: export WINEPREFIX = $(abspath $(WINDOWS))/wineprefix
windows-test: export WINEDEBUG = -all
windows-test: export WINEDLLOVERRIDES = mscoree,mshtml=
windows-test: export DISPLAY =
# The Windows walk against a plain FindFirstFileExW walk of the same tree, under wine.
windows-bench: export WINEPREFIX = $(abspath $(WINDOWS))/wineprefix
windows-bench: export WINEDEBUG = -all
windows-bench: export WINEDLLOVERRIDES = mscoree,mshtml=
windows-bench: export DISPLAY =
windows-bench: windows
	mkdir -p $$WINEPREFIX
	wineboot --init
	wine $(WINDOWS)/bench/bench_windows_walk.exe

# One wine server serves every test: started for each program alone, it costs a second a run.
# One that runs already (an earlier run stopped short) serves as well.
windows-test: windows
	mkdir -p $$WINEPREFIX
	-wineserver --persistent
	wineboot --init
	cd $(WINDOWS) && ctest --output-on-failure -j $(JOBS); status=$$?; wineserver --kill; exit $$status

format:
	git ls-files '*.cpp' '*.h' | xargs -r clang-format -i

format-check: deps
	git ls-files '*.cpp' '*.h' | xargs -r clang-format --dry-run --Werror

bench: build
	$(BUILD)/bench/bench_conversion
	$(BUILD)/bench/bench_window
	xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" $(BUILD)/bench/bench_startup
	bench/lines.sh $(BUILD)/cli/tarvix-cli

# Folder measuring against du and the same-work floor on a tree of 300,000 files, a plan of a
# million files against their walk, and a drop of such a tree on the window against tarvix-cli;
# a few minutes, not run by CI.
bench-measure: build
	bench/measure.sh $(BUILD)/cli/tarvix-cli $(BUILD)/bench/bench_measure_floor
	bench/plan.py $(BUILD)/cli/tarvix-cli
	$(BUILD)/bench/bench_drag

clean:
	rm -rf $(BUILD) $(RUN) $(ASAN) $(FUZZ) $(PACKAGE) $(WINDOWS) tarvix_*.deb tarvix-cli_*.deb
