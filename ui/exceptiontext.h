// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace tarvix {

/// Inside a catch block: the text of the exception being handled, its what() read as UTF-8, or
/// "Unknown error" for one that is no std::exception.
QString currentExceptionText();

} // namespace tarvix
