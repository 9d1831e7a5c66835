// SPDX-License-Identifier: MIT
#include "systemerror.h"

#include <string.h>

namespace tarvix {

std::string systemErrorText(int error)
{
    char buffer[256];
    // The GNU strerror_r: it returns the text, which need not be in buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

} // namespace tarvix
