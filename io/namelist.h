// SPDX-License-Identifier: MIT
#pragma once

#include "chunkedvector.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvix {

/// Names end to end in chunks taken from a BulkMemory, each whole in one, for the millions a walk
/// keeps: nothing is copied as they grow, and each takes 4 bytes beside its bytes.
class NameList {
public:
    explicit NameList(BulkMemory& memory) noexcept
        : memory_(memory)
        , ends_(memory)
    {
    }
    void push_back(std::string_view name);
    std::string_view operator[](std::size_t name) const noexcept
    {
        std::size_t chunk = 0;
        return at(name, chunk);
    }
    /// The same, looked for first in chunk, which is then the name's: for names read in order.
    std::string_view at(std::size_t name, std::size_t& chunk) const noexcept;
    std::size_t size() const noexcept { return ends_.size(); }

private:
    struct Chunk {
        char* bytes;
        std::size_t capacity;
        std::size_t first; // name
    };
    BulkMemory& memory_;
    std::vector<Chunk> chunks_;
    std::size_t used_ = 0; // of the last chunk
    ChunkedVector<std::uint32_t> ends_; // in the chunk; a name is a path at most, far from 4 GiB
};

} // namespace tarvix
