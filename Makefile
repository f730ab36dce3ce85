# make play   installs what is missing, builds and starts the game
# make test   installs what is missing, builds and runs every test
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: play test build deps fuzz bench clean install uninstall package

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@$(BUILD)/zyran47

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Into $(DESTDIR)$(PREFIX): games/zyran47, the manual page, the README and
# a desktop entry. uninstall removes what the last install put there.
install: build
	@DESTDIR=$(DESTDIR) cmake --install $(BUILD)
	@{ cat $(BUILD)/install_manifest.txt; echo; } | sed -n 's|^/|$(DESTDIR)/|p' > $(BUILD)/installed-files.txt

uninstall:
	@test -f $(BUILD)/installed-files.txt || { echo "nothing installed from $(BUILD)"; exit 1; }
	@while read -r f; do rm -fv "$$f"; done < $(BUILD)/installed-files.txt
	@rm -f $(BUILD)/installed-files.txt

# A Debian package, version 1.2~beta, built by CPack; checked with lintian.
package: deps
	@scripts/install-deps.sh dpkg-dev lintian
	@cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DZYRAN_DEB_LAYOUT=ON -DZYRAN_TESTS=OFF \
		-DCMAKE_CXX_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS) $$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)" >/dev/null
	@cmake --build build-deb -j $(JOBS)
	@cd build-deb && cpack -G DEB >/dev/null
	@ls build-deb/*.deb
	@dpkg-deb -I build-deb/*.deb
	@dpkg-deb -c build-deb/*.deb
	@lintian --fail-on error build-deb/*.deb

# Each libFuzzer target for a minute; not part of make test.
fuzz:
	@scripts/install-deps.sh clang libclang-rt-14-dev
	@cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DZYRAN_FUZZ=ON -DZYRAN_TESTS=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_save_file fuzz_ansi_viewer fuzz_key_decoder
	@mkdir -p build-fuzz/corpus/save build-fuzz/corpus/ansi build-fuzz/corpus/keys
	build-fuzz/fuzz/fuzz_save_file -max_total_time=60 build-fuzz/corpus/save fuzz/seeds/save
	build-fuzz/fuzz/fuzz_ansi_viewer -max_total_time=60 build-fuzz/corpus/ansi fuzz/seeds/ansi
	build-fuzz/fuzz/fuzz_key_decoder -max_total_time=60 build-fuzz/corpus/keys fuzz/seeds/keys

bench: build
	@python3 bench/measure_terminal.py $(BUILD)/zyran47
	@python3 bench/measure_sound.py $(BUILD)/zyran47

clean:
	rm -rf $(BUILD) build-fuzz build-deb
