// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"
#include "core/failure.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

namespace tarvix {

/// Items (files, or the PATHs that hold them) spread over media, each item whole on one.
struct Plan {
    struct Medium {
        ByteCount used = 0; // what its items take
        std::vector<std::uint32_t> items; // in path order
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

/// Sorts keys by their taken bytes, largest first, keeping the order of equal ones: a radix sort,
/// a pass for each byte in which the keys differ, so a million keys take a few passes.
template <class Key> void largestFirst(std::vector<Key>& keys)
{
    // Every byte's counts in one reading of the keys.
    std::vector<std::array<std::size_t, 256>> counts(8);
    for (const Key& key : keys)
        for (unsigned byte = 0; byte < 8; ++byte)
            ++counts[byte][255 - ((key.taken >> (8 * byte)) & 0xff)];
    std::vector<Key> sorted;
    for (unsigned byte = 0; byte < 8; ++byte) {
        std::array<std::size_t, 256>& starts = counts[byte];
        if (std::find(starts.begin(), starts.end(), keys.size()) != starts.end())
            continue; // every key has the same byte here
        std::size_t start = 0;
        for (std::size_t& c : starts)
            start += std::exchange(c, start);
        sorted.resize(keys.size());
        for (const Key& key : keys)
            sorted[starts[255 - ((key.taken >> (8 * byte)) & 0xff)]++] = key;
        keys.swap(sorted);
    }
}

/// First-fit decreasing of the items of byPath, which lists each once in the order of their
/// paths: equal sizes go in that order, so that the same items always give the same plan, and
/// each medium lists its items in it. taken(i) is what item i takes on a medium. Throws the
/// overflow Failure when the total reaches 2^64.
template <class Taken>
Plan planMedia(std::span<const std::uint32_t> byPath, ByteCount room, Taken taken)
{
    struct Key {
        ByteCount taken;
        std::uint32_t at; // in byPath
    };
    const auto count = static_cast<std::uint32_t>(byPath.size());
    // What fits on one medium goes there in any order: no sorting for the answer "it fits".
    Plan plan;
    bool one = true;
    for (std::uint32_t at = 0; at < count && one; ++at)
        one = !__builtin_add_overflow(plan.total, taken(byPath[at]), &plan.total)
            && plan.total <= room;
    if (one) {
        plan.lowerBound = plan.total == 0 ? 0 : 1;
        if (count > 0)
            plan.media.push_back({plan.total, {byPath.begin(), byPath.end()}});
        return plan;
    }
    plan.total = 0;
    std::vector<Key> order(count);
    for (std::uint32_t at = 0; at < count; ++at)
        order[at] = {taken(byPath[at]), at};
    largestFirst(order);
    FirstFit fit(room);
    constexpr std::uint32_t nowhere = UINT32_MAX;
    std::vector<std::uint32_t> mediumAt(count, nowhere);
    for (const Key& key : order) {
        if (key.taken > room) {
            plan.tooLarge.push_back(byPath[key.at]);
            continue;
        }
        const std::uint32_t medium = fit.place(key.taken);
        if (medium == plan.media.size())
            plan.media.emplace_back();
        plan.media[medium].used += key.taken;
        mediumAt[key.at] = medium;
        if (__builtin_add_overflow(plan.total, key.taken, &plan.total))
            throw Failure("Error: overflow: the total is 2^64 bytes or more");
    }
    order = {}; // before the media's lists take its place
    plan.lowerBound = plan.total / room + (plan.total % room != 0);
    std::vector<std::uint32_t> sizes(plan.media.size());
    for (const std::uint32_t medium : mediumAt)
        if (medium != nowhere)
            ++sizes[medium];
    for (std::size_t m = 0; m < sizes.size(); ++m)
        plan.media[m].items.reserve(sizes[m]);
    for (std::uint32_t at = 0; at < count; ++at)
        if (mediumAt[at] != nowhere)
            plan.media[mediumAt[at]].items.push_back(byPath[at]);
    return plan;
}

} // namespace tarvix
