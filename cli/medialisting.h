// SPDX-License-Identifier: MIT
#pragma once

#include "core/plan.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarvix {

/// How each medium of a listing is written.
struct MediumListing {
    std::function<void(std::string& text, std::size_t medium)> head;
    /// Appends an item's path after a separator of separatorLength bytes, which the first item
    /// of a medium goes without.
    std::function<void(std::string& text, std::string_view path)> item;
    std::size_t separatorLength = 0;
    std::function<void(std::string& text)> tail;
};

/// Makes a reader of the items' paths for one thread; what it reads stays valid until its next
/// call, and it is fastest in increasing order.
using ItemPaths = std::function<std::function<std::string_view(std::uint32_t item)>()>;

/// Writes each medium of a plan that lists its items in turn: its head, its items' paths in
/// their order, its tail. The items are first put in the order they are listed; then pieces of
/// that order, up to heldAtMost items in all, are read side by side and held until they are
/// written.
void writeMedia(const std::function<void(std::string_view text)>& write, const Plan& plan,
    const ItemPaths& paths, const MediumListing& listing, std::uint64_t heldAtMost = 1 << 16);

} // namespace tarvix
