// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tarvix {

/// A file created, or emptied if it exists, to be written from the start. Every failure throws
/// the Failure of pathFailure: the path, ": " and the system's text. Linux has no open that
/// keeps other programs from opening the file meanwhile.
class OutputFile {
public:
    /// Opens path for writing only, with permissions 0666 less the umask when it is created.
    explicit OutputFile(std::string path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    /// Closes the file if close() was not called; a failure then goes unreported.
    ~OutputFile();

    /// Writes all of data after what was written before.
    void write(std::string_view data);

    /// Closes the file. A failure here can be a write the system only now found it could not
    /// complete, so the data is not known to be in the file unless this returns.
    void close();

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace tarvix
