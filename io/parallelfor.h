// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>

namespace tarvix {

/// Calls work(i) for each i below count on threads kept for it, as many as there are CPUs, the
/// caller's among them, and returns once every call has; the first exception a call throws is
/// thrown here, and no call starts after it. Calls from several threads take turns; work must
/// not call it.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& work);

} // namespace tarvix
