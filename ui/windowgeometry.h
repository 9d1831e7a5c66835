// SPDX-License-Identifier: MIT
#pragma once

namespace tarvix {

// The window's client area and its bottom row of buttons, at 96 dots per inch; the layout scale
// grows them with the fonts' DPI. Slim mode keeps the width and the bottom row's distance from
// the client area's bottom.
inline constexpr int clientWidth = 614;
inline constexpr int clientHeight = 355; // at start-up
inline constexpr int normalClientHeight = clientHeight - 1; // once slim mode was left: 354
inline constexpr int slimClientHeight = 176;
inline constexpr int bottomRowTop = 328; // the buttons and "Always on Top"
// From the bottom row's top to the client area's bottom, in both modes.
inline constexpr int bottomRowOffset = normalClientHeight - bottomRowTop;

} // namespace tarvix
