// SPDX-License-Identifier: MIT
// The blocks of BulkMemory on Windows: committed pages, of the small size only, as large ones
// need a privilege that few users have.
#include "io/bulkmemory.h"

#include <new>
#include <windows.h>

namespace tarvix {

BulkMemory::Block BulkMemory::mapped(std::size_t bytes, bool)
{
    void* start = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!start)
        throw std::bad_alloc();
    return {static_cast<char*>(start), bytes};
}

void BulkMemory::unmapped(const Block& block) noexcept
{
    VirtualFree(block.start, 0, MEM_RELEASE);
}

} // namespace tarvix
