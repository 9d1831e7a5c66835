// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"
#include "core/failure.h"

namespace tarvix {

/// The failure of a total that no byte count holds.
Failure totalOverflow();

/// total + size; throws totalOverflow() when the sum is 2^64 bytes or more.
ByteCount addBytes(ByteCount total, ByteCount size);

} // namespace tarvix
