// SPDX-License-Identifier: MIT
#pragma once

#include "ui/backgroundmeasure.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvix {

/// The walk that a drag over the window starts before it is dropped, so that the total is ready,
/// or nearly, when the drag's paths are dropped. It shows nothing: only a drop of the same paths
/// takes it, and what it counted or failed shows then as the drop's own.
class DragWalk {
public:
    using Clock = BackgroundWalk::Clock;

    DragWalk() = default;
    DragWalk(const DragWalk&) = delete;
    DragWalk& operator=(const DragWalk&) = delete;
    ~DragWalk() { cancel(); }

    /// A read of the drag's paths that takes this long, as from a source slow to answer or one
    /// that does not answer before the drop, is not repeated during that drag.
    static constexpr std::chrono::milliseconds slowRead{100};

    /// The paths of the drag as last read.
    const std::vector<std::string>& paths() const { return paths_; }
    /// Whether the drag's paths are to be read again at now, the last read interval before.
    bool readDue(Clock::time_point now, std::chrono::milliseconds interval) const
    {
        return rereads_ && now - readAt_ >= interval;
    }

    using Start = std::function<std::shared_ptr<BackgroundWalk>(std::vector<std::string> paths)>;

    /// The drag's paths as read from readStarted to readEnded: unless they are those it follows
    /// already, cancels the walk before and follows the one that start gives for them; no paths
    /// get no walk.
    void follow(std::vector<std::string> paths, Clock::time_point readStarted,
        Clock::time_point readEnded, const Start& start);
    /// Cancels the walk and forgets the drag.
    void cancel();
    /// For a drop of paths at now: the walk of the same paths, unless it failed or ended
    /// longer than lifetime before. Forgets the drag, and cancels a walk that it does not give.
    std::shared_ptr<BackgroundWalk> takeFor(const std::vector<std::string>& paths,
        Clock::time_point now, std::chrono::milliseconds lifetime);

private:
    std::vector<std::string> paths_;
    Clock::time_point readAt_; // when the last read ended
    bool rereads_ = true; // false once a read of this drag was slow
    std::shared_ptr<BackgroundWalk> walk_;
};

} // namespace tarvix
