// SPDX-License-Identifier: MIT
#include "measure.h"

#include "pathjoin.h"
#include "systemerror.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sched.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarvix {
namespace {

unsigned usableCpus()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1U, std::thread::hardware_concurrency());
}

struct Folder {
    std::string path;
    bool followLink; // a dropped folder may be reached through a link; one found in a walk never
};

struct Tally {
    std::uint64_t files = 0;
    ByteCount bytes = 0;
};

// The buffer one walking thread lists its folders into.
struct Batch {
    alignas(dirent64) char bytes[32768];
};

class Descriptor {
public:
    explicit Descriptor(int fd) noexcept
        : fd_(fd)
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

// One walk over a set of folders, shared by its threads. Pending folders sit on a stack, so the
// walk stays depth-first and holds only the folders beside its current path, and each thread
// holds at most one folder open.
class Walk {
public:
    Walk(const MeasureOptions& options, const std::atomic<bool>& cancelled,
        std::atomic<std::uint64_t>& files, std::atomic<ByteCount>& bytes,
        std::span<const std::string> roots)
        : options_(options)
        , cancelled_(cancelled)
        , files_(files)
        , bytes_(bytes)
    {
        for (auto root = roots.rbegin(); root != roots.rend(); ++root)
            pending_.push_back({*root, true});
    }

    // The body of every walking thread; adds the bytes it counted to total.
    void run(ByteCount& total) noexcept
    {
        try {
            const auto batch = std::make_unique<Batch>();
            std::vector<Folder> found;
            Folder folder;
            bool holding = false;
            while (next(folder, found, holding)) {
                holding = true;
                list(folder, *batch, found, total);
            }
        } catch (...) {
            fail(std::current_exception());
        }
    }

    // Throws, on the caller's thread, what a callback or an allocation threw on a walking one.
    void rethrow() const
    {
        if (error_)
            std::rethrow_exception(error_);
    }

private:
    bool stopping() const { return stopped_ || cancelled_.load(std::memory_order_relaxed); }

    // Hands over the subfolders the last folder held and takes the next folder to list;
    // false once nothing is left to list or the walk stops.
    bool next(Folder& folder, std::vector<Folder>& found, bool holding)
    {
        std::unique_lock lock(mutex_);
        for (Folder& f : found)
            pending_.push_back(std::move(f));
        const bool more = found.size() > 1;
        found.clear();
        if (holding)
            --busy_;
        if (more)
            ready_.notify_all();
        ready_.wait(lock, [this] { return stopping() || !pending_.empty() || busy_ == 0; });
        if (stopping() || pending_.empty()) {
            stopped_ = true;
            ready_.notify_all();
            return false;
        }
        folder = std::move(pending_.back());
        pending_.pop_back();
        ++busy_;
        return true;
    }

    void list(const Folder& folder, Batch& batch, std::vector<Folder>& found, ByteCount& total)
    {
        if (options_.enteringFolder) {
            std::lock_guard lock(callbackMutex_);
            options_.enteringFolder(folder.path);
        }
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.followLink ? 0 : O_NOFOLLOW);
        const Descriptor fd(::open(folder.path.c_str(), flags));
        if (fd.get() < 0)
            return omit(Omission::Kind::Unlistable, folder.path, errno);
        Tally here;
        // getdents64 rather than readdir: no buffer to allocate and no fcntl calls per folder.
        while (!cancelled_.load(std::memory_order_relaxed)) {
            const ssize_t got = ::getdents64(fd.get(), batch.bytes, sizeof batch.bytes);
            if (got <= 0) {
                if (got < 0)
                    omit(Omission::Kind::Unlistable, folder.path, errno);
                break;
            }
            for (ssize_t at = 0; at < got && !cancelled_.load(std::memory_order_relaxed);) {
                const auto* entry = reinterpret_cast<const dirent64*>(batch.bytes + at);
                at += entry->d_reclen;
                count(fd.get(), folder.path, *entry, found, here);
                // A huge folder still shows progress.
                if (here.files >= 4096)
                    flush(here, total);
            }
        }
        flush(here, total);
    }

    void count(int fd, const std::string& folder, const dirent64& entry, std::vector<Folder>& found,
        Tally& here)
    {
        const char* name = entry.d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            return;
        // A folder's own size is never counted, so the entry's type is all it needs.
        bool isFolder = entry.d_type == DT_DIR;
        if (!isFolder) {
            struct stat status;
            if (::fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
                const int error = errno; // before joinPath allocates
                return omit(Omission::Kind::Unexaminable, joinPath(folder, name), error);
            }
            isFolder = S_ISDIR(status.st_mode);
            if (!isFolder) {
                ++here.files;
                here.bytes += static_cast<ByteCount>(status.st_size);
            }
        }
        if (isFolder)
            found.push_back({joinPath(folder, name), false});
    }

    // Publishes what one folder counted so far.
    void flush(Tally& here, ByteCount& total)
    {
        files_.fetch_add(here.files, std::memory_order_relaxed);
        bytes_.fetch_add(here.bytes, std::memory_order_relaxed);
        total += here.bytes;
        here = {};
    }

    void omit(Omission::Kind kind, const std::string& path, int error)
    {
        if (!options_.omitted)
            return;
        std::lock_guard lock(callbackMutex_);
        options_.omitted(Omission{kind, path, error});
    }

    void fail(std::exception_ptr error) noexcept
    {
        std::lock_guard lock(mutex_);
        if (!error_)
            error_ = error;
        stopped_ = true;
        ready_.notify_all();
    }

    const MeasureOptions& options_;
    const std::atomic<bool>& cancelled_;
    std::atomic<std::uint64_t>& files_;
    std::atomic<ByteCount>& bytes_;

    std::mutex mutex_; // guards the members below it up to callbackMutex_
    std::condition_variable ready_;
    std::vector<Folder> pending_;
    unsigned busy_ = 0; // threads listing a folder they took
    bool stopped_ = false;
    std::exception_ptr error_;

    std::mutex callbackMutex_;
};

// The status of a chosen or dropped path, following links.
struct stat rootStatus(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        throw pathFailure(path, errno);
    return status;
}

} // namespace

Measurer::Measurer(MeasureOptions options)
    : options_(std::move(options))
{
}

std::optional<ByteCount> Measurer::files(std::span<const std::string> paths)
{
    ByteCount total = 0;
    for (const std::string& path : paths) {
        if (cancelled())
            return std::nullopt;
        total += countFile(static_cast<ByteCount>(rootStatus(path).st_size));
    }
    if (cancelled())
        return std::nullopt;
    return total;
}

std::optional<ByteCount> Measurer::paths(std::span<const std::string> paths)
{
    ByteCount total = 0;
    std::vector<std::string> folders;
    for (const std::string& path : paths) {
        if (cancelled())
            return std::nullopt;
        const struct stat status = rootStatus(path);
        if (S_ISDIR(status.st_mode))
            folders.push_back(path);
        else
            total += countFile(static_cast<ByteCount>(status.st_size));
    }
    const std::optional<ByteCount> walked = walk(folders);
    if (!walked)
        return std::nullopt;
    return total + *walked;
}

ByteCount Measurer::countFile(ByteCount size) noexcept
{
    files_.fetch_add(1, std::memory_order_relaxed);
    bytes_.fetch_add(size, std::memory_order_relaxed);
    return size;
}

std::optional<ByteCount> Measurer::folder(const std::string& path)
{
    return walk(std::span(&path, 1));
}

std::optional<ByteCount> Measurer::walk(std::span<const std::string> folders)
{
    if (cancelled())
        return std::nullopt;
    if (folders.empty())
        return 0;
    Walk walk(options_, cancelled_, files_, bytes_, folders);
    const unsigned threads = options_.threads != 0 ? options_.threads : usableCpus();
    std::vector<ByteCount> totals(threads, 0);
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(threads - 1);
        for (unsigned i = 1; i < threads; ++i) {
            try {
                helpers.emplace_back([&walk, &total = totals[i]] { walk.run(total); });
            } catch (const std::system_error&) {
                break; // no more threads to be had: walk with those there are
            }
        }
        walk.run(totals[0]);
    }
    walk.rethrow();
    if (cancelled())
        return std::nullopt;
    ByteCount total = 0;
    for (const ByteCount part : totals)
        total += part;
    return total;
}

} // namespace tarvix
