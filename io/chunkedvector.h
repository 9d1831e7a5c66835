// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace tarvix {

/// A sequence of plain values that grows 2,048 values at a time and never moves what it holds:
/// a walk adds millions, and a deque's blocks of 512 bytes would be tens of thousands to free
/// one by one at the end.
template <class T> class ChunkedVector {
public:
    void push_back(const T& value)
    {
        if (size_ == chunks_.size() * chunkSize)
            chunks_.push_back(std::make_unique_for_overwrite<T[]>(chunkSize));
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
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t size_ = 0;
};

} // namespace tarvix
