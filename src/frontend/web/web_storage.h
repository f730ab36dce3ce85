// The web front end's files: the save folder is the browser's IndexedDB,
// mounted by the page; every write and removal waits until the store has
// it, and fails when the store refuses, so a save is saved only when the
// browser says so and a reload finds it as the game left it. The
// page holds the game to one tab, so a hold here always succeeds.
#pragma once

#include "frontend/shared/posix_storage.h"

namespace zyran {

class WebStorage : public PosixStorage {
public:
    using PosixStorage::PosixStorage;

    Status Replace(std::string_view name, std::string_view bytes) override;
    Status Remove(std::string_view name) override;
    Status Hold(std::string_view) override { return Ok(); }
};

}  // namespace zyran
