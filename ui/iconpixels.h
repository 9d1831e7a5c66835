// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

namespace tarvix {

/// One size of the window's icon as pixels built into the program: premultiplied ARGB, one
/// 32-bit value a pixel, rows from the top. Decoding PNG files at start-up, and the search for
/// image format plugins it sets off, cost more than the window's first paint can spare.
struct IconPixels {
    int size;
    const std::uint32_t* argb;
};

/// The window icon's sizes, smallest first; made at build time by makeiconpixels.
std::span<const IconPixels> windowIconPixels();

} // namespace tarvix
