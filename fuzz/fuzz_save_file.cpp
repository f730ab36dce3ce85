// Any save file, however broken, loads or fails with a report; what loads
// writes out and reads back the same; an offered save the check takes is
// one that loads, and what the game writes the check takes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zyran;
    GameState state;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Status read = ReadSaveText(bytes, state);
    Status offered = CheckSaveText(bytes);
    if (offered && !read) std::abort();
    if (!offered && offered.failure().report.rfind("ZYRAN47.DAT: ", 0) != 0) std::abort();
    if (!read) {
        if (read.failure().report.rfind("ZYRAN47.DAT: ", 0) != 0) std::abort();
        return 0;
    }
    GameState again;
    std::string text = SaveFileText(SavedFields(state, state.lastPlayDate));
    if (!ReadSaveText(text, again) || !CheckSaveText(text)) std::abort();
    // Quotes become apostrophes on the way out; after that nothing changes.
    if (SaveFileText(SavedFields(again, again.lastPlayDate)) != text) std::abort();
    return 0;
}
