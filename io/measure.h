// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvix {

class ReachedInodes;

/// Something a walk had to leave out; it counts as absent.
struct Omission {
    enum class Kind : std::uint8_t {
        Unlistable, // a folder that could not be opened or read to the end
        Unexaminable, // an entry whose status could not be read
        Changed, // a folder that was no longer the one listed when the walk went into it
        Loop, // a folder that is one of its own ancestors, mounted below itself
    };
    Kind kind;
    std::string path;
    int error; // errno; 0 for a folder changed or a loop
};

/// What an omission's message says after the path: the system's text, or why the walk left the
/// folder out.
std::string omissionReason(const Omission& omission);

/// A file a walk counted: its name in the folder it was told with, and what it added.
struct CountedFile {
    std::string_view name;
    ByteCount size;
};

/// What a measure adds up. Links below a walked folder are never followed under any of them.
enum class Measure : std::uint8_t {
    Lengths, // the length of every entry that is no folder, each time it is reached
    LinksOnce, // the same, but a file reached through several names or paths counts once
    DiskUse, // the space every entry takes on disk, folders included, each file and folder once
};

struct MeasureOptions {
    /// Walking threads, the caller's included; 0: twice the CPUs this process may run on, at
    /// least 16 and at most 32. A walk waits on the disk more than it computes, and with more
    /// threads than CPUs more requests are in flight then, while a walk from the cache loses
    /// nothing by them. Each thread keeps at most foldersOpenPerThread folders open between
    /// listings, whatever the depth.
    unsigned threads = 0;
    static constexpr unsigned foldersOpenPerThread = 8;
    /// Told of every omission, on a walking thread, never two calls at once.
    std::function<void(const Omission&)> omitted;
    /// Called on a walking thread just before each folder is listed, never two calls at once:
    /// a seam that lets a caller watch or cancel a walk at a known point.
    std::function<void(std::string_view folder)> enteringFolder;
    /// Folders on another file system than the walked folder's own are neither entered nor
    /// counted, so a mount point counts as an empty folder.
    bool oneFileSystem = false;
    Measure measure = Measure::Lengths;
    /// When set, told of every file counted with what it added: a folder's path and files of
    /// it, in name order unless countedInNameOrder is unset, on a walking thread, several at once.
    /// A given path that is no folder comes with an empty folder and the path as its name. Unset,
    /// the walk keeps no names.
    std::function<void(std::string_view folder, std::span<const CountedFile> files)> counted = {};
    /// Whether counted is told each folder's files in name order: one that keeps no names need
    /// not wait for them to be sorted.
    bool countedInNameOrder = true;
};

/// Measures files and folders, by their lengths unless the options choose another measure,
/// without opening any file. A walk never leaves the folder it was given: a folder that became
/// a link while the walk ran counts as that link, and one that is not the folder listed any more,
/// or is its own ancestor, is left out and told. When no handle is to be had, even after closing
/// every one the walk holds, the walk fails with the system's text. One object serves one import,
/// and a measure that counts each file once does so over all its calls: another thread may read its
/// progress and cancel it while a measuring call runs. A total of 2^64 bytes or more, which no byte
/// count holds, throws a Failure: "Error: overflow: the total is 2^64 bytes or more".
class Measurer {
public:
    /// What measures one path: a dropped path, or a folder found to be one. Not called once the
    /// measuring was cancelled, but a cancel on another thread may come just before the call or
    /// while the step runs: a step owns, or shares, what it uses.
    using Step = std::function<std::optional<ByteCount>(const std::string& path)>;

    explicit Measurer(MeasureOptions options = {});
    Measurer(const Measurer&) = delete;
    Measurer& operator=(const Measurer&) = delete;
    ~Measurer();

    /// Files counted, and the bytes counted with the folders', so far, over every call on this
    /// object; any thread.
    std::uint64_t filesCounted() const noexcept { return files_.load(std::memory_order_relaxed); }
    ByteCount bytesCounted() const noexcept { return bytes_.load(std::memory_order_relaxed); }

    /// Makes the running call, and every later one, stop soon and return nothing; any thread.
    void cancel() noexcept { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }

    /// Chosen files: what each path counts under the measure, following links; nothing is walked.
    /// The first path whose status cannot be read throws pathFailure and the rest are not measured.
    std::optional<ByteCount> files(std::span<const std::string> paths);

    /// Dropped paths, one after the other: each is measured whole by measurePath (path() unless
    /// given) before the next one is looked at, so a path that cannot be read fails after every
    /// path before it was walked, and the rest are not measured.
    std::optional<ByteCount> paths(
        std::span<const std::string> paths, const Step& measurePath = {});

    /// One dropped path: its status is read following links, and a failure throws pathFailure.
    /// A folder is measured by measureFolder (folder() unless given); anything else counts as
    /// itself.
    std::optional<ByteCount> path(const std::string& path, const Step& measureFolder = {});

    /// A folder: every entry at every depth below it, as the measure counts it; links below it
    /// count as themselves and are never followed. A folder that cannot be listed counts as empty;
    /// the file system makes it throw only when no handle is to be had at all.
    std::optional<ByteCount> folder(const std::string& path);

private:
    /// What a chosen or dropped path counts as itself, its size or nothing when the measure
    /// counted the file before, added to the counts and told; the same on every platform.
    ByteCount countedAsItself(const std::string& path, std::optional<ByteCount> size);

    // The platform's own: a chosen or dropped path's status, its links followed, read as the
    // file system keeps it; a status that cannot be read throws pathFailure.

    /// A chosen path: what it counts as itself, folder or not.
    ByteCount countChosen(const std::string& path);

    /// A dropped path: nothing once cancelled by the time its status is read (it may take long);
    /// a folder sets isFolder and gives nothing; anything else gives what it counts as itself.
    std::optional<ByteCount> countUnlessFolder(const std::string& path, bool& isFolder);

    MeasureOptions options_;
    std::unique_ptr<ReachedInodes> reached_; // only for the measures that count each file once
    std::atomic<std::uint64_t> files_{0};
    std::atomic<ByteCount> bytes_{0};
    std::atomic<bool> cancelled_{false};
};

} // namespace tarvix
