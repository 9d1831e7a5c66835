// SPDX-License-Identifier: MIT
#include "exceptiontext.h"

#include <exception>

namespace tarvix {

// Rethrows the exception being handled to sort it by type; with none, throw ends the program.
QString currentExceptionText()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace tarvix
