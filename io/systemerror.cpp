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

Failure pathFailure(std::string_view path, int error)
{
    std::string text(path);
    text.append(": ").append(systemErrorText(error));
    return Failure(text);
}

} // namespace tarvix
