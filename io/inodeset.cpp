// SPDX-License-Identifier: MIT
#include "inodeset.h"

#include <utility>

namespace tarvix {
namespace {

// No device has every bit set, so no file has this key.
constexpr std::uint64_t noDevice = ~std::uint64_t{0};

} // namespace

std::uint64_t InodeSet::hash(const Key& key) noexcept
{
    // Inode numbers run in sequence: mix every bit into the high ones, which pick the shard.
    std::uint64_t h = key.inode ^ (key.device * 0x9e3779b97f4a7c15ULL);
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    return h ^ (h >> 31);
}

// The slot that holds key, or the free one where it belongs.
std::size_t InodeSet::find(const std::vector<Key>& slots, const Key& key, std::uint64_t hash)
{
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask)
        if (slots[at] == key || slots[at].device == noDevice)
            return at;
}

void InodeSet::grow(Shard& shard)
{
    std::vector<Key> slots(shard.slots.empty() ? 64 : 2 * shard.slots.size(), {noDevice, 0});
    for (const Key& key : shard.slots)
        if (key.device != noDevice)
            slots[find(slots, key, hash(key))] = key;
    shard.slots = std::move(slots);
}

bool InodeSet::insert(dev_t device, ino_t inode)
{
    const Key key{device, inode};
    const std::uint64_t h = hash(key);
    Shard& shard = shards_[h >> (64 - shardBits)];
    const std::lock_guard lock(shard.mutex);
    // At most two thirds full, so probes stay short.
    if (3 * (shard.used + 1) > 2 * shard.slots.size())
        grow(shard);
    Key& slot = shard.slots[find(shard.slots, key, h)];
    if (slot == key)
        return false;
    slot = key;
    ++shard.used;
    return true;
}

bool InodeSet::contains(dev_t device, ino_t inode) const
{
    const Key key{device, inode};
    const std::uint64_t h = hash(key);
    const Shard& shard = shards_[h >> (64 - shardBits)];
    const std::lock_guard lock(shard.mutex);
    return !shard.slots.empty() && shard.slots[find(shard.slots, key, h)] == key;
}

} // namespace tarvix
