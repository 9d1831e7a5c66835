// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tarvix {

/// Files and folders by device and inode, for measures that count each once. Any number of
/// threads may use it at once; each inode costs 8 bytes and about as much again in free slots.
class InodeSet {
public:
    /// A file system (st_dev; a volume's serial number on Windows) and a file on it (st_ino;
    /// the file's index on Windows, where ino_t has 16 bits).
    using Device = std::uint64_t;
    using Inode = std::uint64_t;

    /// Adds the inode; false when it was there already.
    bool insert(Device device, Inode inode);
    bool contains(Device device, Inode inode) const;

private:
    // The inodes of one device: open addressing with linear probing, where 0 marks a free slot,
    // so inode 0, which some file systems give, is kept apart.
    struct Table {
        Device device;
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
