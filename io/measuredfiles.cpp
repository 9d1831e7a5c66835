// SPDX-License-Identifier: MIT
#include "measuredfiles.h"

#include "measure.h"
#include "pathjoin.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace tarvix {

void MeasuredFiles::startPath()
{
    if (started_)
        ++path_;
    started_ = true;
}

void MeasuredFiles::add(std::string_view folder, std::span<const CountedFile> files)
{
    if (files_.size() + files.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("more than 2^32 files");
    // A large folder comes in parts; its path is kept once.
    if (folders_.empty() || folders_.back() != folder) {
        folders_.emplace_back(folder);
        folderStart_.push_back(static_cast<std::uint32_t>(files_.size()));
    }
    const auto folderIndex = static_cast<std::uint32_t>(folders_.size() - 1);
    for (const CountedFile& file : files) {
        names_.append(file.name);
        files_.push_back({file.size, names_.size(), folderIndex, path_});
    }
}

std::vector<std::uint32_t> MeasuredFiles::inPathOrder() const
{
    std::vector<std::uint32_t> folders(folders_.size());
    std::iota(folders.begin(), folders.end(), 0U);
    std::sort(folders.begin(), folders.end(),
        [&](std::uint32_t a, std::uint32_t b) { return folders_[a] < folders_[b]; });
    std::vector<std::uint32_t> order;
    order.reserve(files_.size());
    // Each folder's names are sorted apart: a few names each, not all files at once.
    for (std::size_t first = 0; first < folders.size();) {
        std::size_t end = first + 1;
        while (end < folders.size() && folders_[folders[end]] == folders_[folders[first]])
            ++end;
        const std::size_t begin = order.size();
        for (std::size_t at = first; at < end; ++at) {
            const std::uint32_t folder = folders[at];
            const std::uint32_t last = folder + 1 < folderStart_.size()
                ? folderStart_[folder + 1]
                : static_cast<std::uint32_t>(files_.size());
            for (std::uint32_t file = folderStart_[folder]; file < last; ++file)
                order.push_back(file);
        }
        // A folder told at once comes in name order already.
        const auto byName = [&](std::uint32_t a, std::uint32_t b) { return nameOf(a) < nameOf(b); };
        const auto run = order.begin() + static_cast<std::ptrdiff_t>(begin);
        if (!std::is_sorted(run, order.end(), byName))
            std::sort(run, order.end(), byName);
        first = end;
    }
    return order;
}

std::string_view MeasuredFiles::nameOf(std::uint32_t file) const noexcept
{
    const std::uint64_t start = file == 0 ? 0 : files_[file - 1].nameEnd;
    return std::string_view(names_).substr(start, files_[file].nameEnd - start);
}

std::string MeasuredFiles::fullPath(std::uint32_t file) const
{
    const std::string& folder = folders_[files_[file].folder];
    return folder.empty() ? std::string(nameOf(file)) : joinPath(folder, nameOf(file));
}

void MeasuredFiles::appendPath(std::string& text, std::uint32_t file) const
{
    const std::string& folder = folders_[files_[file].folder];
    text.append(folder);
    if (!folder.empty() && !folder.ends_with('/'))
        text += '/';
    text.append(nameOf(file));
}

std::size_t MeasuredFiles::bytesHeld() const noexcept
{
    std::size_t bytes = files_.capacity() * sizeof(File) + names_.capacity()
        + folderStart_.capacity() * sizeof(std::uint32_t);
    for (const std::string& folder : folders_)
        bytes += sizeof folder + folder.capacity();
    return bytes;
}

} // namespace tarvix
