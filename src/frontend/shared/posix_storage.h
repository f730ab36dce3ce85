// The files of one folder on a POSIX system. A replaced file is written as
// a temporary file beside it, flushed and renamed over it, so a failed save
// leaves the old one whole; a file that is a symbolic link is written at
// the link's target and the link stays; a file the player may not write is
// refused rather than replaced behind their back.
#pragma once

#include <string>

#include "console/devices.h"

namespace zyran {

class PosixStorage : public Storage {
public:
    explicit PosixStorage(std::string folder) : folder_(std::move(folder)) {}
    ~PosixStorage() override;
    PosixStorage(const PosixStorage&) = delete;
    PosixStorage& operator=(const PosixStorage&) = delete;

    Result<std::string> Read(std::string_view name, size_t limit) override;
    Status Replace(std::string_view name, std::string_view bytes) override;
    Status Remove(std::string_view name) override;
    Result<std::string> FindName(std::string_view name) override;
    // An flock on the folder, which the kernel lets go when the process
    // ends however it ends; the refused game names the holder as the
    // kernel lists it. Once held, the temporary files a killed save left
    // for `name` are taken away (only ours, and only where the process
    // that wrote one is gone).
    Status Hold(std::string_view name) override;

    // The file at `path` (a folder and a name), read whole up to `limit`
    // bytes: a drop file, a script.
    static Result<std::string> ReadPath(const std::string& path, size_t limit);

    // Makes the folder `name` (one plain name) inside this one, if missing;
    // true when it was made now.
    Result<bool> MakeFolder(std::string_view name);
    // The folder holds the file `name` and nothing else.
    bool HoldsOnly(std::string_view name);
    // Takes the folder `name` away if it is empty.
    void RemoveEmptyFolder(std::string_view name);
    // Moves the file `name` aside, as the first of `name`.bad, `name`.bad.2,
    // ... that is free, and gives that name: nothing is written over.
    Result<std::string> PutAside(std::string_view name) override;
    // Renames `from` to `to` in this folder, over any `to`.
    Status Rename(std::string_view from, std::string_view to);
    // Adds `line` to the end of the file `name`, made if missing.
    Status Append(std::string_view name, std::string_view line);
    std::string Where() const override;

private:
    // Where the file really lives: a link's target.
    std::string PathOf(std::string_view name) const;
    void RemoveStaleTemporaries(std::string_view name);

    std::string folder_;
    int holdFd_ = -1;
};

}  // namespace zyran
