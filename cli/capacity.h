// SPDX-License-Identifier: MIT
#pragma once

#include "cli/message.h"
#include "core/medium.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarvix {

/// What --fits and --plan spread the files over, and how their output names it.
struct Capacity {
    Medium medium;
    std::string name; // "DVD+R", or the quantity as given: "25 MB"
    bool disc = false; // a unit whose size is one medium, not a size limit
};

/// A unit whose size is one medium ("DVD+R", "bd", "cd80") or a quantity ("25 MB", "4GiB"),
/// read as VALUE UNIT is; nothing and the problem when text is neither, or is 0 bytes.
std::optional<Capacity> readCapacity(std::string_view text, Problem& problem);

/// A quantity, as readCapacity reads one; nothing and the problem when it cannot be read.
std::optional<ByteCount> readQuantity(std::string_view text, Problem& problem);

/// bytes, short: "5.2 GB", "737.3 MB", "512 bytes".
std::string roughSize(ByteCount bytes);

} // namespace tarvix
