// SPDX-License-Identifier: MIT
// What a Measurer does the same on every platform, over the primitives of the platform's own
// measure.cpp.
#include "bytetotal.h"
#include "measure.h"
#include "systemerror.h"

namespace tarvix {

std::string omissionReason(const Omission& omission)
{
    switch (omission.kind) {
    case Omission::Kind::Changed:
        return "changed during the walk";
    case Omission::Kind::Loop:
        return "file system loop";
    // These two carry the system's own error number, so they leave the switch and are told by its
    // text.
    case Omission::Kind::Unlistable:
    case Omission::Kind::Unexaminable:
        break;
    }
    return systemErrorText(omission.error);
}

std::optional<ByteCount> Measurer::files(std::span<const std::string> paths)
{
    ByteCount total = 0;
    for (const std::string& path : paths) {
        if (cancelled())
            return std::nullopt;
        total = addBytes(total, countChosen(path));
    }
    // Checked again because a cancel during the last path would leave its count, and so the total,
    // incomplete.
    if (cancelled())
        return std::nullopt;
    return total;
}

std::optional<ByteCount> Measurer::paths(
    std::span<const std::string> paths, const Step& measurePath)
{
    ByteCount total = 0;
    for (const std::string& one : paths) {
        if (cancelled()) // no step runs once cancelled: its owner may be gone
            return std::nullopt;
        const std::optional<ByteCount> size = measurePath ? measurePath(one) : path(one);
        // One path without a size voids the whole sum: nullopt comes back, never a partial total.
        if (!size)
            return std::nullopt;
        total = addBytes(total, *size);
    }
    if (cancelled())
        return std::nullopt;
    return total;
}

std::optional<ByteCount> Measurer::path(const std::string& path, const Step& measureFolder)
{
    if (cancelled())
        return std::nullopt;
    bool isFolder = false;
    // Sets isFolder when path turns out to be a folder; size is then ignored and the folder step's
    // result returned instead.
    const std::optional<ByteCount> size = countUnlessFolder(path, isFolder);
    if (isFolder)
        return measureFolder ? measureFolder(path) : folder(path);
    return size;
}

// Without a size, nothing is added to the counters, options_.counted isn't called, and the
// caller's sum gains 0.
ByteCount Measurer::countedAsItself(const std::string& path, std::optional<ByteCount> size)
{
    if (!size)
        return 0;
    // Relaxed, so each counter is exact but the two aren't in step: another thread may see the
    // file before its bytes.
    files_.fetch_add(1, std::memory_order_relaxed);
    bytes_.fetch_add(*size, std::memory_order_relaxed);
    if (options_.counted) {
        // The folder is told as empty, so the name is the whole path. The span covers this one
        // local and ends with the call.
        const CountedFile file{path, *size};
        options_.counted({}, std::span(&file, 1));
    }
    return *size;
}

} // namespace tarvix
