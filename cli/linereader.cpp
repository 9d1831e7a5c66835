// SPDX-License-Identifier: MIT
#include "linereader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ios>
#include <istream>
#include <system_error>
#include <utility>

namespace tarvix {

// Cuts a stream into lines inside one fixed buffer, where begin_ to end_ is what was read but not
// yet handed out. next searches that part for a feed; finding none, it moves the rest to the front
// and has refill add more, which calls beforeWaiting_ first if nothing is ready. A line is a view
// into the buffer, so it holds only until the next call.
LineReader::LineReader(std::istream& in, std::function<void()> beforeWaiting)
    : source_(in.rdbuf())
    , beforeWaiting_(std::move(beforeWaiting))
    , buffer_(2 * maxLength) // a whole line of maxLength and its feed always fit
{
}

LineRead LineReader::next(std::string_view& line)
{
    for (std::size_t searched = begin_;;) {
        const char* from = buffer_.data() + searched;
        const auto* feed = static_cast<const char*>(std::memchr(from, '\n', end_ - searched));
        if (feed) {
            const auto length = static_cast<std::size_t>(feed - (buffer_.data() + begin_));
            line = std::string_view(buffer_.data() + begin_, length);
            begin_ += length + 1;
            // This feed ends a line already reported as too long, so its tail is dropped.
            if (skipping_) {
                skipping_ = false;
                searched = begin_;
                continue;
            }
            return length > maxLength ? LineRead::TooLong : LineRead::Line;
        }
        if (skipping_)
            begin_ = end_;
        // A last line without a feed still counts. A read error shows only on the call after it,
        // once nothing is left.
        if (exhausted_) {
            const std::size_t length = end_ - begin_;
            if (length == 0)
                return error_ != 0 ? LineRead::Failed : LineRead::End;
            line = std::string_view(buffer_.data() + begin_, length);
            begin_ = end_;
            return length > maxLength ? LineRead::TooLong : LineRead::Line;
        }
        // Keep the part line at the front, then refill.
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
            buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
        end_ -= begin_;
        begin_ = 0;
        searched = end_;
        // Reported before its feed is found. At most maxLength bytes are therefore kept, so refill
        // has at least half the buffer free.
        if (end_ > maxLength) {
            skipping_ = true;
            line = {};
            return LineRead::TooLong;
        }
        refill();
    }
}

void LineReader::refill()
{
    if (source_ && source_->in_avail() <= 0)
        beforeWaiting_();
    // Stays 0 when the read throws, which sets exhausted_ below.
    std::streamsize got = 0;
    try {
        // A read of the stream's own buffer's worth takes what one read of the file gives.
        if (source_ && source_->sgetc() != std::char_traits<char>::eof())
            got = source_->sgetn(buffer_.data() + end_,
                std::min(source_->in_avail(), static_cast<std::streamsize>(buffer_.size() - end_)));
    } catch (const std::ios_base::failure& failure) {
        // A file buffer's failed read throws with the read's errno as the code.
        const std::error_code code = failure.code();
        error_ = code.category() == std::generic_category()
                || code.category() == std::system_category()
            ? code.value()
            : 0;
        // next tells a failure from the end by a nonzero error_, so a failure without a usable
        // code needs one.
        if (error_ == 0)
            error_ = EIO;
    }
    if (got <= 0)
        exhausted_ = true;
    else
        end_ += static_cast<std::size_t>(got);
}

} // namespace tarvix
