// SPDX-License-Identifier: MIT
// The blocks of BulkMemory on POSIX: anonymous mappings, those of huge pages aligned to one.
#include "bulkmemory.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace tarvix {
namespace {

constexpr std::size_t hugePageBytes = std::size_t{2} << 20;

char* mappedBytes(std::size_t bytes)
{
    void* start = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char*>(start);
}

} // namespace

BulkMemory::Block BulkMemory::mapped(std::size_t bytes, bool huge)
{
    if (!huge)
        return {mappedBytes(bytes), bytes};
    bytes = (bytes + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
    // A huge page only where a whole one is in the mapping: the start moved up to the next one.
    char* const reserved = mappedBytes(bytes + hugePageBytes);
    const auto at = reinterpret_cast<std::uintptr_t>(reserved);
    char* const start = reserved + ((hugePageBytes - at % hugePageBytes) % hugePageBytes);
    if (start != reserved)
        munmap(reserved, static_cast<std::size_t>(start - reserved));
    munmap(start + bytes, static_cast<std::size_t>(reserved + hugePageBytes - start));
    madvise(start, bytes, MADV_HUGEPAGE); // else small pages, as without it
    return {start, bytes};
}

void BulkMemory::unmapped(const Block& block) noexcept
{
    munmap(block.start, block.size);
}

} // namespace tarvix
