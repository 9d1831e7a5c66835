// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>

namespace tarvix {

/// The one error type of core and io; what() is the text the user is shown.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace tarvix
