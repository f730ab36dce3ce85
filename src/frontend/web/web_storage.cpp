#include "frontend/web/web_storage.h"

#include <emscripten.h>

namespace zyran {
namespace {

// Waits until the browser's store has taken the folder as it is now: 0,
// or 1 when it refused (full, or gone), which the page then shows.
// Emscripten's own fsync drops the store's failure, so it cannot tell.
EM_ASYNC_JS(int, zyran_store, (), {
    return await Module.zyranStore();
});

Status Stored(Status done) {
    if (!done) return done;
    if (zyran_store() != 0) return Failed("cannot be stored in this browser", Failure::Kind::Other, "the browser refused it");
    return Ok();
}

}  // namespace

Status WebStorage::Replace(std::string_view name, std::string_view bytes) {
    return Stored(PosixStorage::Replace(name, bytes));
}

Status WebStorage::Remove(std::string_view name) { return Stored(PosixStorage::Remove(name)); }

}  // namespace zyran
