// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <sys/types.h>
#include <vector>

namespace tarvix {

/// Files and folders by device and inode, for measures that count each once. Any number of
/// threads may use it at once; each inode costs 8 bytes and about as much again in free slots.
class InodeSet {
public:
    /// Adds the inode; false when it was there already.
    bool insert(dev_t device, ino_t inode);
    bool contains(dev_t device, ino_t inode) const;

private:
    // The inodes of one device: open addressing with linear probing, where 0 marks a free slot,
    // so inode 0, which some file systems give, is kept apart.
    struct Table {
        dev_t device;
        std::vector<std::uint64_t> slots;
        std::size_t used = 0;
        bool holdsZero = false;
    };
    // Threads that meet a linked file at the same moment seldom wait for one another.
    struct Shard {
        mutable std::mutex mutex;
        std::vector<Table> tables; // one for each device met, most often a single one
    };
    static constexpr int shardBits = 4;

    static std::uint64_t hash(std::uint64_t inode) noexcept;
    static std::size_t find(const std::vector<std::uint64_t>& slots, std::uint64_t inode);
    static void grow(Table& table);

    std::array<Shard, std::size_t{1} << shardBits> shards_;
};

} // namespace tarvix
