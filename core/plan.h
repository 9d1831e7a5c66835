// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"
#include "core/failure.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarvix {

/// Items (files, or the PATHs that hold them) spread over media, each item whole on one.
struct Plan {
    struct Medium {
        ByteCount used = 0; // what its items take
        std::vector<std::uint32_t> items; // in the order of the planner's pathLess
    };
    std::vector<Medium> media;
    std::vector<std::uint32_t> tooLarge; // items larger than a medium's room, largest first
    ByteCount total = 0; // what the items on the media take together
    std::uint64_t lowerBound = 0; // ceil(total / room): no plan needs fewer media
};

/// The first medium, in the order they were opened, with room for an item: a tree of the largest
/// room below each node, so each item is placed in logarithmic time however many media there are.
class FirstFit {
public:
    explicit FirstFit(ByteCount room)
        : room_(room)
    {
    }

    /// The medium the item of taken bytes goes on, a new one when none has room; taken is at
    /// most the room of an empty medium.
    std::uint32_t place(ByteCount taken);

    std::uint32_t media() const noexcept { return media_; }

private:
    void grow();
    void set(std::size_t leaf, ByteCount left);

    ByteCount room_;
    std::uint32_t media_ = 0;
    std::size_t leaves_ = 0;
    std::vector<ByteCount> left_; // heap layout: node i has children 2i and 2i+1, leaves at leaves_
};

/// First-fit decreasing of count items onto media of room bytes each. taken(i) is what item i
/// takes on a medium; pathLess(i, j) orders items of the same size, so that the same items always
/// give the same plan, and orders each medium's items. Throws the overflow Failure when the total
/// reaches 2^64.
template <class Taken, class PathLess>
Plan planMedia(std::uint32_t count, ByteCount room, Taken taken, PathLess pathLess)
{
    struct Key {
        ByteCount taken;
        std::uint32_t item;
    };
    std::vector<Key> order(count);
    for (std::uint32_t i = 0; i < count; ++i)
        order[i] = {taken(i), i};
    std::sort(order.begin(), order.end(), [&](const Key& a, const Key& b) {
        if (a.taken != b.taken)
            return a.taken > b.taken;
        return pathLess(a.item, b.item);
    });
    Plan plan;
    FirstFit fit(room);
    constexpr std::uint32_t nowhere = UINT32_MAX;
    std::vector<std::uint32_t> mediumOf(count, nowhere);
    for (const Key& key : order) {
        if (key.taken > room) {
            plan.tooLarge.push_back(key.item);
            continue;
        }
        const std::uint32_t medium = fit.place(key.taken);
        if (medium == plan.media.size())
            plan.media.emplace_back();
        plan.media[medium].used += key.taken;
        mediumOf[key.item] = medium;
        if (__builtin_add_overflow(plan.total, key.taken, &plan.total))
            throw Failure("Error: overflow: the total is 2^64 bytes or more");
    }
    order = {}; // before the media's lists take its place
    plan.lowerBound = plan.total / room + (plan.total % room != 0);
    std::vector<std::uint32_t> sizes(plan.media.size());
    for (const std::uint32_t medium : mediumOf)
        if (medium != nowhere)
            ++sizes[medium];
    for (std::size_t m = 0; m < sizes.size(); ++m)
        plan.media[m].items.reserve(sizes[m]);
    for (std::uint32_t item = 0; item < count; ++item)
        if (mediumOf[item] != nowhere)
            plan.media[mediumOf[item]].items.push_back(item);
    for (Plan::Medium& medium : plan.media)
        std::sort(medium.items.begin(), medium.items.end(), pathLess);
    return plan;
}

} // namespace tarvix
