// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tarvix {

/// What LineReader::next found.
enum class LineRead : std::uint8_t {
    Line, // a line, without its line feed
    TooLong, // a line beyond LineReader::maxLength, whose rest the next call skips
    End, // the input ended
    Failed, // the input could not be read on; error() says why
};

/// The lines of a stream, read in blocks straight from its buffer: a filter of a million lines
/// must not pay for a stream operation per line. A block is what the stream has at hand, so a
/// line typed at a terminal is read at once. Memory stays bounded whatever the input holds.
class LineReader {
public:
    /// The longest line read: far beyond any VALUE UNIT, small enough that endless input
    /// without a line feed costs nothing.
    static constexpr std::size_t maxLength = 1 << 16;

    /// beforeWaiting runs whenever reading on may have to wait for more input.
    LineReader(std::istream& in, std::function<void()> beforeWaiting);

    /// The next line, valid until the next call.
    LineRead next(std::string_view& line);

    /// The errno value of the read that failed.
    int error() const { return error_; }

private:
    void refill();

    std::streambuf* source_;
    std::function<void()> beforeWaiting_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0; // the unread bytes are buffer_[begin_, end_)
    std::size_t end_ = 0;
    bool exhausted_ = false;
    bool skipping_ = false; // within a line too long to read
    int error_ = 0;
};

} // namespace tarvix
