// SPDX-License-Identifier: MIT
#pragma once

#include "core/failure.h"

#include <string>
#include <string_view>

namespace tarvix {

/// The system's text for an errno value ("No such file or directory"); safe on any thread.
std::string systemErrorText(int error);

/// A path the file system refused; what() is the path, ": " and the system's text.
class PathFailure : public Failure {
public:
    PathFailure(std::string_view path, int error);

    const std::string& path() const noexcept { return path_; }
    int error() const noexcept { return error_; }

private:
    std::string path_;
    int error_;
};

/// The failure for a path the file system refused with errno value error.
PathFailure pathFailure(std::string_view path, int error);

} // namespace tarvix
