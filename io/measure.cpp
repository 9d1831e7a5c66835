// SPDX-License-Identifier: MIT
#include "measure.h"

#include "bytetotal.h"
#include "pathjoin.h"
#include "reachedinodes.h"
#include "systemerror.h"
#include "walkqueue.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sched.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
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

unsigned defaultThreads()
{
    return std::clamp(2 * usableCpus(), 16U, 32U);
}

// What one entry adds under measure: its length, folders none; or the blocks it takes on disk.
ByteCount sizeOf(const struct stat& status, Measure measure)
{
    if (measure != Measure::DiskUse)
        return S_ISDIR(status.st_mode) ? 0 : static_cast<ByteCount>(status.st_size);
    ByteCount bytes = 0;
    if (__builtin_mul_overflow(static_cast<ByteCount>(status.st_blocks), ByteCount{512}, &bytes))
        throw totalOverflow();
    return bytes;
}

// Name order, decided by the first eight bytes wherever they differ, as most names of a folder
// do: an integer comparison instead of a call to compare bytes. A name holds no NUL, so a short
// one padded with zeros still comes before every longer one it begins.
std::uint64_t leadingBytes(std::string_view name) noexcept
{
    std::uint64_t key = 0;
    if (name.size() >= sizeof key) {
        std::memcpy(&key, name.data(), sizeof key);
        return std::endian::native == std::endian::little ? __builtin_bswap64(key) : key;
    }
    for (std::size_t at = 0; at < sizeof key; ++at)
        key = key << 8 | (at < name.size() ? static_cast<unsigned char>(name[at]) : 0U);
    return key;
}

class Descriptor {
public:
    explicit Descriptor(int fd) noexcept
        : fd_(fd)
    {
    }
    Descriptor(Descriptor&& other) noexcept
        : fd_(other.release())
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
    int release() noexcept { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// A folder to list. It keeps its parent alive, so it can be reached from the nearest folder of
// its path that is still open; its whole path is formed only for messages and the hook.
struct Folder {
    std::shared_ptr<Folder> parent; // none for the walked folder itself
    std::string name; // in its parent; the walked folder's path as given
    // What it is: known from its status on the way to it when that was read, else set by the
    // thread that opens it before any of its subfolders exists.
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false; // device and inode are set
    // Its handle while any thread holds it open, so that a thread that takes one of its
    // subfolders need not open the way to it again; guarded by the walk's handle mutex.
    std::weak_ptr<Descriptor> open = {};
};

// What an open folder is, and whether a file system is mounted on it (true where the system
// cannot tell). Sets errno on failure.
struct Identity {
    dev_t device;
    ino_t inode;
    bool mountRoot;
};

std::optional<Identity> identify(int fd)
{
    struct statx status;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_INO, &status) != 0)
        return std::nullopt;
    return Identity{makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino,
        (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) == 0
            || (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0};
}

bool isFolder(const Identity& identity, const Folder& folder)
{
    return identity.device == folder.device && identity.inode == folder.inode;
}

std::string pathOf(const Folder& folder)
{
    std::vector<std::string_view> names;
    for (const Folder* at = &folder; at; at = at->parent.get())
        names.push_back(at->name);
    std::string path(names.back());
    for (auto name = names.rbegin() + 1; name != names.rend(); ++name)
        path = joinPath(path, *name);
    return path;
}

// The files one walking thread counted in a folder and has not told yet, when a caller wants
// to know them; their names lie end to end in names.
struct Named {
    struct Keyed {
        std::uint64_t lead; // leadingBytes of its name
        std::uint32_t file; // in files, of which a flush holds a few thousand
    };

    CountedFile file(std::size_t at) const noexcept
    {
        const std::size_t start = at == 0 ? 0 : files[at - 1].first;
        return {std::string_view(names).substr(start, files[at].first - start), files[at].second};
    }

    // Puts them in told, in name order if asked: sorted by keys of 16 bytes, each name's leading
    // bytes read once.
    void tell(bool inNameOrder)
    {
        told.clear();
        if (!inNameOrder) {
            for (std::size_t at = 0; at < files.size(); ++at)
                told.push_back(file(at));
            return;
        }
        keyed.clear();
        for (std::size_t at = 0; at < files.size(); ++at)
            keyed.push_back({leadingBytes(file(at).name), static_cast<std::uint32_t>(at)});
        std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
            return a.lead != b.lead ? a.lead < b.lead : file(a.file).name < file(b.file).name;
        });
        for (const Keyed& at : keyed)
            told.push_back(file(at.file));
    }

    std::string names;
    std::vector<std::pair<std::size_t, ByteCount>> files; // the end of each name, its size
    std::vector<CountedFile> told;
    std::vector<Keyed> keyed; // told's, while they are sorted
};

struct Tally {
    std::uint64_t files = 0;
    ByteCount bytes = 0;
    Named* named = nullptr; // null when no caller wants the names
};

// The buffer one walking thread lists its folders into.
struct Batch {
    alignas(dirent64) char bytes[32768];
};

// The folders one walking thread keeps open, so that their subfolders open relative to them:
// a few, whatever the depth, the least recently used let go first. A handle another thread holds
// too closes once neither does, so the walk never has more open than its threads keep.
class Handles {
public:
    static constexpr std::size_t capacity = MeasureOptions::foldersOpenPerThread;

    Handles() = default;
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles() { clear(); }

    // The open handle of folder, or -1.
    int find(const Folder* folder) noexcept
    {
        const auto held = std::find_if(
            held_.begin(), held_.end(), [&](const Held& h) { return h.folder.get() == folder; });
        if (held == held_.end())
            return -1;
        std::rotate(held, held + 1, held_.end());
        return held_.back().fd->get();
    }

    // Holds fd, the open handle of folder.
    void keep(std::shared_ptr<Folder> folder, std::shared_ptr<Descriptor> fd)
    {
        if (held_.size() == capacity)
            closeOldest();
        held_.push_back({std::move(folder), fd});
    }

    // Lets go of the least recently used handle; false when none is held.
    bool closeOldest() noexcept
    {
        if (held_.empty())
            return false;
        held_.erase(held_.begin());
        return true;
    }

    void clear() noexcept
    {
        while (closeOldest()) { }
    }

private:
    struct Held {
        std::shared_ptr<Folder> folder;
        std::shared_ptr<Descriptor> fd;
    };
    std::vector<Held> held_;
};

// Opens the walked folder at path through pieces shorter than PATH_MAX, so that no length is too
// long, following links. Returns -1 and sets errno on failure.
int openWalked(std::string_view path)
{
    int at = AT_FDCWD;
    std::size_t done = 0;
    while (true) {
        std::size_t end = path.size();
        if (end - done >= PATH_MAX) {
            const std::size_t slash = path.rfind('/', done + PATH_MAX - 1);
            if (slash != std::string_view::npos && slash > done)
                end = slash;
        }
        const std::string piece(path.substr(done, end - done));
        const int fd = ::openat(at, piece.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        if (at != AT_FDCWD)
            ::close(at);
        errno = error;
        if (fd < 0 || end == path.size())
            return fd;
        at = fd;
        done = end + 1;
    }
}

// How many files of a folder are counted before they are added to the totals that progress
// shows, so that a huge folder still shows progress.
constexpr std::uint64_t filesPerFlush = 4096;

// One walk below one folder, shared by its threads, which take its folders from a WalkQueue.
class Walk {
public:
    // reached: what the import counted so far, for a measure that counts each inode once.
    Walk(const MeasureOptions& options, ReachedInodes* reached, const std::atomic<bool>& cancelled,
        std::atomic<std::uint64_t>& files, std::atomic<ByteCount>& bytes, const std::string& root)
        : options_(options)
        , reached_(reached)
        , statsFolders_(options.oneFileSystem || reached)
        , files_(files)
        , bytes_(bytes)
        , queue_(cancelled)
    {
        Folder folder{nullptr, root};
        struct stat status;
        if (statsFolders_ && ::stat(root.c_str(), &status) == 0) {
            device_ = status.st_dev;
            folder.device = status.st_dev;
            folder.inode = status.st_ino;
            folder.known = true;
            if (reached_ && !reached_->firstReach(status))
                return; // counted whole before
            ownBytes_ = sizeOf(status, options_.measure);
            bytes_.fetch_add(ownBytes_, std::memory_order_relaxed);
        }
        root_ = std::make_shared<Folder>(std::move(folder));
        queue_.push(root_);
    }

    // What the walked folder itself counts.
    ByteCount ownBytes() const noexcept { return ownBytes_; }

    // The body of every walking thread; adds the bytes it counted to total.
    void run(ByteCount& total) noexcept
    {
        try {
            const auto batch = std::make_unique<Batch>();
            Handles handles;
            Named named;
            Named* const keptNames = options_.counted ? &named : nullptr;
            std::vector<std::shared_ptr<Folder>> found;
            std::shared_ptr<Folder> folder;
            Taken taken = Taken::First;
            // A waiting thread holds no handle that another one could use.
            while (queue_.next(folder, found, taken, [&] { handles.clear(); }))
                taken = list(
                    folder, handles, *batch, found, total, taken == Taken::Refused, keptNames);
        } catch (...) {
            fail(std::current_exception());
        }
    }

    // Throws, on the caller's thread, what failed on a walking one.
    void rethrow() const
    {
        if (error_)
            std::rethrow_exception(error_);
    }

private:
    bool stopping() const noexcept { return queue_.stopping(); }

    Taken list(const std::shared_ptr<Folder>& folder, Handles& handles, Batch& batch,
        std::vector<std::shared_ptr<Folder>>& found, ByteCount& total, bool lastTry, Named* named)
    {
        if (options_.enteringFolder && !lastTry) {
            const std::string path = pathOf(*folder);
            std::lock_guard lock(callbackMutex_);
            options_.enteringFolder(path);
        }
        if (stopping())
            return Taken::Listed;
        Opening opening = open(*folder, handles);
        Descriptor fd(opening.fd);
        Tally here{0, 0, named};
        switch (opening.found) {
        case Found::Folder:
            break;
        case Found::Failed:
            if (opening.error == EMFILE || opening.error == ENFILE) {
                if (!lastTry)
                    return Taken::Refused;
                throw pathFailure(pathOf(*folder), opening.error);
            }
            unlisted(*folder, opening.error);
            return Taken::Listed;
        case Found::Replaced:
            countEntry(opening.replacedBy, folder->name, here);
            flush(here, total, *folder->parent);
            return Taken::Listed;
        case Found::Changed:
            left(Omission::Kind::Changed, *folder);
            return Taken::Listed;
        }
        if (!identified(*folder, fd.get()))
            return Taken::Listed;
        // getdents64 rather than readdir: no buffer to allocate and no fcntl calls per folder.
        while (!stopping()) {
            const ssize_t got = ::getdents64(fd.get(), batch.bytes, sizeof batch.bytes);
            if (got <= 0) {
                if (got < 0)
                    unlisted(*folder, errno);
                break;
            }
            for (ssize_t at = 0; at < got && !stopping();) {
                const auto* entry = reinterpret_cast<const dirent64*>(batch.bytes + at);
                at += entry->d_reclen;
                count(fd.get(), folder, *entry, found, here);
                if (here.files >= filesPerFlush)
                    flush(here, total, *folder);
            }
        }
        flush(here, total, *folder);
        if (!found.empty() && !stopping())
            keep(handles, folder, std::move(fd)); // its subfolders open relative to it
        return Taken::Listed;
    }

    // Whether the folder open as fd is still the one listed, and no ancestor of itself; it is
    // told as left out when not. Where the listing did not say what it is, this learns it.
    bool identified(Folder& folder, int fd)
    {
        const std::optional<Identity> identity = identify(fd);
        if (!identity) {
            unlisted(folder, errno);
            return false;
        }
        if (folder.known && !isFolder(*identity, folder)) {
            left(Omission::Kind::Changed, folder);
            return false;
        }
        // Only a mount can make a folder its own ancestor; the measures that count each folder
        // once leave it out already.
        if (!reached_ && identity->mountRoot)
            for (const Folder* at = folder.parent.get(); at; at = at->parent.get())
                if (isFolder(*identity, *at)) {
                    left(Omission::Kind::Loop, folder);
                    return false;
                }
        folder.device = identity->device;
        folder.inode = identity->inode;
        folder.known = true;
        return true;
    }

    // How opening a listed folder went.
    enum class Found : std::uint8_t {
        Folder, // open
        Failed, // with error
        Replaced, // by an entry that is no folder, whose status is replacedBy
        Changed, // a folder on its path is not the one listed any more
    };
    struct Opening {
        Found found = Found::Failed;
        int fd = -1;
        int error = 0;
        struct stat replacedBy = {};
    };

    // Opens folder relative to the nearest folder of its path this thread holds open, else
    // from the walked folder, which it then holds open too. When handles run out, closes the
    // ones it holds, one at a time, and tries again.
    Opening open(Folder& folder, Handles& handles)
    {
        while (true) {
            Opening opening = tryOpen(folder, handles);
            if (opening.found != Found::Failed
                || (opening.error != EMFILE && opening.error != ENFILE) || stopping()
                || !handles.closeOldest())
                return opening;
        }
    }

    // Each folder on the way is opened by itself, never following a link, and must still be
    // the folder listed: a folder moved or swapped for a link while the walk runs never leads
    // it out of the walked folder.
    Opening tryOpen(Folder& folder, Handles& handles)
    {
        if (!folder.parent)
            return opened(openWalked(folder.name));
        std::vector<Folder*> below{&folder}; // from folder up to a folder held open
        Folder* held = folder.parent.get();
        int base = find(handles, folder.parent);
        for (; base < 0 && held->parent; held = held->parent.get()) {
            below.push_back(held);
            base = find(handles, held->parent);
        }
        // What opens on the way is held open too, once this opening did not run out of handles.
        std::vector<std::pair<std::shared_ptr<Folder>, Descriptor>> opened;
        const auto keepOpened = [&](const Opening& opening) {
            if (opening.found == Found::Failed
                && (opening.error == EMFILE || opening.error == ENFILE))
                return opening;
            for (auto& [at, fd] : opened)
                keep(handles, std::move(at), std::move(fd));
            return opening;
        };
        if (base < 0) {
            opened.emplace_back(root_, openWalked(root_->name));
            base = opened.back().second.get();
            if (base < 0)
                return failed(errno);
            const std::optional<Identity> identity = identify(base);
            if (!identity)
                return failed(errno);
            if (!isFolder(*identity, *root_))
                return {Found::Changed};
        }
        for (std::size_t step = below.size() - 1; step > 0; --step) {
            const Folder& at = *below[step];
            const int fd
                = ::openat(base, at.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                return keepOpened(
                    errno == ELOOP || errno == ENOTDIR ? Opening{Found::Changed} : failed(errno));
            // Held only once it is the folder listed: the folders below it open relative to it.
            Descriptor onTheWay(fd);
            const std::optional<Identity> identity = identify(fd);
            if (!identity)
                return keepOpened(failed(errno));
            if (!isFolder(*identity, at))
                return keepOpened({Found::Changed});
            opened.emplace_back(below[step - 1]->parent, std::move(onTheWay));
            base = fd;
        }
        Opening opening = Walk::opened(
            ::openat(base, folder.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (opening.found == Found::Failed
            && (opening.error == ELOOP || opening.error == ENOTDIR)) {
            // Now a link or a file: it counts as what it is.
            if (::fstatat(base, folder.name.c_str(), &opening.replacedBy, AT_SYMLINK_NOFOLLOW) == 0
                && !S_ISDIR(opening.replacedBy.st_mode))
                opening.found = Found::Replaced;
        }
        return keepOpened(opening);
    }

    // Holds fd, the open handle of folder, where every thread can find it.
    void keep(Handles& handles, std::shared_ptr<Folder> folder, Descriptor fd)
    {
        auto shared = std::make_shared<Descriptor>(std::move(fd));
        {
            std::lock_guard lock(handleMutex_);
            folder->open = shared;
        }
        handles.keep(std::move(folder), std::move(shared));
    }

    // The open handle of folder that this thread or another holds, then held by this one too;
    // or -1. Whichever thread opened it checked it was the folder listed.
    int find(Handles& handles, const std::shared_ptr<Folder>& folder)
    {
        if (const int fd = handles.find(folder.get()); fd >= 0)
            return fd;
        std::shared_ptr<Descriptor> shared;
        {
            std::lock_guard lock(handleMutex_);
            shared = folder->open.lock();
        }
        if (!shared)
            return -1;
        const int fd = shared->get();
        handles.keep(folder, std::move(shared));
        return fd;
    }

    static Opening opened(int fd) { return fd >= 0 ? Opening{Found::Folder, fd} : failed(errno); }
    static Opening failed(int error) { return {Found::Failed, -1, error}; }

    void count(int fd, const std::shared_ptr<Folder>& folder, const dirent64& entry,
        std::vector<std::shared_ptr<Folder>>& found, Tally& here)
    {
        const char* name = entry.d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            return;
        // Where a folder's own status counts for nothing, the entry's type is all it needs.
        if (entry.d_type == DT_DIR && !statsFolders_)
            return found.push_back(std::make_shared<Folder>(Folder{folder, name}));
        struct stat status;
        if (::fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno; // before the path is formed
            return omit(Omission::Kind::Unexaminable, joinPath(pathOf(*folder), name), error);
        }
        const bool isFolder = S_ISDIR(status.st_mode);
        if (isFolder && options_.oneFileSystem && status.st_dev != device_)
            return;
        if (isFolder && (!reached_ || reached_->firstReach(status))) {
            here.bytes = addBytes(here.bytes, sizeOf(status, options_.measure));
            found.push_back(std::make_shared<Folder>(
                Folder{folder, name, status.st_dev, status.st_ino, statsFolders_}));
        } else if (!isFolder)
            countEntry(status, name, here);
    }

    // An entry that is no folder, named in the folder its tally is of.
    void countEntry(const struct stat& status, std::string_view name, Tally& here)
    {
        if (reached_ && !reached_->firstReach(status))
            return;
        const ByteCount size = sizeOf(status, options_.measure);
        here.bytes = addBytes(here.bytes, size);
        ++here.files;
        if (here.named) {
            here.named->names.append(name);
            here.named->files.emplace_back(here.named->names.size(), size);
        }
    }

    // Publishes what was counted so far in folder, and tells its names when they are wanted.
    void flush(Tally& here, ByteCount& total, const Folder& folder)
    {
        files_.fetch_add(here.files, std::memory_order_relaxed);
        bytes_.fetch_add(here.bytes, std::memory_order_relaxed);
        total = addBytes(total, here.bytes);
        here.files = 0;
        here.bytes = 0;
        if (Named* named = here.named; named && !named->files.empty()) {
            // In name order, which the walking threads can bring about side by side.
            named->tell(options_.countedInNameOrder);
            options_.counted(pathOf(folder), named->told);
            named->names.clear();
            named->files.clear();
        }
    }

    void unlisted(const Folder& folder, int error)
    {
        if (reached_)
            reached_->unlisted(folder.device, folder.inode);
        if (options_.omitted)
            omit(Omission::Kind::Unlistable, pathOf(folder), error);
    }

    // A folder left out for what it turned out to be.
    void left(Omission::Kind kind, const Folder& folder)
    {
        if (reached_)
            reached_->unlisted(folder.device, folder.inode);
        if (options_.omitted)
            omit(kind, pathOf(folder), 0);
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
        {
            const std::lock_guard lock(errorMutex_);
            if (!error_)
                error_ = error;
        }
        queue_.stop();
    }

    const MeasureOptions& options_;
    ReachedInodes* const reached_;
    const bool statsFolders_; // the status of every folder found is read
    std::atomic<std::uint64_t>& files_;
    std::atomic<ByteCount>& bytes_;
    std::shared_ptr<Folder> root_;
    dev_t device_ = 0; // the walked folder's, when its folders' status is read
    ByteCount ownBytes_ = 0;

    // Stopped on the first failure on any thread, so that every thread stops at once.
    WalkQueue<std::shared_ptr<Folder>> queue_;

    std::mutex errorMutex_;
    std::exception_ptr error_; // the first failure

    std::mutex callbackMutex_;
    std::mutex handleMutex_; // guards Folder::open
};

// The status of a chosen or dropped path, following links.
struct stat rootStatus(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        throw pathFailure(path, errno);
    return status;
}

// What a chosen or dropped path counts as itself; nothing when the measure counted it before.
std::optional<ByteCount> ownSize(const std::string& path, const struct stat& status,
    const MeasureOptions& options, ReachedInodes* reached)
{
    if (reached && !reached->firstDropped(path, status))
        return std::nullopt;
    return sizeOf(status, options.measure);
}

} // namespace

Measurer::Measurer(MeasureOptions options)
    : options_(std::move(options))
    , reached_(options_.measure == Measure::Lengths
              ? nullptr
              : std::make_unique<ReachedInodes>(options_.oneFileSystem))
{
}

Measurer::~Measurer() = default;

ByteCount Measurer::countChosen(const std::string& path)
{
    return countedAsItself(path, ownSize(path, rootStatus(path), options_, reached_.get()));
}

std::optional<ByteCount> Measurer::countUnlessFolder(const std::string& path, bool& isFolder)
{
    const struct stat status = rootStatus(path);
    if (cancelled())
        return std::nullopt;
    isFolder = S_ISDIR(status.st_mode);
    if (isFolder)
        return std::nullopt;
    return countedAsItself(path, ownSize(path, status, options_, reached_.get()));
}

std::optional<ByteCount> Measurer::folder(const std::string& path)
{
    if (cancelled())
        return std::nullopt;
    Walk walk(options_, reached_.get(), cancelled_, files_, bytes_, path);
    const unsigned threads = options_.threads != 0 ? options_.threads : defaultThreads();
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
    ByteCount total = walk.ownBytes();
    for (const ByteCount part : totals)
        total = addBytes(total, part);
    return total;
}

} // namespace tarvix
