// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace tarvix {

class Measurer;

/// Runs measure on a thread of its own while the window's thread waits in an event loop, so the
/// window keeps repainting; it takes no input meanwhile. Once the measuring has taken
/// progressDelay, a modal progress window shows measurer's counts, and its Cancel cancels
/// measurer. Returns what measure returned, or nothing once cancelled; what measure threw is
/// thrown again here, on the window's thread. measure must touch no widget.
std::optional<ByteCount> measureInBackground(QWidget* window, Measurer& measurer,
    const std::function<std::optional<ByteCount>()>& measure,
    std::chrono::milliseconds progressDelay);

} // namespace tarvix
