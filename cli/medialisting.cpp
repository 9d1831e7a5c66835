// SPDX-License-Identifier: MIT
#include "medialisting.h"

#include "io/parallelfor.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace tarvix {
namespace {

// The items in the order they are listed, medium after medium and each medium's in item
// order, items off every medium left out; and where each medium starts in it, with the end.
struct ListingOrder {
    std::unique_ptr<std::uint32_t[]> items; // not set to 0 first: each is written side by side
    std::vector<std::uint32_t> starts;
};

// A stable counting sort in stretches side by side; fewer stretches when the media are many,
// so that the counts of every stretch on every medium stay within a few MB.
ListingOrder listingOrder(const Plan& plan)
{
    const std::uint64_t items = plan.mediumOf.size();
    const std::size_t media = plan.media.size();
    const std::uint64_t stretches = std::clamp<std::uint64_t>(
        std::min<std::uint64_t>(items >> 12, (1 << 20) / std::max<std::size_t>(media, 1)), 1, 256);
    const std::uint64_t perStretch = items / stretches + 1;
    const auto eachOnMedia = [&](std::size_t s, const auto& visit) {
        const std::uint64_t last = std::min(items, (s + 1) * perStretch);
        for (std::uint64_t item = s * perStretch; item < last; ++item)
            if (plan.mediumOf[item] < media) // offMedia is past every medium
                visit(static_cast<std::uint32_t>(item), plan.mediumOf[item]);
    };
    std::vector<std::vector<std::uint32_t>> next(stretches); // by stretch, then medium
    parallelFor(stretches, [&](std::size_t s) {
        std::vector<std::uint32_t> counts(media, 0);
        eachOnMedia(s, [&](std::uint32_t, std::uint32_t on) { ++counts[on]; });
        next[s] = std::move(counts);
    });
    ListingOrder order{nullptr, std::vector<std::uint32_t>(media + 1)};
    std::uint32_t position = 0;
    for (std::size_t m = 0; m < media; ++m) {
        order.starts[m] = position;
        for (std::vector<std::uint32_t>& counts : next)
            position += std::exchange(counts[m], position);
    }
    order.starts[media] = position;
    order.items.reset(new std::uint32_t[position]);
    parallelFor(stretches, [&](std::size_t s) {
        eachOnMedia(
            s, [&](std::uint32_t item, std::uint32_t on) { order.items[next[s][on]++] = item; });
    });
    return order;
}

} // namespace

void writeMedia(const std::function<void(std::string_view text)>& write, const Plan& plan,
    const ItemPaths& paths, const MediumListing& listing, std::uint64_t heldAtMost)
{
    heldAtMost = std::max<std::uint64_t>(heldAtMost, 1);
    const ListingOrder order = listingOrder(plan);
    const std::size_t media = plan.media.size();
    // Pieces small enough that each round has work for every thread; each of one medium.
    const std::uint64_t pieceItems = std::clamp<std::uint64_t>(heldAtMost / 64, 1, 1 << 10);
    constexpr std::size_t small = 1 << 12;
    // A line of the cache each: a thread writing to one would otherwise wait on the next one's.
    struct alignas(64) Piece {
        std::size_t medium;
        std::uint32_t from;
        std::uint32_t to;
        std::string text;
    };
    std::vector<Piece> held;
    std::string text;
    const auto flush = [&] {
        if (!text.empty())
            write(text);
        text.clear();
    };
    std::size_t medium = 0;
    std::uint32_t position = 0;
    while (medium < media) {
        // This round's pieces, up to heldAtMost items in all, and a medium with none.
        std::size_t pieces = 0;
        for (std::uint64_t items = 0; medium < media && (pieces == 0 || items < heldAtMost);) {
            const std::uint32_t end = order.starts[medium + 1];
            const std::uint32_t to = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(end, position + std::min(pieceItems, heldAtMost - items)));
            if (held.size() == pieces)
                held.emplace_back();
            held[pieces].medium = medium;
            held[pieces].from = position;
            held[pieces].to = to;
            ++pieces;
            items += to - position;
            position = to;
            if (position == end)
                ++medium;
        }
        parallelFor(pieces, [&](std::size_t p) {
            Piece& piece = held[p];
            const auto pathOf = paths();
            for (std::uint32_t at = piece.from; at < piece.to; ++at) {
                listing.item(piece.text, pathOf(order.items[at]));
                if (at == order.starts[piece.medium])
                    piece.text.erase(0, listing.separatorLength);
            }
        });
        for (std::size_t p = 0; p < pieces; ++p) {
            Piece& piece = held[p];
            if (piece.from == order.starts[piece.medium])
                listing.head(text, piece.medium);
            // Small pieces go together, so that few writes are short; a large one is written
            // as it is, copied nowhere.
            if (piece.text.size() < small) {
                text.append(piece.text);
                if (text.size() >= small)
                    flush();
            } else {
                flush();
                write(piece.text);
            }
            piece.text.clear();
            if (piece.to == order.starts[piece.medium + 1])
                listing.tail(text);
        }
    }
    flush();
}

} // namespace tarvix
