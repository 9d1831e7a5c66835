// SPDX-License-Identifier: MIT
#include "cli/medialisting.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvix {
namespace {

// A listing whose every part shows: "<m" before a medium's items, ",item" each, ">" after.
const MediumListing marked{
    [](std::string& text, std::size_t medium) { text += "<" + std::to_string(medium); },
    [](std::string& text, std::string_view path) { text.append(",").append(path); }, 1,
    [](std::string& text) { text += ">"; }};

std::string listed(const Plan& plan, std::uint64_t heldAtMost)
{
    std::string text;
    writeMedia([&](std::string_view part) { text.append(part); }, plan,
        [] {
            return [name = std::string()](std::uint32_t item) mutable -> std::string_view {
                name = "i" + std::to_string(item);
                return name;
            };
        },
        marked, heldAtMost);
    return text;
}

// The listing as it must come out: medium after medium, each item once, in item order.
std::string expected(const Plan& plan)
{
    std::string text;
    for (std::size_t m = 0; m < plan.media.size(); ++m) {
        text += "<" + std::to_string(m);
        bool first = true;
        for (std::uint32_t item = 0; item < plan.mediumOf.size(); ++item)
            if (plan.mediumOf[item] == m) {
                text += (first ? "i" : ",i") + std::to_string(item);
                first = false;
            }
        text += ">";
    }
    return text;
}

// Many items over media of every size: some held a few together, some larger than what is
// held at once and so listed in parts, items off every medium among them, and more items than
// one thread reads at a time.
TEST(MediaListing, WritesEachMediumWholeInItemOrderHoweverItIsHeld)
{
    Plan plan;
    std::uint64_t state = 19;
    const std::vector<std::uint64_t> weights{1, 5, 40, 2, 3, 700, 1, 1, 90, 4, 2500, 6, 1};
    std::vector<std::uint32_t> byWeight;
    for (std::uint32_t m = 0; m < weights.size(); ++m)
        byWeight.insert(byWeight.end(), weights[m], m);
    plan.media.resize(weights.size());
    for (std::uint32_t item = 0; item < 20000; ++item) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const std::uint64_t pick = (state >> 33) % (byWeight.size() + 50);
        const std::uint32_t medium = pick < byWeight.size() ? byWeight[pick] : Plan::offMedia;
        plan.mediumOf.push_back(medium);
        if (medium != Plan::offMedia)
            ++plan.media[medium].count;
    }
    const std::string whole = expected(plan);
    for (const std::uint64_t heldAtMost : {1ULL, 7ULL, 300ULL, 5000ULL, 1ULL << 20}) {
        SCOPED_TRACE(heldAtMost);
        EXPECT_EQ(listed(plan, heldAtMost), whole);
    }
}

TEST(MediaListing, AMediumOfOneItemAndNoMediaAtAll)
{
    Plan one;
    one.media = {{10, 1}};
    one.mediumOf = {Plan::offMedia, 0, Plan::offMedia};
    EXPECT_EQ(listed(one, 1), "<0i1>");
    EXPECT_EQ(listed(Plan{}, 1), "");
}

} // namespace
} // namespace tarvix
