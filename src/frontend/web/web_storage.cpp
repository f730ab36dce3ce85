#include "frontend/web/web_storage.h"

#include <emscripten.h>

namespace zyran {
namespace {

EM_JS(void, zyran_sync_storage, (), {
    Module.zyranSyncStorage();
});

}  // namespace

Status WebStorage::Replace(std::string_view name, std::string_view bytes) {
    Status done = PosixStorage::Replace(name, bytes);
    zyran_sync_storage();
    return done;
}

Status WebStorage::Remove(std::string_view name) {
    Status done = PosixStorage::Remove(name);
    zyran_sync_storage();
    return done;
}

}  // namespace zyran
