// SPDX-License-Identifier: MIT
#include "medialisting.h"

#include "io/parallelfor.h"

#include <algorithm>
#include <vector>

namespace tarvix {

void writeMedia(const std::function<void(std::string_view text)>& write, const Plan& plan,
    const ItemPaths& paths, const MediumListing& listing, std::uint64_t heldAtMost)
{
    constexpr std::uint64_t stretch = 1 << 12; // items a thread reads at a time
    constexpr std::size_t small = 1 << 12;
    const std::uint64_t items = plan.mediumOf.size();
    const std::size_t media = plan.media.size();
    std::string text;
    const auto flush = [&] {
        if (!text.empty())
            write(text);
        text.clear();
    };
    // A line of the cache each: a thread writing to one would otherwise wait on the next one's.
    struct alignas(64) Piece {
        std::string text;
    };
    std::vector<std::vector<Piece>> held; // by stretch, then by medium of the look
    for (std::size_t first = 0; first < media;) {
        std::size_t end = first + 1;
        for (std::uint64_t count = plan.media[first].count;
             end < media && count + plan.media[end].count <= heldAtMost; ++end)
            count += plan.media[end].count;
        const std::size_t width = end - first;
        // One medium may be larger than what is held: it is read in parts, each written whole.
        const std::uint64_t part = width == 1 ? heldAtMost : std::max<std::uint64_t>(items, 1);
        std::vector<bool> started(width, false);
        std::uint64_t from = 0;
        do {
            const std::uint64_t to = std::min(items, from + part);
            const std::size_t stretches = (to - from + stretch - 1) / stretch;
            if (held.size() < stretches)
                held.resize(stretches);
            parallelFor(stretches, [&](std::size_t s) {
                const auto pathOf = paths();
                std::vector<Piece>& mine = held[s];
                if (mine.size() < width)
                    mine.resize(width);
                const std::uint64_t last = std::min(to, from + (s + 1) * stretch);
                for (std::uint64_t item = from + s * stretch; item < last; ++item) {
                    const std::uint32_t on = plan.mediumOf[item]; // offMedia is past every medium
                    if (on >= first && on < end)
                        listing.item(
                            mine[on - first].text, pathOf(static_cast<std::uint32_t>(item)));
                }
            });
            for (std::size_t at = 0; at < width; ++at) {
                if (from == 0)
                    listing.head(text, first + at);
                for (std::size_t s = 0; s < stretches; ++s) {
                    std::string& piece = held[s][at].text;
                    if (piece.empty())
                        continue;
                    const std::string_view items
                        = std::string_view(piece).substr(started[at] ? 0 : listing.separatorLength);
                    started[at] = true;
                    // Small pieces go together, so that few writes are short; a large one is
                    // written as it is, copied nowhere.
                    if (items.size() < small) {
                        text.append(items);
                        if (text.size() >= small)
                            flush();
                    } else {
                        flush();
                        write(items);
                    }
                    piece.clear();
                }
                if (to == items)
                    listing.tail(text);
            }
            from = to;
        } while (from < items);
        first = end;
    }
    flush();
}

} // namespace tarvix
