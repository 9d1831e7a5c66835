// SPDX-License-Identifier: MIT
#include "message.h"

#include <ostream>

namespace tarvix {

std::string messageText(std::string_view text)
{
    return std::string("tarvix-cli: ").append(text);
}

void printMessage(std::ostream& err, std::string_view text)
{
    err << messageText(text) << '\n';
}

} // namespace tarvix
