// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

namespace tarvix {

/// A VALUE and the name of its UNIT, as one argument or one field holds them.
struct Quantity {
    std::string_view value;
    std::string_view unit;
};

/// "4.7GB" as 4.7 and GB: the number at the start of text, then a unit name that begins with a
/// letter right after it. Nothing where text is not so made ("1.5", "GB", "1 GB"); whether the
/// name is a unit is for the caller to say.
std::optional<Quantity> gluedQuantity(std::string_view text);

/// Field number (counted from 1) of line, fields being what stands between blanks (spaces, tabs,
/// a carriage return); nothing where the line has fewer.
std::optional<std::string_view> fieldOf(std::string_view line, std::size_t number);

} // namespace tarvix
