// SPDX-License-Identifier: MIT
#include "namelist.h"

#include <algorithm>
#include <cstring>

namespace tarvix {

void NameList::push_back(std::string_view name)
{
    constexpr std::size_t chunkBytes = 1 << 16;
    // A name is never split: with 65530 of 65536 bytes used, a 10-byte name opens a new chunk and
    // the last 6 stay unused.
    if (chunks_.empty() || chunks_.back().capacity - used_ < name.size()) {
        const std::size_t capacity = std::max(chunkBytes, name.size());
        // size() is still the number of the name being added, as ends_ grows last.
        chunks_.push_back({static_cast<char*>(memory_.allocate(capacity)), capacity, size()});
        used_ = 0;
    }
    std::memcpy(chunks_.back().bytes + used_, name.data(), name.size());
    used_ += name.size();
    ends_.push_back(static_cast<std::uint32_t>(used_));
}

std::string_view NameList::at(std::size_t name, std::size_t& chunk) const noexcept
{
    // Else the last chunk whose first is not above name: with firsts 0, 5 and 9, name 7 is in
    // chunk 1.
    if (chunk >= chunks_.size() || name < chunks_[chunk].first
        || (chunk + 1 < chunks_.size() && name >= chunks_[chunk + 1].first))
        chunk = static_cast<std::size_t>(
            std::upper_bound(chunks_.begin(), chunks_.end(), name,
                [](std::size_t at, const Chunk& one) { return at < one.first; })
            - chunks_.begin() - 1);
    const Chunk& in = chunks_[chunk];
    // The previous end belongs to another chunk when name is its chunk's first.
    const std::uint32_t start = name == in.first ? 0 : ends_[name - 1];
    return {in.bytes + start, ends_[name] - start};
}

} // namespace tarvix
