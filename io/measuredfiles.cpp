// SPDX-License-Identifier: MIT
#include "measuredfiles.h"

#include "measure.h"
#include "pathjoin.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace tarvix {

void MeasuredFiles::startPath()
{
    if (started_)
        ++path_;
    started_ = true;
}

MeasuredFiles::Part& MeasuredFiles::partOfThisThread()
{
    std::lock_guard lock(partsMutex_);
    std::unique_ptr<Part>& part = parts_[std::this_thread::get_id()];
    if (!part)
        part = std::make_unique<Part>();
    return *part;
}

void MeasuredFiles::add(std::string_view folder, std::span<const CountedFile> files)
{
    Part& part = partOfThisThread();
    // A large folder comes in parts; its path is kept once.
    if (part.folders.empty() || part.folders.back() != folder) {
        part.folders.emplace_back(folder);
        part.folderStart.push_back(part.files.size());
        part.folderInOrder.push_back(true);
    } else if (!files.empty() && part.files.size() > part.folderStart.back()) {
        // Each call is in name order; the run stays so if this one starts after the last name.
        const std::uint64_t lastStart
            = part.files.size() >= 2 ? part.files[part.files.size() - 2].nameEnd : 0;
        const std::string_view last
            = std::string_view(part.names).substr(lastStart, part.files.back().nameEnd - lastStart);
        if (files.front().name < last)
            part.folderInOrder.back() = false;
    }
    const auto folder32 = static_cast<std::uint32_t>(part.folders.size() - 1);
    for (const CountedFile& file : files) {
        if (allNamed_ || file.size > namedAbove_)
            part.names.append(file.name);
        part.files.push_back({file.size, part.names.size(), folder32, path_});
    }
}

void MeasuredFiles::gather()
{
    std::size_t files = all_.files.size();
    std::size_t names = all_.names.size();
    std::size_t folders = all_.folders.size();
    for (const auto& [thread, part] : parts_) {
        files += part->files.size();
        names += part->names.size();
        folders += part->folders.size();
    }
    if (files > std::numeric_limits<std::uint32_t>::max()
        || folders > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("more than 2^32 files");
    all_.files.reserve(files);
    all_.names.reserve(names);
    all_.folders.reserve(folders);
    all_.folderStart.reserve(folders);
    all_.folderInOrder.reserve(folders);
    // Each part goes as soon as it is copied, so that only one is ever held twice.
    for (auto& [thread, part] : parts_) {
        const auto folderBase = static_cast<std::uint32_t>(all_.folders.size());
        const std::uint64_t nameBase = all_.names.size();
        const std::uint64_t fileBase = all_.files.size();
        for (File file : part->files) {
            file.folder += folderBase;
            file.nameEnd += nameBase;
            all_.files.push_back(file);
        }
        all_.names.append(part->names);
        for (std::size_t i = 0; i < part->folders.size(); ++i) {
            all_.folders.push_back(std::move(part->folders[i]));
            all_.folderStart.push_back(fileBase + part->folderStart[i]);
            all_.folderInOrder.push_back(part->folderInOrder[i]);
        }
        part.reset();
    }
    parts_.clear();
}

std::vector<std::uint32_t> MeasuredFiles::inPathOrder() const
{
    const std::vector<std::string>& paths = all_.folders;
    std::vector<std::uint32_t> folders(paths.size());
    std::iota(folders.begin(), folders.end(), 0U);
    std::sort(folders.begin(), folders.end(),
        [&](std::uint32_t a, std::uint32_t b) { return paths[a] < paths[b]; });
    std::vector<std::uint32_t> order;
    order.reserve(all_.files.size());
    // Each folder's names are sorted apart: a few names each, not all files at once.
    for (std::size_t first = 0; first < folders.size();) {
        std::size_t end = first + 1;
        while (end < folders.size() && paths[folders[end]] == paths[folders[first]])
            ++end;
        const std::size_t begin = order.size();
        for (std::size_t at = first; at < end; ++at) {
            const std::uint32_t folder = folders[at];
            const std::uint64_t last = folder + 1 < all_.folderStart.size()
                ? all_.folderStart[folder + 1]
                : all_.files.size();
            for (std::uint64_t file = all_.folderStart[folder]; file < last; ++file)
                order.push_back(static_cast<std::uint32_t>(file));
        }
        // A folder one thread told in order needs no look at its names; one told by several may.
        const auto byName = [&](std::uint32_t a, std::uint32_t b) { return nameOf(a) < nameOf(b); };
        const auto run = order.begin() + static_cast<std::ptrdiff_t>(begin);
        if (!(end == first + 1 && all_.folderInOrder[folders[first]])
            && !std::is_sorted(run, order.end(), byName))
            std::sort(run, order.end(), byName);
        first = end;
    }
    return order;
}

bool MeasuredFiles::beforeInPath(std::uint32_t a, std::uint32_t b) const noexcept
{
    const std::string& folderA = all_.folders[all_.files[a].folder];
    const std::string& folderB = all_.folders[all_.files[b].folder];
    return folderA != folderB ? folderA < folderB : nameOf(a) < nameOf(b);
}

std::string_view MeasuredFiles::nameOf(std::uint32_t file) const noexcept
{
    // Names lie end to end across the runs of each part, and the parts end to end once gathered.
    const std::uint64_t start = file == 0 ? 0 : all_.files[file - 1].nameEnd;
    return std::string_view(all_.names).substr(start, all_.files[file].nameEnd - start);
}

std::string MeasuredFiles::fullPath(std::uint32_t file) const
{
    const std::string& folder = all_.folders[all_.files[file].folder];
    return folder.empty() ? std::string(nameOf(file)) : joinPath(folder, nameOf(file));
}

void MeasuredFiles::appendPath(std::string& text, std::uint32_t file) const
{
    const std::string& folder = all_.folders[all_.files[file].folder];
    text.append(folder);
    if (!folder.empty() && !folder.ends_with('/'))
        text += '/';
    text.append(nameOf(file));
}

} // namespace tarvix
