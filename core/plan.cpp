// SPDX-License-Identifier: MIT
#include "plan.h"

#include "core/failure.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace tarvix {
namespace {

// The first medium, in the order they were opened, with room for an item: a tree of the largest
// room below each node, so each item is placed in logarithmic time however many media there are.
class FirstFit {
public:
    explicit FirstFit(ByteCount room)
        : room_(room)
    {
    }

    // The first medium with taken bytes left, a new one when none has them; taken is at most
    // the room of an empty medium.
    std::uint32_t firstWith(ByteCount taken)
    {
        // left_[1] is the root, the largest room of any open medium, so one compare tells whether
        // a new one is needed. leaves_ is tested first because left_ is empty before the first
        // grow.
        if (leaves_ == 0 || left_[1] < taken) {
            if (media_ == leaves_)
                grow();
            set(leaves_ + media_, room_);
            ++media_;
        }
        // Down the tree, left first.
        std::size_t node = 1;
        // Each node passed has a leaf below it with room for taken, so when the left child falls
        // short the right one must do. An item of no bytes always goes left and lands on medium 0.
        while (node < leaves_)
            node = left_[2 * node] >= taken ? 2 * node : 2 * node + 1;
        return static_cast<std::uint32_t>(node - leaves_);
    }

    ByteCount left(std::uint32_t medium) const noexcept { return left_[leaves_ + medium]; }
    // bytes must not exceed what the medium has left, or the unsigned difference wraps.
    void take(std::uint32_t medium, ByteCount bytes)
    {
        set(leaves_ + medium, left(medium) - bytes);
    }

private:
    void grow()
    {
        const std::size_t leaves = leaves_ == 0 ? 16 : 2 * leaves_;
        std::vector<ByteCount> left(2 * leaves, 0);
        // The old leaves move to the start of the new leaf row, so each medium keeps its number.
        // Leaves not yet opened hold 0.
        std::copy(left_.begin() + static_cast<std::ptrdiff_t>(leaves_), left_.end(),
            left.begin() + static_cast<std::ptrdiff_t>(leaves));
        for (std::size_t node = leaves - 1; node >= 1; --node)
            left[node] = std::max(left[2 * node], left[2 * node + 1]);
        left_ = std::move(left);
        leaves_ = leaves;
    }

    void set(std::size_t leaf, ByteCount left)
    {
        left_[leaf] = left;
        // Above a node whose largest room stays, none changes.
        for (std::size_t node = leaf / 2; node >= 1; node /= 2) {
            const ByteCount largest = std::max(left_[2 * node], left_[2 * node + 1]);
            if (left_[node] == largest)
                break;
            left_[node] = largest;
        }
    }

    ByteCount room_;
    std::uint32_t media_ = 0;
    std::size_t leaves_ = 0;
    std::vector<ByteCount> left_; // heap layout: node i has children 2i and 2i+1, leaves at leaves_
};

void addTo(ByteCount& total, ByteCount bytes)
{
    if (__builtin_add_overflow(total, bytes, &total))
        throw Failure("Error: overflow: the total is 2^64 bytes or more");
}

} // namespace

std::vector<SizeGroup> SizeTable::groups() const
{
    std::vector<SizeGroup> groups;
    groups.reserve(used_ + 1);
    if (hasFreeKey_)
        groups.push_back({free, freeKeyNumber_});
    for (const SizeGroup& slot : slots_)
        if (slot.taken != free)
            groups.push_back(slot);
    std::sort(groups.begin(), groups.end(),
        [](const SizeGroup& a, const SizeGroup& b) { return a.taken > b.taken; });
    return groups;
}

void SizeTable::grow()
{
    std::vector<SizeGroup> old = std::exchange(
        slots_, std::vector<SizeGroup>(slots_.empty() ? 256 : 2 * slots_.size(), {free, 0}));
    // slotOf keeps as many top bits of the product as index the table: 256 slots give a shift of
    // 56 and 8 bits. The size must stay a power of two for this and for the probe's mask.
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots_.size()));
    for (const SizeGroup& slot : old)
        if (slot.taken != free) {
            std::size_t at = slotOf(slot.taken);
            while (slots_[at].taken != free)
                at = (at + 1) & (slots_.size() - 1);
            slots_[at] = slot;
        }
}

SizeTable groupsBySize(std::span<const SizeGroup> groups)
{
    SizeTable table;
    // The number stored here is the group's position, not a count.
    for (std::size_t group = 0; group < groups.size(); ++group)
        table[groups[group].taken] = group;
    return table;
}

std::vector<SizeGroup> mergedGroups(std::span<const SizeGroup> a, std::span<const SizeGroup> b)
{
    std::vector<SizeGroup> merged;
    merged.reserve(a.size() + b.size());
    auto inA = a.begin();
    auto inB = b.begin();
    // Each list must hold a size only once: {8, 2}, {4, 1} with {4, 3}, {2, 5} gives {8, 2}, {4,
    // 4}, {2, 5}.
    while (inA != a.end() && inB != b.end()) {
        if (inA->taken > inB->taken)
            merged.push_back(*inA++);
        else if (inB->taken > inA->taken)
            merged.push_back(*inB++);
        else
            merged.push_back({inA->taken, (inA++)->count + (inB++)->count});
    }
    merged.insert(merged.end(), inA, a.end());
    merged.insert(merged.end(), inB, b.end());
    return merged;
}

// With room 10, five items of 4 make the runs {0, 2}, {1, 2}, {2, 1}; three items of 2 then go one
// on each medium. The total is 26 and the lower bound 3.
Packing packFirstFitDecreasing(std::span<const SizeGroup> groups, ByteCount room)
{
    Packing packing;
    FirstFit fit(room);
    packing.firstRun.reserve(groups.size() + 1);
    for (const SizeGroup& group : groups) {
        // Recorded before the size check, so a group that is too large still has its entry, with
        // an empty range of runs.
        packing.firstRun.push_back(packing.runs.size());
        if (group.taken > room)
            continue;
        // Each run fills its medium as far as the group goes: none before it has the room.
        for (std::uint64_t left = group.count; left > 0;) {
            const std::uint32_t medium = fit.firstWith(group.taken);
            if (medium == packing.used.size()) {
                packing.used.push_back(0);
                packing.items.push_back(0);
            }
            // Items of no bytes all go on one medium, which also avoids dividing by 0. For others
            // firstWith ensures room for at least one, so the loop advances.
            const std::uint64_t count
                = group.taken == 0 ? left : std::min(left, fit.left(medium) / group.taken);
            const ByteCount bytes = count * group.taken; // at most what the medium has left
            fit.take(medium, bytes);
            packing.used[medium] += bytes;
            packing.items[medium] += count;
            packing.runs.push_back({medium, count});
            addTo(packing.total, bytes);
            left -= count;
        }
    }
    packing.firstRun.push_back(packing.runs.size());
    // Rounds up without adding to total, which could wrap near 2^64. room must not be 0.
    packing.lowerBound = packing.total / room + (packing.total % room != 0);
    return packing;
}

// runs_ refers into packing, which must outlive this object.
MediumOfItems::MediumOfItems(const Packing& packing, std::span<const std::uint64_t> skipped)
    : runs_(packing.runs)
    , at_(packing.firstRun.begin(), packing.firstRun.end() - 1)
    , left_(at_.size(), 0)
{
    for (std::size_t group = 0; group < at_.size(); ++group) {
        const std::size_t end = packing.firstRun[group + 1];
        std::uint64_t skip = skipped.empty() ? 0 : skipped[group];
        // Skipping 3 items of runs 2, 2, 1 passes the first run and leaves 1 item in the second.
        // The last run is never passed, so a group skipped whole stays there with 0 left.
        while (at_[group] < end && skip >= runs_[at_[group]].count && at_[group] + 1 < end)
            skip -= runs_[at_[group]++].count;
        if (at_[group] < end)
            left_[group] = runs_[at_[group]].count - skip;
    }
}

Plan planMedia(std::span<const ByteCount> taken, ByteCount room)
{
    SizeTable counts;
    for (const ByteCount bytes : taken)
        ++counts[bytes];
    const std::vector<SizeGroup> groups = counts.groups();
    const SizeTable groupOf = groupsBySize(groups);
    const Packing packing = packFirstFitDecreasing(groups, room);
    Plan plan;
    plan.total = packing.total;
    plan.lowerBound = packing.lowerBound;
    for (std::size_t m = 0; m < packing.used.size(); ++m)
        plan.media.push_back({packing.used[m], packing.items[m]});
    MediumOfItems media(packing);
    plan.mediumOf.reserve(taken.size());
    for (std::uint32_t item = 0; item < taken.size(); ++item) {
        if (taken[item] > room)
            plan.tooLarge.push_back(item);
        // next moves its group on by one item, so it is called once per item, in path order, and
        // not for one that is too large. Sizes 6, 4, 6 with room 10 give media 0, 0, 1.
        plan.mediumOf.push_back(
            taken[item] > room ? Plan::offMedia : media.next(groupOf.at(taken[item])));
    }
    // The sort is stable, so equal sizes stay in path order.
    std::stable_sort(plan.tooLarge.begin(), plan.tooLarge.end(),
        [&](std::uint32_t a, std::uint32_t b) { return taken[a] > taken[b]; });
    return plan;
}

} // namespace tarvix
