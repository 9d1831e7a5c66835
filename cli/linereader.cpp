// SPDX-License-Identifier: MIT
#include "linereader.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <utility>

namespace tarvix {

LineReader::LineReader(std::istream& in, std::function<void()> beforeWaiting)
    : source_(in.rdbuf())
    , beforeWaiting_(std::move(beforeWaiting))
    , buffer_(1 << 16)
{
}

bool LineReader::next(std::string_view& line)
{
    for (std::size_t searched = begin_;;) {
        const char* from = buffer_.data() + searched;
        const auto* feed = static_cast<const char*>(std::memchr(from, '\n', end_ - searched));
        if (feed) {
            const auto length = static_cast<std::size_t>(feed - (buffer_.data() + begin_));
            line = std::string_view(buffer_.data() + begin_, length);
            begin_ += length + 1;
            return true;
        }
        if (exhausted_) {
            if (begin_ == end_)
                return false;
            line = std::string_view(buffer_.data() + begin_, end_ - begin_);
            begin_ = end_;
            return true;
        }
        // Keep the part line at the front, grow for a line longer than the buffer, then refill.
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
            buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
        end_ -= begin_;
        begin_ = 0;
        searched = end_;
        if (end_ == buffer_.size())
            buffer_.resize(buffer_.size() * 2);
        if (source_ && source_->in_avail() <= 0)
            beforeWaiting_();
        // A read of the stream's own buffer's worth takes what one read of the file gives.
        const std::streamsize got = !source_ || source_->sgetc() == std::char_traits<char>::eof()
            ? 0
            : source_->sgetn(buffer_.data() + end_,
                std::min(source_->in_avail(), static_cast<std::streamsize>(buffer_.size() - end_)));
        if (got <= 0)
            exhausted_ = true;
        else
            end_ += static_cast<std::size_t>(got);
    }
}

} // namespace tarvix
