// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"
#include "core/unsetonresize.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tarvix {

/// Items (files, or the PATHs that hold them) spread over media, each item whole on one.
struct Plan {
    struct Medium {
        ByteCount used = 0; // what its items take
        std::uint64_t count = 0; // of its items
    };
    static constexpr std::uint32_t offMedia = UINT32_MAX;
    std::vector<Medium> media;
    /// The medium of each item, in path order, when the plan lists them; offMedia for one too
    /// large: what a medium's list needs is a look along it.
    std::vector<std::uint32_t, UnsetOnResize<std::uint32_t>> mediumOf;
    std::vector<std::uint32_t> tooLarge; // items larger than a medium's room, largest first
    ByteCount total = 0; // what the items on the media take together
    std::uint64_t lowerBound = 0; // ceil(total / room): no plan needs fewer media
};

/// So many items that take the same bytes: all that first-fit decreasing needs to know of them.
struct SizeGroup {
    ByteCount taken;
    std::uint64_t count;
};

/// The bytes items take, each with a number: how many items take them, or where their group
/// is. A table of the sizes seen, so that a million files of a few thousand sizes are looked up
/// where it stays in the cache.
class SizeTable {
public:
    /// The number of taken, 0 when it is new.
    std::uint64_t& operator[](ByteCount taken)
    {
        if (taken == free) {
            hasFreeKey_ = true;
            return freeKeyNumber_;
        }
        if (2 * (used_ + 1) > slots_.size())
            grow();
        std::size_t at = slotOf(taken);
        while (slots_[at].taken != taken && slots_[at].taken != free)
            at = (at + 1) & (slots_.size() - 1);
        if (slots_[at].taken == free) {
            slots_[at] = {taken, 0};
            ++used_;
        }
        return slots_[at].count;
    }

    /// The number of taken, which is in the table.
    std::uint64_t at(ByteCount taken) const noexcept
    {
        if (taken == free)
            return freeKeyNumber_;
        std::size_t at = slotOf(taken);
        while (slots_[at].taken != taken)
            at = (at + 1) & (slots_.size() - 1);
        return slots_[at].count;
    }

    /// Each size with its number, largest first.
    std::vector<SizeGroup> groups() const;

private:
    static constexpr ByteCount free = ~ByteCount{0}; // marks a free slot; kept apart as a key
    std::size_t slotOf(ByteCount taken) const noexcept
    {
        return static_cast<std::size_t>((taken * 0x9e3779b97f4a7c15ULL) >> shift_);
    }
    void grow();

    std::vector<SizeGroup> slots_; // a size and its number each
    std::size_t used_ = 0;
    unsigned shift_ = 64;
    bool hasFreeKey_ = false;
    std::uint64_t freeKeyNumber_ = 0;
};

/// Two lists of groups, each largest first, as one such list.
std::vector<SizeGroup> mergedGroups(std::span<const SizeGroup> a, std::span<const SizeGroup> b);

/// Where the group of each size is in groups.
SizeTable groupsBySize(std::span<const SizeGroup> groups);

/// The media of first-fit decreasing: each item, largest first and equal ones in their order,
/// goes on the first medium with room for it. Equal items fill the media they go on one after
/// the other, so a group's items go out as a few runs, one a medium, and packing a million
/// files takes as many steps as they have sizes.
struct Packing {
    struct Run {
        std::uint32_t medium;
        std::uint64_t count; // of the group's next items
    };
    std::vector<ByteCount> used; // of each medium, in the order they were opened
    std::vector<std::uint64_t> items; // on each medium
    std::vector<Run> runs; // of every group in turn; none for a group larger than the room
    std::vector<std::size_t> firstRun; // of each group, and the end of the last
    ByteCount total = 0; // what the items on the media take together
    std::uint64_t lowerBound = 0; // ceil(total / room)
};

/// Packs groups, largest first, onto media of room bytes; a group larger than the room stays
/// off them. Throws the overflow Failure when the total reaches 2^64.
Packing packFirstFitDecreasing(std::span<const SizeGroup> groups, ByteCount room);

/// Hands out the media of each group's items, item by item in the order of the items.
class MediumOfItems {
public:
    /// Starts after the first skipped[g] items of each group g, or with none skipped.
    explicit MediumOfItems(const Packing& packing, std::span<const std::uint64_t> skipped = {});

    /// The medium of the group's next item; the group fits on a medium.
    std::uint32_t next(std::size_t group) noexcept
    {
        if (left_[group] == 0)
            left_[group] = runs_[++at_[group]].count;
        --left_[group];
        return runs_[at_[group]].medium;
    }

private:
    const std::vector<Packing::Run>& runs_;
    std::vector<std::size_t> at_; // each group's run
    std::vector<std::uint64_t> left_; // of it
};

/// First-fit decreasing of items 0 to taken.size() - 1, given in path order, which breaks
/// the ties between equal sizes, so that the same items always give the same plan. Throws the
/// overflow Failure when the total reaches 2^64.
Plan planMedia(std::span<const ByteCount> taken, ByteCount room);

} // namespace tarvix
