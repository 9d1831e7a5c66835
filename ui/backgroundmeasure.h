// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"
#include "io/measure.h"

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace tarvix {

/// What a measuring runs, on a thread of its own, with the import's Measurer.
using MeasureTask = std::function<std::optional<ByteCount>(Measurer&)>;

/// Runs measure with a Measurer made from options, on a thread of its own, while the window's
/// thread waits in an event loop, so the window keeps repainting; it takes no input meanwhile.
/// Once the measuring has taken progressDelay, a progress window above window shows the counts;
/// its Cancel cancels the measuring and says "Cancelling…" until measure returns. A request to
/// close window cancels the measuring, keeps the progress window from showing and returns at once,
/// without waiting for measure: its thread is left to finish, or to the process's exit, so measure
/// must own what it uses and touch no widget.
/// Returns what measure returned, or nothing once cancelled; what measure threw is thrown again
/// here, on the window's thread.
std::optional<ByteCount> measureInBackground(QWidget* window, MeasureOptions options,
    MeasureTask measure, std::chrono::milliseconds progressDelay);

} // namespace tarvix
