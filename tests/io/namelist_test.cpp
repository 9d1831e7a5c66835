// SPDX-License-Identifier: MIT
#include "io/namelist.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarvix {
namespace {

// Names of every length, many chunks of them and one name longer than a chunk, read back in
// order, backwards and from a chunk that is not theirs.
TEST(NameList, ReadsBackEveryNameHoweverItIsLookedFor)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < 20'000; ++i)
        names.push_back(std::to_string(i) + std::string(i % 37, 'x'));
    names.insert(names.begin() + 7'000, std::string(200'000, 'L'));
    BulkMemory memory;
    NameList list(memory);
    for (const std::string& name : names)
        list.push_back(name);
    ASSERT_EQ(list.size(), names.size());
    std::size_t chunk = 0;
    for (std::size_t at = 0; at < names.size(); ++at)
        ASSERT_EQ(list.at(at, chunk), names[at]) << at;
    for (std::size_t at = names.size(); at-- > 0;)
        ASSERT_EQ(list.at(at, chunk), names[at]) << at;
    for (std::size_t at = 0; at < names.size(); at += 997) {
        std::size_t elsewhere = at % 5;
        ASSERT_EQ(list.at(at, elsewhere), names[at]) << at;
        ASSERT_EQ(list[at], names[at]) << at;
    }
}

} // namespace
} // namespace tarvix
