// SPDX-License-Identifier: MIT
#include "dragwalk.h"

namespace tarvix {

// Keeps one background walk in step with the paths of a drag: follow() replaces it when the paths
// change, and takeFor() hands it to a matching drop or cancels it.
void DragWalk::follow(std::vector<std::string> paths, Clock::time_point readStarted,
    Clock::time_point readEnded, const Start& start)
{
    if (paths != paths_) {
        cancel();
        if (!paths.empty())
            walk_ = start(paths);
        paths_ = std::move(paths);
    }
    readAt_ = readEnded;
    // After cancel() above, which sets rereads_ back to true; a read of exactly 100 ms counts as
    // slow.
    if (readEnded - readStarted >= slowRead)
        rereads_ = false;
}

void DragWalk::cancel()
{
    if (walk_)
        walk_->cancel();
    walk_.reset();
    paths_.clear();
    rereads_ = true;
}

std::shared_ptr<BackgroundWalk> DragWalk::takeFor(const std::vector<std::string>& paths,
    Clock::time_point now, std::chrono::milliseconds lifetime)
{
    // Moved out first, so that cancel() below resets the drag without cancelling this walk.
    std::shared_ptr<BackgroundWalk> walk = std::move(walk_);
    const bool same = paths == paths_;
    cancel();
    if (!walk)
        return nullptr;
    const std::optional<Clock::time_point> ended = walk->endedAt();
    if (!same || walk->failed() || (ended && now - *ended > lifetime)) {
        walk->cancel();
        return nullptr;
    }
    return walk;
}

} // namespace tarvix
