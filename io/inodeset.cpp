// SPDX-License-Identifier: MIT
#include "inodeset.h"

#include <algorithm>
#include <utility>

namespace tarvix {

std::uint64_t InodeSet::hash(std::uint64_t inode) noexcept
{
    // Inode numbers run in sequence: mix every bit into the high ones, which pick the shard.
    inode ^= inode >> 30;
    inode *= 0xbf58476d1ce4e5b9ULL;
    inode ^= inode >> 27;
    inode *= 0x94d049bb133111ebULL;
    return inode ^ (inode >> 31);
}

// The slot that holds inode, or the free one where it belongs.
std::size_t InodeSet::find(const std::vector<std::uint64_t>& slots, std::uint64_t inode)
{
    // The slot count is 64 doubled some number of times, so this mask stands in for a modulo. An
    // empty vector must not get here: the mask would be all ones and the first read out of bounds.
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = hash(inode) & mask;; at = (at + 1) & mask)
        if (slots[at] == inode || slots[at] == 0)
            return at;
}

void InodeSet::grow(Table& table)
{
    std::vector<std::uint64_t> slots(table.slots.empty() ? 64 : 2 * table.slots.size(), 0);
    // A slot depends on the mask, so each inode is placed anew; used stays the same.
    for (const std::uint64_t inode : table.slots)
        if (inode != 0)
            slots[find(slots, inode)] = inode;
    table.slots = std::move(slots);
}

bool InodeSet::insert(Device device, Inode inode)
{
    // The top 4 bits pick one of 16 shards and the low bits the slot, so inodes sharing a shard
    // still spread over its table.
    Shard& shard = shards_[hash(inode) >> (64 - shardBits)];
    const std::lock_guard lock(shard.mutex);
    auto table = std::find_if(shard.tables.begin(), shard.tables.end(),
        [&](const Table& t) { return t.device == device; });
    if (table == shard.tables.end())
        table = shard.tables.insert(shard.tables.end(), Table{device, {}});
    if (inode == 0)
        return !std::exchange(table->holdsZero, true);
    // At most two thirds full, so probes stay short.
    if (3 * (table->used + 1) > 2 * table->slots.size())
        grow(*table);
    // Searched only after growing, which replaces the slots. With 64 slots, 42 inodes fit; at the
    // next call 3 * 43 = 129 exceeds 128 and the table doubles first.
    std::uint64_t& slot = table->slots[find(table->slots, inode)];
    if (slot == inode)
        return false;
    slot = inode;
    ++table->used;
    return true;
}

bool InodeSet::contains(Device device, Inode inode) const
{
    const Shard& shard = shards_[hash(inode) >> (64 - shardBits)];
    const std::lock_guard lock(shard.mutex);
    const auto table = std::find_if(shard.tables.begin(), shard.tables.end(),
        [&](const Table& t) { return t.device == device; });
    if (table == shard.tables.end())
        return false;
    if (inode == 0)
        return table->holdsZero;
    // A table that has met only inode 0 has no slots, which find cannot search.
    return !table->slots.empty() && table->slots[find(table->slots, inode)] == inode;
}

} // namespace tarvix
