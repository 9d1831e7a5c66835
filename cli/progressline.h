// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <iosfwd>
#include <mutex>
#include <string_view>
#include <thread>

namespace tarvix {

class Measurer;

/// The one line on a terminal that tells how far a long walk has come: shown once the walk
/// has taken half a second, redrawn at most ten times a second, erased when it ends. Messages
/// that the walk prints meanwhile go through it, so they never run into the line.
class ProgressLine {
public:
    /// Shows nothing unless shown; the measurer must outlive the line. human shows the bytes as
    /// humanSize does.
    ProgressLine(std::ostream& err, const Measurer& measurer, bool shown, bool human = false);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine();

    /// Prints text as a message line on any thread, above the progress line.
    void message(std::string_view text);

private:
    void run();
    void erase();

    std::ostream& err_;
    const Measurer& measurer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool drawn_ = false;
    bool human_;
    std::thread thread_;
};

} // namespace tarvix
