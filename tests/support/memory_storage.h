// Files in memory for unit tests: a folder that several storages (several
// games) can share, and failures chosen by the test.
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "console/devices.h"

namespace zyran::testing {

// Contents and holds live here, apart from the storages, so several storages built on one folder
// see each other's files and holds at once. A hold maps a name to the process number that took it
// and needs no file of that name to exist.
struct MemoryFolder {
    std::map<std::string, std::string> files;
    std::map<std::string, long> holders;
};

class MemoryStorage : public Storage {
public:
    // The default folder is made anew on each call, so storages share files only when given the
    // same pointer. Give them different process numbers too if their holds are to conflict.
    explicit MemoryStorage(std::shared_ptr<MemoryFolder> folder = std::make_shared<MemoryFolder>(), long process = 1)
        : folder_(std::move(folder)), process_(process) {}
    // Holds end with the storage that took them, while the files stay for whoever still shares the
    // folder.
    ~MemoryStorage() override {
        for (const std::string& name : held_) folder_->holders.erase(name);
    }

    // The next Replace or Remove fails with this reason, leaving the files as they were.
    void FailNextWrite(std::string reason) { failNext_ = std::move(reason); }

    Result<std::string> Read(std::string_view name, size_t limit) override {
        auto it = folder_->files.find(std::string(name));
        if (it == folder_->files.end()) return Missing();
        // A file longer than `limit` is cut to its first `limit` bytes, with no failure to tell of
        // it.
        return it->second.substr(0, limit);
    }
    Status Replace(std::string_view name, std::string_view bytes) override {
        if (auto failure = Failing("cannot be saved")) return *failure;
        folder_->files[std::string(name)] = std::string(bytes);
        return Ok();
    }
    Status Remove(std::string_view name) override {
        if (auto failure = Failing("cannot be deleted")) return *failure;
        // Erasing a name that is not there still counts as success.
        folder_->files.erase(std::string(name));
        return Ok();
    }
    Result<std::string> FindName(std::string_view name) override {
        // An exact match wins; otherwise the first stored name in map order that differs only in
        // case is returned, in its stored spelling.
        if (folder_->files.count(std::string(name))) return std::string(name);
        for (const auto& [stored, bytes] : folder_->files)
            if (stored.size() == name.size() && std::equal(stored.begin(), stored.end(), name.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                }))
                return stored;
        return Missing();
    }
    Status Hold(std::string_view name) override {
        // emplace leaves an existing entry alone, so a refused caller learns the current holder's
        // number, and the same process may hold a name again.
        auto [it, added] = folder_->holders.emplace(std::string(name), process_);
        if (!added && it->second != process_) {
            Failure failure;
            failure.kind = Failure::Kind::Held;
            failure.report = "in use";
            failure.holder = it->second;
            return failure;
        }
        held_.insert(std::string(name));
        return Ok();
    }

    Result<std::string> PutAside(std::string_view name) override {
        auto it = folder_->files.find(std::string(name));
        if (it == folder_->files.end()) return Missing();
        for (int n = 1;; ++n) {
            // For "a" the names tried are "a.bad", "a.bad.2", "a.bad.3", so earlier copies are
            // kept.
            std::string aside = std::string(name) + ".bad" + (n == 1 ? "" : "." + std::to_string(n));
            if (folder_->files.count(aside)) continue;
            // Inserting into a std::map leaves `it` valid, so it can still be read here and erased
            // next.
            folder_->files[aside] = it->second;
            folder_->files.erase(it);
            return aside;
        }
    }

    MemoryFolder& folder() { return *folder_; }

private:
    static Failure Missing() {
        Failure failure;
        failure.kind = Failure::Kind::Missing;
        failure.report = failure.reason = "No such file or directory";
        return failure;
    }
    // The chosen failure is used up by the first write that asks, so a retry succeeds.
    std::optional<Failure> Failing(const std::string& act) {
        if (!failNext_) return std::nullopt;
        Failure failure;
        failure.reason = *failNext_;
        failure.report = act + ": " + *failNext_;
        failNext_.reset();
        return failure;
    }

    std::shared_ptr<MemoryFolder> folder_;
    long process_;
    std::set<std::string> held_;
    std::optional<std::string> failNext_;
};

}  // namespace zyran::testing
