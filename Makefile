# SPDX-License-Identifier: MIT
BUILD    ?= build
ASAN     ?= build-asan
FUZZ     ?= build-fuzz
PACKAGE  ?= build-package
JOBS     ?= $(shell nproc)
FUZZ_SECONDS ?= 30

CONFIGURE = cmake -S . -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIX_WERROR=ON

.PHONY: all deps configure build run test sanitize fuzz package package-check format format-check bench \
    bench-measure clean

all: build

deps:
	@scripts/install-deps

configure: deps
	$(CONFIGURE) -B $(BUILD)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the window and what it links, so that a first start does not wait for tests and
# benchmarks.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target tarvix
	$(BUILD)/ui/tarvix

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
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

# The Debian package, built with Debian's own optimisation and hardening flags (-O2, not
# Release's -O3, at which GCC 12 warns falsely about std::string), in the repository root as
# tarvix_VERSION_ARCH.deb.
package: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
package: deps
	cmake -S . -B $(PACKAGE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
	    -DCMAKE_INSTALL_PREFIX=/usr \
	    -DTARVIX_WERROR=ON -DBUILD_TESTING=OFF -DTARVIX_BENCH=OFF \
	    -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	cmake --build $(PACKAGE) -j $(JOBS)
	rm -f $(PACKAGE)/tarvix_*.deb tarvix_*.deb
	cd $(PACKAGE) && cpack
	cp $(PACKAGE)/tarvix_*.deb .

# Installs the package onto this machine, checks it and removes it again.
package-check: package
	scripts/package-check tarvix_*.deb

format:
	git ls-files '*.cpp' '*.h' | xargs -r clang-format -i

format-check: deps
	git ls-files '*.cpp' '*.h' | xargs -r clang-format --dry-run --Werror

bench: build
	$(BUILD)/bench/bench_conversion
	$(BUILD)/bench/bench_window
	xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" $(BUILD)/bench/bench_startup
	bench/lines.sh $(BUILD)/cli/tarvix-cli

# Folder measuring against du on a tree of 300,000 files; about a minute, not run by CI.
bench-measure: build
	bench/measure.sh $(BUILD)/cli/tarvix-cli

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ) $(PACKAGE) tarvix_*.deb
