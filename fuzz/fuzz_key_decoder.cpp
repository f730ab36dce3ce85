// Any bytes from a terminal become keys that type only printable text,
// Enter or Backspace (or are a key the game knows: F1-F3, Up, Ctrl-C),
// never more keys than bytes; and whatever came before,
// once the input pauses the next key works at once.
#include <cstdint>
#include <cstdlib>
#include <deque>

#include "io/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zyran;
    for (bool utf8 : {true, false}) {
        KeyDecoder decoder(utf8);
        std::deque<Key> keys;
        for (size_t i = 0; i < size; ++i) decoder.Feed(data[i], keys);
        decoder.Flush(keys);
        if (decoder.Pending()) std::abort();
        if (keys.size() > size) std::abort();
        for (const Key& key : keys) {
            if (key.kind != Key::Kind::Char) continue;
            bool printable = key.ch >= 32 && key.ch <= 126;
            if (!printable && key.ch != 8 && key.ch != 13) std::abort();
        }
        keys.clear();
        decoder.Feed('n', keys);
        if (keys.size() != 1 || !(keys.front() == Key::Char('n'))) std::abort();
    }
    return 0;
}
