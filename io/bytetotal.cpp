// SPDX-License-Identifier: MIT
#include "bytetotal.h"

namespace tarvix {

Failure totalOverflow()
{
    return Failure("Error: overflow: the total is 2^64 bytes or more");
}

ByteCount addBytes(ByteCount total, ByteCount size)
{
    // The builtin stores the wrapped sum even when it overflows, so total is returned only past
    // this check.
    if (__builtin_add_overflow(total, size, &total))
        throw totalOverflow();
    return total;
}

} // namespace tarvix
