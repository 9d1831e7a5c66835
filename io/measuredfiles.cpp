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
    if (folders_.empty() || folders_.back() != folder)
        folders_.emplace_back(folder);
    const auto folderIndex = static_cast<std::uint32_t>(folders_.size() - 1);
    for (const CountedFile& file : files) {
        names_.append(file.name);
        files_.push_back({file.size, names_.size(), folderIndex, path_});
    }
}

void MeasuredFiles::sortFolders()
{
    std::vector<std::uint32_t> order(folders_.size());
    std::iota(order.begin(), order.end(), 0U);
    std::sort(order.begin(), order.end(),
        [&](std::uint32_t a, std::uint32_t b) { return folders_[a] < folders_[b]; });
    folderRank_.assign(folders_.size(), 0);
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && folders_[order[i]] != folders_[order[i - 1]])
            ++rank;
        folderRank_[order[i]] = rank;
    }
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

bool MeasuredFiles::pathLess(std::uint32_t a, std::uint32_t b) const noexcept
{
    const std::uint32_t rankA = folderRank_[files_[a].folder];
    const std::uint32_t rankB = folderRank_[files_[b].folder];
    if (rankA != rankB)
        return rankA < rankB;
    return nameOf(a) < nameOf(b);
}

std::size_t MeasuredFiles::bytesHeld() const noexcept
{
    std::size_t bytes = files_.capacity() * sizeof(File) + names_.capacity()
        + folderRank_.capacity() * sizeof(std::uint32_t);
    for (const std::string& folder : folders_)
        bytes += sizeof folder + folder.capacity();
    return bytes;
}

} // namespace tarvix
