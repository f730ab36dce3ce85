# make play   installs what is missing, builds and starts the game
# make test   installs what is missing, builds and runs every test
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

.PHONY: play test build deps fuzz bench clean install uninstall package web web-test web-bench door-release serve

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Only the game: the tests are built by make test.
play: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target zyran47
	@$(BUILD)/zyran47

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Into $(DESTDIR)$(PREFIX): games/zyran47, the manual page, the README and
# a desktop entry. uninstall removes what the last install put there.
# The program is installed stripped. The folders the install had to make
# are written down, so that uninstall takes away those left empty.
install: build
	@for d in . games share share/man share/man/man6 share/doc share/doc/zyran47 share/applications; do \
		p="$(DESTDIR)$(PREFIX)"; [ "$$d" = . ] || p="$$p/$$d"; test -d "$$p" || echo "$$p"; \
	done > $(BUILD)/installed-dirs.txt
	@DESTDIR=$(DESTDIR) cmake --install $(BUILD) --strip
	@{ cat $(BUILD)/install_manifest.txt; echo; } | sed -n 's|^/|$(DESTDIR)/|p' > $(BUILD)/installed-files.txt

uninstall:
	@test -f $(BUILD)/installed-files.txt || { echo "nothing installed from $(BUILD)"; exit 1; }
	@while read -r f; do rm -fv "$$f"; done < $(BUILD)/installed-files.txt
	@test ! -f $(BUILD)/installed-dirs.txt || sort -r $(BUILD)/installed-dirs.txt | \
		while read -r d; do rmdir -v --ignore-fail-on-non-empty "$$d" 2>/dev/null || true; done
	@rm -f $(BUILD)/installed-files.txt $(BUILD)/installed-dirs.txt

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

# The game in a browser tab: a static folder, build-web/, that any web
# server can serve; make web ART=FOLDER puts the art files of FOLDER beside
# the page. Debian's emscripten needs its own Node modules path.
EMENV := NODE_PATH=/usr/share/nodejs
web:
	@scripts/install-deps.sh emscripten chromium librsvg2-bin
	@command -v npm >/dev/null || scripts/install-deps.sh npm
	@cd web && { [ -d node_modules ] && npm ls --silent >/dev/null 2>&1 || npm ci --no-audit --no-fund; }
	@$(EMENV) emcmake cmake -S . -B build-emscripten -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(EMENV) cmake --build build-emscripten -j $(JOBS)
	@mkdir -p build-web
	@cp web/index.html web/page.js web/icon.svg build-emscripten/zyran47.js build-emscripten/zyran47.wasm \
		web/node_modules/@xterm/xterm/lib/xterm.js web/node_modules/@xterm/xterm/css/xterm.css \
		web/node_modules/@xterm/addon-canvas/lib/addon-canvas.js build-web/
	@# The page's script goes out without its comment lines (a third of its
	@# bytes, which a phone on a slow line pays for) and its indentation
	@# (it has no string over two lines), checked still whole.
	@sed -i '/^[[:space:]]*\/\//d; s/^[[:space:]]*//; /^$$/d' build-web/page.js && node --check build-web/page.js
	@# The page and xterm.js's style sheet likewise, its licence kept.
	@/usr/bin/python3 scripts/trim-web.py build-web/xterm.css build-web/index.html
	@scripts/web-art.sh build-web $(ART)
	@# Installable and playable offline: the manifest, its icons, and the
	@# service worker, named with the page by the build's files.
	@cp web/manifest.webmanifest web/sw.js build-web/
	@rsvg-convert -w 192 -h 192 web/icon.svg -o build-web/icon-192.png
	@rsvg-convert -w 512 -h 512 web/icon.svg -o build-web/icon-512.png
	@scripts/web-offline.sh build-web && node --check build-web/sw.js
	@# Each file beside its gzip, for a server that sends those (make serve).
	@cd build-web && rm -f *.gz && for f in *.html *.js *.css *.wasm *.json *.svg *.webmanifest; do gzip -9nkf "$$f"; done
	@echo "build-web/ is ready: make serve, then http://localhost:8000/"

serve: web
	@python3 scripts/serve.py build-web

# The list of functions that can wait, on a small module; then headless
# Chromium plays the page, and a screenshot is left in build-web-test/.
web-test: web
	@python3 web/test/wait_paths_test.py
	@python3 web/test/serve_test.py
	@node web/test/web_test.mjs build-web tests/data/art build-web-test
	@# The road to the win again, in a page built with Asyncify's assertions:
	@# an unwind through a function the wait list left out traps, named.
	@$(EMENV) emcmake cmake -S . -B build-emscripten-asserts -DCMAKE_BUILD_TYPE=Release -DZYRAN_WEB_ASSERTIONS=ON >/dev/null
	@$(EMENV) cmake --build build-emscripten-asserts -j $(JOBS) --target zyran47
	@rm -rf build-web-asserts && cp -r build-web build-web-asserts && rm -f build-web-asserts/*.gz
	@cp build-emscripten-asserts/zyran47.js build-emscripten-asserts/zyran47.wasm build-web-asserts/
	@ZYRAN_STEPS="the start-up,the road to the win,no errors" \
		node web/test/web_test.mjs build-web-asserts tests/data/art build-web-test/asserts

web-bench: web
	@node web/test/web_bench.mjs build-web

# The door's release archives for x86_64 and aarch64 Linux in dist/, each
# checked by the door scenes (the aarch64 one under qemu-aarch64).
door-release: deps
	@scripts/door-release.sh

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
	@echo "the same, muted:" && python3 bench/measure_terminal.py $(BUILD)/zyran47 --mute
	@python3 bench/measure_sound.py $(BUILD)/zyran47
	@python3 bench/measure_start.py $(BUILD)/zyran47
	@python3 bench/measure_door.py $(BUILD)/zyran47 "tests/data/art/cl!-al05.ans"
	@/usr/bin/python3 bench/measure_slow_line.py $(BUILD)/zyran47 $(if $(BASELINE),--baseline $(BASELINE))
	@$(MAKE) --no-print-directory web-bench

clean:
	rm -rf $(BUILD) build-fuzz build-deb build-emscripten build-web build-web-test build-emscripten-asserts build-web-asserts build-release dist
