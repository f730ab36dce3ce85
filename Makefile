# make play   installs what is missing, builds and starts the game
# make test   installs what is missing, builds and runs every test
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)

.PHONY: play test build deps fuzz bench clean

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@$(BUILD)/zyran47

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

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
	rm -rf $(BUILD) build-fuzz
