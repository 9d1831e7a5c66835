// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvix {

struct CountedFile;

/// The files a measure counted, each with its size and the given PATH it was found under, kept
/// compactly for a plan: 24 bytes a file beside its name, and each folder's path once.
class MeasuredFiles {
public:
    /// Files from now on belong to the next given PATH; the first call starts PATH 0.
    void startPath();

    /// Files counted in folder, as MeasureOptions::counted tells them; any thread, one at a time.
    void add(std::string_view folder, std::span<const CountedFile> files);

    std::uint32_t size() const noexcept { return static_cast<std::uint32_t>(files_.size()); }
    ByteCount sizeOf(std::uint32_t file) const noexcept { return files_[file].size; }
    std::uint32_t pathOf(std::uint32_t file) const noexcept { return files_[file].path; }

    /// The file's path: its folder's joined with its name.
    std::string fullPath(std::uint32_t file) const;

    /// Appends the file's path to text.
    void appendPath(std::string& text, std::uint32_t file) const;

    /// Every file, by its folder's path, then by its name: the same order for the same tree
    /// however its walk went. Call once every file is in.
    std::vector<std::uint32_t> inPathOrder() const;

    /// What the table holds, in bytes, for a measure of its cost.
    std::size_t bytesHeld() const noexcept;

private:
    struct File {
        ByteCount size;
        std::uint64_t nameEnd; // in names_; the name starts where the one before ends
        std::uint32_t folder;
        std::uint32_t path; // the given PATH, in order
    };
    std::string_view nameOf(std::uint32_t file) const noexcept;

    std::vector<File> files_;
    std::string names_;
    std::vector<std::string> folders_; // each with a run of files; a path may come again
    std::vector<std::uint32_t> folderStart_; // the first file of each
    std::uint32_t path_ = 0;
    bool started_ = false;
};

} // namespace tarvix
