// SPDX-License-Identifier: MIT
#include "plan.h"

namespace tarvix {

std::uint32_t FirstFit::place(ByteCount taken)
{
    if (leaves_ == 0 || left_[1] < taken) {
        if (media_ == leaves_)
            grow();
        set(leaves_ + media_, room_);
        ++media_;
    }
    // Down the tree, left first: the first medium whose room suffices.
    std::size_t node = 1;
    while (node < leaves_)
        node = left_[2 * node] >= taken ? 2 * node : 2 * node + 1;
    const auto medium = static_cast<std::uint32_t>(node - leaves_);
    set(node, left_[node] - taken);
    return medium;
}

void FirstFit::grow()
{
    const std::size_t leaves = leaves_ == 0 ? 16 : 2 * leaves_;
    std::vector<ByteCount> left(2 * leaves, 0);
    std::copy(left_.begin() + static_cast<std::ptrdiff_t>(leaves_), left_.end(),
        left.begin() + static_cast<std::ptrdiff_t>(leaves));
    for (std::size_t node = leaves - 1; node >= 1; --node)
        left[node] = std::max(left[2 * node], left[2 * node + 1]);
    left_ = std::move(left);
    leaves_ = leaves;
}

void FirstFit::set(std::size_t leaf, ByteCount left)
{
    left_[leaf] = left;
    // Above a node whose largest room stays, none changes: most items stop a level up.
    for (std::size_t node = leaf / 2; node >= 1; node /= 2) {
        const ByteCount largest = std::max(left_[2 * node], left_[2 * node + 1]);
        if (left_[node] == largest)
            break;
        left_[node] = largest;
    }
}

} // namespace tarvix
