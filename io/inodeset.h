// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <sys/types.h>
#include <vector>

namespace tarvix {

/// Files and folders by device and inode, for measures that count each once. Any number of
/// threads may use it at once; each entry costs 16 bytes and about as much again in free slots.
class InodeSet {
public:
    /// Adds the inode; false when it was there already.
    bool insert(dev_t device, ino_t inode);
    bool contains(dev_t device, ino_t inode) const;

private:
    struct Key {
        std::uint64_t device;
        std::uint64_t inode;
        bool operator==(const Key&) const = default;
    };
    // Threads that meet a linked file at the same moment seldom wait for one another.
    struct Shard {
        mutable std::mutex mutex;
        std::vector<Key> slots; // open addressing, linear probing
        std::size_t used = 0;
    };
    static constexpr int shardBits = 4;

    static std::uint64_t hash(const Key& key) noexcept;
    static std::size_t find(const std::vector<Key>& slots, const Key& key, std::uint64_t hash);
    static void grow(Shard& shard);

    std::array<Shard, std::size_t{1} << shardBits> shards_;
};

} // namespace tarvix
