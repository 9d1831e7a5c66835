// SPDX-License-Identifier: MIT
// The least work that sums the lengths of every entry below a folder that is not a folder, as
// `tarvix-cli --measure` does: as many threads share a stack of folders, each folder is opened
// once, without following a link, relative to its parent's handle, which stays open until its
// last subfolder is open; entries are listed with getdents64 and only those that are not
// folders are stat'ed. No folder's identity is checked and nothing is said of what cannot be
// read, so on a tree that does not change while it runs this is the time a safe walk cannot
// beat. Prints the total in bytes. Usage: measure_floor FOLDER [THREADS]
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The threads tarvix-cli walks with: twice the usable CPUs, within 16 to 32.
unsigned defaultThreads()
{
    cpu_set_t set;
    const int cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return std::clamp(2U * static_cast<unsigned>(std::max(cpus, 1)), 16U, 32U);
}

// An open folder, closed once no folder waiting to be opened relative to it is left.
struct Handle {
    explicit Handle(int fd)
        : fd(fd)
    {
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { ::close(fd); }
    const int fd;
};

struct Pending {
    std::shared_ptr<Handle> parent;
    std::string name;
};

class Walk {
public:
    explicit Walk(int root) { pending_.push_back({std::make_shared<Handle>(root), "."}); }

    std::uint64_t run()
    {
        alignas(dirent64) char batch[32768];
        std::uint64_t total = 0;
        std::vector<Pending> found;
        Pending folder;
        bool listed = false;
        while (next(folder, found, listed)) {
            listed = true;
            const int fd = ::openat(folder.parent->fd, folder.name.c_str(),
                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            folder.parent.reset();
            if (fd < 0)
                continue;
            auto handle = std::make_shared<Handle>(fd);
            ssize_t got;
            while ((got = ::getdents64(fd, batch, sizeof batch)) > 0)
                for (ssize_t at = 0; at < got;) {
                    const auto* entry = reinterpret_cast<const dirent64*>(batch + at);
                    at += entry->d_reclen;
                    const char* name = entry->d_name;
                    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                        continue;
                    if (entry->d_type == DT_DIR) {
                        found.push_back({handle, name});
                        continue;
                    }
                    struct stat status;
                    if (::fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                        continue;
                    if (S_ISDIR(status.st_mode))
                        found.push_back({handle, name});
                    else
                        total += static_cast<std::uint64_t>(status.st_size);
                }
        }
        return total;
    }

private:
    // Goes on with the last subfolder found and shares the others, else takes one from the stack.
    bool next(Pending& folder, std::vector<Pending>& found, bool listed)
    {
        std::unique_lock lock(mutex_);
        if (!found.empty()) {
            folder = std::move(found.back());
            found.pop_back();
            if (!found.empty()) {
                for (auto& f : found)
                    pending_.push_back(std::move(f));
                found.clear();
                ready_.notify_all();
            }
            return true;
        }
        if (listed)
            --busy_;
        ready_.wait(lock, [this] { return !pending_.empty() || busy_ == 0; });
        if (pending_.empty()) {
            ready_.notify_all();
            return false;
        }
        folder = std::move(pending_.back());
        pending_.pop_back();
        ++busy_;
        return true;
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<Pending> pending_;
    unsigned busy_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: measure_floor FOLDER [THREADS]\n");
        return 2;
    }
    const unsigned threads
        = argc == 3 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : defaultThreads();
    const int root = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) {
        std::perror(argv[1]);
        return 1;
    }
    Walk walk(root);
    std::vector<std::uint64_t> totals(std::max(threads, 1U), 0);
    {
        std::vector<std::jthread> helpers;
        for (unsigned i = 1; i < totals.size(); ++i)
            helpers.emplace_back([&walk, &total = totals[i]] { total = walk.run(); });
        totals[0] = walk.run();
    }
    std::uint64_t total = 0;
    for (const std::uint64_t part : totals)
        total += part;
    std::printf("%llu\n", static_cast<unsigned long long>(total));
}
