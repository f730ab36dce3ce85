#include "frontend/shared/posix_storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zyran {
namespace {

// What `act` met, in the system's words.
Failure SystemFailure(std::string act, int error = errno) {
    std::string reason = std::strerror(error);
    return Failed(act.empty() ? reason : act + ": " + reason, Failure::Kind::Other, reason);
}

// A name is one file of the folder: nothing that climbs out of it.
bool PlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

Failure NotPlain() { return Failed("not a plain file name"); }

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Replace's temporary files: hidden, with a marker of ours and the
// writer's process, so that no file a player named (a backup beside the
// save) is ever taken for one: ".ZYRAN47.DAT.tmp-4242-a1B2c3".
constexpr char kTemporaryMarker[] = ".tmp-";

std::string TemporaryPrefix(const std::string& base) { return "." + base + kTemporaryMarker; }

std::string TemporaryPattern(const std::string& path) {
    std::string folder = FolderOf(path);
    return (folder == "/" ? "" : folder) + "/" + TemporaryPrefix(BaseOf(path)) + std::to_string(getpid()) + "-XXXXXX";
}

// The process that wrote the temporary file `found`, when its name is one
// of ours for `base`; 0 when it is not.
long TemporaryWriter(std::string_view found, const std::string& base) {
    std::string prefix = TemporaryPrefix(base);
    if (found.size() <= prefix.size() || found.substr(0, prefix.size()) != prefix) return 0;
    std::string_view rest = found.substr(prefix.size());
    size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != 6 || dash > 10) return 0;
    long pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        pid = pid * 10 + (c - '0');
    }
    for (char c : rest.substr(dash + 1))
        if (!std::isalnum(static_cast<unsigned char>(c))) return 0;
    return pid;
}

bool Running(long pid) { return pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace

PosixStorage::~PosixStorage() {
    if (holdFd_ >= 0) close(holdFd_);
}

std::string PosixStorage::PathOf(std::string_view name) const {
    std::string path = folder_ + "/" + std::string(name);
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    if (char* resolved = realpath(path.c_str(), nullptr)) {
        std::string target = resolved;
        std::free(resolved);
        return target;
    }
    // A link to a file not made yet: the path the link names.
    std::string target(PATH_MAX, '\0');
    ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n <= 0) return path;
    target.resize(static_cast<size_t>(n));
    return target[0] == '/' ? target : folder_ + "/" + target;
}

Result<std::string> PosixStorage::Read(std::string_view name, size_t limit) {
    if (!PlainName(name)) return NotPlain();
    std::string path = folder_ + "/" + std::string(name);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        Failure failure = SystemFailure("");
        if (errno == ENOENT) failure.kind = Failure::Kind::Missing;
        return failure;
    }
    if (!S_ISREG(info.st_mode)) return Failed("not a file");
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return SystemFailure("cannot be opened");
    std::string bytes;
    char buffer[65536];
    while (bytes.size() < limit) {
        ssize_t n = read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Failure failure = SystemFailure("cannot be read");
            close(fd);
            return failure;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return bytes;
}

Result<std::string> PosixStorage::ReadPath(const std::string& path, size_t limit) {
    size_t slash = path.rfind('/');
    PosixStorage folder(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
    return folder.Read(slash == std::string::npos ? path : path.substr(slash + 1), limit);
}

Status PosixStorage::Replace(std::string_view name, std::string_view bytes) {
    if (!PlainName(name)) return NotPlain();
    std::string path = PathOf(name);
    if (access(path.c_str(), F_OK) == 0 && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return SystemFailure("cannot be saved");
    std::string temp = TemporaryPattern(path);
    int fd = mkstemp(temp.data());
    if (fd < 0) return SystemFailure("cannot be saved");
    auto fail = [&](const char* what) {
        Failure failure = SystemFailure(std::string("cannot be saved: ") + what);
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        return failure;
    };
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("writing");
        done += static_cast<size_t>(n);
    }
    // The new file gets the old one's permissions, or those a new file gets.
    struct stat old {};
    mode_t mode;
    if (stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) return fail("setting its permissions");
    if (fsync(fd) != 0) return fail("flushing");
    int closed = close(fd);
    fd = -1;
    if (closed != 0) return fail("closing");
    if (rename(temp.c_str(), path.c_str()) != 0) return fail("replacing the old file");
    if (int dir = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return Ok();
}

Status PosixStorage::Remove(std::string_view name) {
    if (!PlainName(name)) return NotPlain();
    // Through a link, the file goes and the link stays: the next one is
    // made at the same target.
    std::string path = PathOf(name);
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return Ok();
    return SystemFailure("cannot be deleted");
}

std::string PosixStorage::Where() const {
    char* resolved = realpath(folder_.c_str(), nullptr);
    if (!resolved) return folder_;
    std::string where = resolved;
    std::free(resolved);
    return where;
}

Result<bool> PosixStorage::MakeFolder(std::string_view name) {
    if (!PlainName(name)) return NotPlain();
    std::string path = folder_ + "/" + std::string(name);
    if (mkdir(path.c_str(), 0777) == 0) return true;
    struct stat info {};
    if (errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return false;
    return SystemFailure("cannot be made");
}

bool PosixStorage::HoldsOnly(std::string_view name) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder_.c_str()));
    if (!dir) return false;
    bool found = false;
    while (dirent* entry = readdir(dir.get())) {
        std::string_view here = entry->d_name;
        if (here == "." || here == "..") continue;
        if (here != name) return false;
        found = true;
    }
    return found;
}

void PosixStorage::RemoveEmptyFolder(std::string_view name) {
    if (!PlainName(name)) return;
    // rmdir takes only an empty folder: one that holds a save stays.
    rmdir((folder_ + "/" + std::string(name)).c_str());
}

Status PosixStorage::Rename(std::string_view from, std::string_view to) {
    if (!PlainName(from) || !PlainName(to)) return NotPlain();
    if (rename((folder_ + "/" + std::string(from)).c_str(), (folder_ + "/" + std::string(to)).c_str()) != 0)
        return SystemFailure("cannot be renamed");
    return Ok();
}

Status PosixStorage::Append(std::string_view name, std::string_view line) {
    if (!PlainName(name)) return NotPlain();
    int fd = open((folder_ + "/" + std::string(name)).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                  0640);
    if (fd < 0) return SystemFailure("cannot be opened");
    // One write with O_APPEND: lines of two nodes never interleave.
    ssize_t n = write(fd, line.data(), line.size());
    int error = errno;
    close(fd);
    if (n != static_cast<ssize_t>(line.size())) return SystemFailure("cannot be written", n < 0 ? error : ENOSPC);
    return Ok();
}

Result<std::string> PosixStorage::FindName(std::string_view name) {
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder_.c_str()));
    if (!dir) return SystemFailure("the folder cannot be read");
    std::string wanted(name), found;
    while (dirent* entry = readdir(dir.get())) {
        if (strcasecmp(entry->d_name, wanted.c_str()) != 0) continue;
        // The exact spelling wins over another that differs only in case.
        if (found.empty() || wanted == entry->d_name) found = entry->d_name;
    }
    if (!found.empty()) return found;
    return Failed("not found", Failure::Kind::Missing);
}

namespace {

// The process holding an flock on the file (device and inode), as the
// kernel lists it in /proc/locks; 0 when it cannot be told.
long LockHolder(const struct stat& held) {
    std::unique_ptr<FILE, int (*)(FILE*)> locks(std::fopen("/proc/locks", "re"), std::fclose);
    if (!locks) return 0;
    char line[256];
    while (std::fgets(line, sizeof line, locks.get())) {
        // "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234567 0 EOF"
        char kind[16], mode[16], access[16];
        long pid = 0;
        unsigned devMajor = 0, devMinor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(line, "%*[^:]: %15s %15s %15s %ld %x:%x:%llu", kind, mode, access, &pid, &devMajor, &devMinor,
                        &inode) != 7)
            continue;
        if (std::strcmp(kind, "FLOCK") == 0 && inode == held.st_ino && devMajor == major(held.st_dev) &&
            devMinor == minor(held.st_dev))
            return pid;
    }
    return 0;
}

}  // namespace

Status PosixStorage::Hold(std::string_view name) {
    if (!PlainName(name)) return NotPlain();
    if (holdFd_ >= 0) return Ok();
    // The folder itself is held, so nothing is left behind in it.
    int fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return SystemFailure("the folder cannot be opened");
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // A file system without locks: play as if alone.
        if (errno != EWOULDBLOCK) {
            close(fd);
            return Ok();
        }
        Failure failure = SystemFailure("in use");
        failure.kind = Failure::Kind::Held;
        struct stat info {};
        if (fstat(fd, &info) == 0) failure.holder = LockHolder(info);
        close(fd);
        return failure;
    }
    holdFd_ = fd;
    RemoveStaleTemporaries(name);
    return Ok();
}

// Only files of ours whose writer is gone: beside the save, and at the
// target of a save that is a link, where Replace writes them.
void PosixStorage::RemoveStaleTemporaries(std::string_view name) {
    std::string path = PathOf(name);
    std::string folder = FolderOf(path), base = BaseOf(path);
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) return;
    while (dirent* entry = readdir(dir.get())) {
        long writer = TemporaryWriter(entry->d_name, base);
        if (writer <= 0 || Running(writer)) continue;
        struct stat info {};
        std::string stale = (folder == "/" ? "" : folder) + "/" + entry->d_name;
        if (lstat(stale.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(stale.c_str());
    }
}

Result<std::string> PosixStorage::PutAside(std::string_view name) {
    if (!PlainName(name)) return NotPlain();
    std::string from = folder_ + "/" + std::string(name);
    // The first free name of .bad, .bad.2, .bad.3 ...: none is written over.
    for (int n = 1; n <= 9999; ++n) {
        std::string aside = std::string(name) + ".bad" + (n == 1 ? "" : "." + std::to_string(n));
        std::string to = folder_ + "/" + aside;
#ifdef RENAME_NOREPLACE
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EEXIST) continue;
#else
        errno = ENOSYS;
#endif
        // A file system (or a libc) that cannot refuse to replace: look first.
        if (errno == EINVAL || errno == ENOSYS) {
            struct stat info {};
            if (lstat(to.c_str(), &info) == 0) continue;
            if (rename(from.c_str(), to.c_str()) == 0) return aside;
        }
        return SystemFailure("cannot be put aside as " + aside);
    }
    return Failed("cannot be put aside: every name for it is taken");
}

}  // namespace zyran
