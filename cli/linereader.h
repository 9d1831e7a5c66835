// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tarvix {

/// The lines of a stream, read in blocks straight from its buffer: a filter of a million lines
/// must not pay for a stream operation per line. A block is what the stream has at hand, so a
/// line typed at a terminal is read at once.
class LineReader {
public:
    /// beforeWaiting runs whenever reading on may have to wait for more input.
    LineReader(std::istream& in, std::function<void()> beforeWaiting);

    /// The next line without its line feed; false at the end. The view lives until the next call.
    bool next(std::string_view& line);

private:
    std::streambuf* source_;
    std::function<void()> beforeWaiting_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0; // the unread bytes are buffer_[begin_, end_)
    std::size_t end_ = 0;
    bool exhausted_ = false;
};

} // namespace tarvix
