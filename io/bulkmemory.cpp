// SPDX-License-Identifier: MIT
#include "bulkmemory.h"

#include <algorithm>
#include <utility>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/asan_interface.h>)
#    include <sanitizer/asan_interface.h>
#else
#    define ASAN_POISON_MEMORY_REGION(at, bytes) ((void)(at), (void)(bytes))
#    define ASAN_UNPOISON_MEMORY_REGION(at, bytes) ((void)(at), (void)(bytes))
#endif

namespace tarvix {
namespace {

constexpr std::size_t lineBytes = 64;
constexpr std::size_t smallPagesBytes = std::size_t{2} << 20;
// Reserved, not taken: a huge page is only taken where it is first written.
constexpr std::size_t hugeBlockBytes = std::size_t{64} << 20;

} // namespace

BulkMemory::~BulkMemory()
{
    for (const Block& block : blocks_) {
        ASAN_UNPOISON_MEMORY_REGION(block.start, block.size); // for whatever is mapped there next
        unmapped(block);
    }
}

void* BulkMemory::allocate(std::size_t bytes)
{
    const std::size_t taken = (bytes + lineBytes - 1) / lineBytes * lineBytes;
    std::lock_guard lock(mutex_);
    if (static_cast<std::size_t>(end_ - next_) < taken) {
        const bool huge = !blocks_.empty();
        if (blocks_.size() == blocks_.capacity()) // before the mapping, so that none is lost
            blocks_.reserve(2 * blocks_.size() + 1);
        const Block block = mapped(std::max(taken, huge ? hugeBlockBytes : smallPagesBytes), huge);
        blocks_.push_back(block);
        // What is not handed out yet is out of bounds for the sanitizer, as past a new array.
        ASAN_POISON_MEMORY_REGION(block.start, block.size);
        next_ = block.start;
        end_ = block.start + block.size;
    }
    char* const start = std::exchange(next_, next_ + taken);
    ASAN_UNPOISON_MEMORY_REGION(start, bytes);
    return start;
}

} // namespace tarvix
