// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tarvix {

struct CountedFile;

/// The files a measure counted, each with its size and the given PATH it was found under, kept
/// compactly for a plan: 24 bytes a file beside its name, and each folder's path once.
class MeasuredFiles {
public:
    /// Keeps only the names of files longer than length, when no other is ever named: a count
    /// of media needs sizes alone. Call before the first file is added.
    void keepNamesOnlyAbove(ByteCount length) noexcept
    {
        allNamed_ = false;
        namedAbove_ = length;
    }

    /// Files from now on belong to the next given PATH; the first call starts PATH 0.
    void startPath();

    /// Files counted in folder, as MeasureOptions::counted tells them; any thread, several at
    /// once: each thread fills a part of its own, so that none waits for another.
    void add(std::string_view folder, std::span<const CountedFile> files);

    /// Joins the parts; call once every file is in, before anything below. Throws
    /// std::length_error past 2^32 files.
    void gather();

    std::uint32_t size() const noexcept { return static_cast<std::uint32_t>(all_.files.size()); }
    ByteCount sizeOf(std::uint32_t file) const noexcept { return all_.files[file].size; }
    std::uint32_t pathOf(std::uint32_t file) const noexcept { return all_.files[file].path; }

    /// The file's path: its folder's joined with its name.
    std::string fullPath(std::uint32_t file) const;

    /// Appends the file's path to text.
    void appendPath(std::string& text, std::uint32_t file) const;

    /// Whether file a comes before file b in path order, as inPathOrder puts them.
    bool beforeInPath(std::uint32_t a, std::uint32_t b) const noexcept;

    /// Every file, by its folder's path, then by its name: the same order for the same tree
    /// however its walk went. Call once every file is in.
    std::vector<std::uint32_t> inPathOrder() const;

private:
    struct File {
        ByteCount size;
        std::uint64_t nameEnd; // in its part's names; the name starts where the one before ends
        std::uint32_t folder;
        std::uint32_t path; // the given PATH, in order
    };
    std::string_view nameOf(std::uint32_t file) const noexcept;

    // What one thread added, or all of it once gathered.
    struct Part {
        std::vector<File> files;
        std::string names;
        std::vector<std::string> folders; // each with a run of files; a path may come again
        std::vector<std::uint64_t> folderStart; // the first file of each
        std::vector<bool> folderInOrder; // whether its run came in name order
    };
    Part& partOfThisThread();

    std::mutex partsMutex_;
    std::unordered_map<std::thread::id, std::unique_ptr<Part>> parts_;
    Part all_;
    std::uint32_t path_ = 0;
    bool started_ = false;
    bool allNamed_ = true;
    ByteCount namedAbove_ = 0;
};

} // namespace tarvix
