// SPDX-License-Identifier: MIT
#pragma once

#include "core/failure.h"

#include <string>
#include <string_view>

namespace tarvix {

/// The system's text for an errno value ("No such file or directory"); safe on any thread.
std::string systemErrorText(int error);

/// The failure for a path the file system refused: path, ": " and the system's text.
Failure pathFailure(std::string_view path, int error);

} // namespace tarvix
