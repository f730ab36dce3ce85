// Any save file, however broken, loads or fails with a report; what loads
// writes out and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zyran;
    GameState state;
    Status read = ReadSaveText(std::string(reinterpret_cast<const char*>(data), size), state);
    if (!read) {
        if (read.failure().report.rfind("ZYRAN47.DAT: ", 0) != 0) std::abort();
        return 0;
    }
    GameState again;
    std::string text = SaveFileText(SavedFields(state, state.lastPlayDate));
    if (!ReadSaveText(text, again)) std::abort();
    // Quotes become apostrophes on the way out; after that nothing changes.
    if (SaveFileText(SavedFields(again, again.lastPlayDate)) != text) std::abort();
    return 0;
}
