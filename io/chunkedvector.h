// SPDX-License-Identifier: MIT
#pragma once

#include "bulkmemory.h"

#include <cstddef>
#include <type_traits>
#include <vector>

namespace tarvix {

/// A sequence of plain values that grows 2,048 values at a time, taken from a BulkMemory, and
/// never moves what it holds: a walk adds millions, and a deque's blocks of 512 bytes would be
/// tens of thousands to free one by one at the end.
template <class T> class ChunkedVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    explicit ChunkedVector(BulkMemory& memory) noexcept
        : memory_(memory)
    {
    }

    void push_back(const T& value)
    {
        if (size_ == chunks_.size() * chunkSize)
            chunks_.push_back(static_cast<T*>(memory_.allocate(chunkSize * sizeof(T))));
        chunks_[size_ / chunkSize][size_ % chunkSize] = value;
        ++size_;
    }

    const T& operator[](std::size_t at) const noexcept
    {
        return chunks_[at / chunkSize][at % chunkSize];
    }

    std::size_t size() const noexcept { return size_; }

private:
    static constexpr std::size_t chunkSize = std::size_t{1} << 11;
    BulkMemory& memory_;
    std::vector<T*> chunks_;
    std::size_t size_ = 0;
};

} // namespace tarvix
