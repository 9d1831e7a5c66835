// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvix {

/// Something a walk had to leave out; it counts as absent.
struct Omission {
    enum class Kind : std::uint8_t {
        Unlistable, // a folder that could not be opened or read to the end
        Unexaminable, // an entry whose status could not be read
    };
    Kind kind;
    std::string path;
    int error; // errno
};

struct MeasureOptions {
    /// Walking threads, the caller's included; 0: one per CPU this process may run on.
    unsigned threads = 0;
    /// Told of every omission, on a walking thread, never two calls at once.
    std::function<void(const Omission&)> omitted;
    /// Called on a walking thread just before each folder is listed, never two calls at once:
    /// a seam that lets a caller watch or cancel a walk at a known point.
    std::function<void(std::string_view folder)> enteringFolder;
};

/// Measures files and folders by their lengths (never their space on disk) without opening any
/// file. One object serves one import: another thread may read its progress and cancel it while
/// a measuring call runs. Totals wrap as unsigned 64-bit sums.
class Measurer {
public:
    explicit Measurer(MeasureOptions options = {});
    Measurer(const Measurer&) = delete;
    Measurer& operator=(const Measurer&) = delete;

    /// Files counted and their bytes so far, over every call on this object; any thread.
    std::uint64_t filesCounted() const noexcept { return files_.load(std::memory_order_relaxed); }
    ByteCount bytesCounted() const noexcept { return bytes_.load(std::memory_order_relaxed); }

    /// Makes the running call, and every later one, stop soon and return nothing; any thread.
    void cancel() noexcept { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }

    /// Chosen files: the sum of each path's size, following links; nothing is walked. The first
    /// path whose status cannot be read throws pathFailure and the rest are not measured.
    std::optional<ByteCount> files(std::span<const std::string> paths);

    /// Dropped paths: each one's status is read following links, in order, and the first that
    /// cannot be read throws pathFailure before anything is walked. A folder counts every
    /// non-folder entry at every depth below it, each path once per time it is reached; links
    /// below it count as themselves and are never followed. Anything else counts its own size.
    std::optional<ByteCount> paths(std::span<const std::string> paths);

    /// What paths() counts for one path already known to be a folder; never throws for the
    /// file system: a folder that cannot be listed counts as empty.
    std::optional<ByteCount> folder(const std::string& path);

private:
    ByteCount countFile(ByteCount size) noexcept;
    std::optional<ByteCount> walk(std::span<const std::string> folders);

    MeasureOptions options_;
    std::atomic<std::uint64_t> files_{0};
    std::atomic<ByteCount> bytes_{0};
    std::atomic<bool> cancelled_{false};
};

} // namespace tarvix
