// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace tarvix {

/// Memory for the millions of values a walk keeps, all given back at once. Past its first
/// 2 MiB, so that a small tree takes no more than it needs, it is taken from the system in huge
/// pages where the system has them: a virtual machine can take microseconds for each page of
/// 4 KiB first written, as long as the walk takes for a file, and giving them back makes every
/// CPU flush its cache of pages.
class BulkMemory {
public:
    BulkMemory() = default;
    BulkMemory(const BulkMemory&) = delete;
    BulkMemory& operator=(const BulkMemory&) = delete;
    ~BulkMemory();

    /// bytes, aligned to a line of the cache, kept until this is destroyed; any thread, several
    /// at once. Throws std::bad_alloc.
    void* allocate(std::size_t bytes);

private:
    struct Block {
        char* start;
        std::size_t size;
    };
    // The platform's: a block of at least bytes; when huge, aligned to one and in huge pages
    // where possible.
    static Block mapped(std::size_t bytes, bool huge);
    static void unmapped(const Block& block) noexcept;

    std::mutex mutex_;
    std::vector<Block> blocks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
};

} // namespace tarvix
