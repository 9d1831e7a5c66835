// SPDX-License-Identifier: MIT
#include "progressline.h"

#include "cli/humansize.h"
#include "cli/message.h"
#include "io/measure.h"

#include <chrono>
#include <ostream>
#include <string>

namespace tarvix {
namespace {

using namespace std::chrono_literals;

constexpr auto delay = 500ms;
constexpr auto interval = 100ms;

// Back to the line's start and clear it to its end.
constexpr std::string_view eraseLine = "\r\x1b[K";

} // namespace

ProgressLine::ProgressLine(std::ostream& err, const Measurer& measurer, bool shown, bool human)
    : err_(err)
    , measurer_(measurer)
    , human_(human)
{
    // Started in the body, once every member is initialised, because run uses the mutex, the
    // condition and the flags at once.
    if (shown)
        thread_ = std::thread(&ProgressLine::run, this);
}

ProgressLine::~ProgressLine()
{
    {
        // Setting the flag under the lock keeps run from testing it just before the change and
        // then sleeping through the notification.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    // Needs no lock, since the drawing thread has been joined or never ran.
    erase();
}

void ProgressLine::message(std::string_view text)
{
    // Held over both steps, so run cannot redraw between the erasing and the message.
    const std::lock_guard lock(mutex_);
    erase();
    printMessage(err_, text);
}

void ProgressLine::run()
{
    std::unique_lock lock(mutex_);
    // Waiting releases the mutex, so messages can print meanwhile. A walk that ends within the
    // delay returns here with nothing drawn.
    if (wake_.wait_for(lock, delay, [this] { return stopping_; }))
        return;
    do {
        const ByteCount bytes = measurer_.bytesCounted();
        err_ << eraseLine
             << messageText(std::to_string(measurer_.filesCounted()) + " files, "
                    + (human_ ? humanSize(bytes) : std::to_string(bytes) + " bytes") + " so far")
             << std::flush;
        drawn_ = true;
    } while (!wake_.wait_for(lock, interval, [this] { return stopping_; }));
}

void ProgressLine::erase()
{
    if (drawn_)
        err_ << eraseLine << std::flush;
    drawn_ = false;
}

} // namespace tarvix
