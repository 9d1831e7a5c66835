// SPDX-License-Identifier: MIT
#include "systemerror.h"

namespace tarvix {

// The base class receives the finished message, while path_ owns a copy, so the caller's view may
// end afterwards.
PathFailure::PathFailure(std::string_view path, int error)
    : Failure(std::string(path) + ": " + systemErrorText(error))
    , path_(path)
    , error_(error)
{
}

PathFailure pathFailure(std::string_view path, int error)
{
    return PathFailure(path, error);
}

} // namespace tarvix
