// SPDX-License-Identifier: MIT
#include "io/report.h"
#include "tests/support/unittable.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tarvix {
namespace {

// Checks the report built from one text per unit. The tests fill a FieldTexts by unit index, pass
// it to reportText and compare the result with the publishedUnits rows or with fixed text. linesOf
// hides whether a final newline was there, so newlines are checked on the raw text.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Gives lines.size() when no line begins with start.
std::size_t lineStarting(const std::vector<std::string>& lines, std::string_view start)
{
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.starts_with(start);
    }) - lines.begin();
}

TEST(Report, EachLineIsALabelAndItsOwnFieldInCatalogueOrder)
{
    FieldTexts texts;
    // Each text differs, so a value beside the wrong label shows.
    for (std::size_t i = 0; i < unitCount; ++i)
        texts[i] = "v" + std::to_string(i);
    const std::string report = reportText(texts);

    const std::size_t units = test::publishedUnits.size();
    EXPECT_EQ(std::size_t(std::count(report.begin(), report.end(), '\n')), units - 1);
    EXPECT_NE(report.back(), '\n');
    const std::vector<std::string> lines = linesOf(report);
    // The loop below indexes lines by row, so a wrong count must end the test here.
    ASSERT_EQ(lines.size(), units);
    for (std::size_t i = 0; i < units; ++i) {
        const test::PublishedUnit& row = test::publishedUnits[i];
        EXPECT_EQ(lines[i], row.reportLabel + texts[indexOf(row.unit)]);
    }
    // Catalogue order, not the fields' order, which puts HD-DVD first.
    EXPECT_LT(lineStarting(lines, "Floppy:"), lineStarting(lines, "HD-DVD:"));
}

TEST(Report, AnEmptyTextLeavesTheBareLabel)
{
    FieldTexts texts;
    texts.fill("0");
    texts[indexOf(UID::KibiByte)].clear();
    const std::vector<std::string> lines = linesOf(reportText(texts));
    ASSERT_EQ(lines.size(), test::publishedUnits.size());
    EXPECT_EQ(lines[1], "KibiBytes:  ");
}

TEST(Report, BeginsWithBytesThenKibiBytes)
{
    FieldTexts texts;
    texts[indexOf(UID::Byte)] = "1024";
    texts[indexOf(UID::KibiByte)] = "1";
    // Labels are padded to 12 characters, so the two lines take 17 and 14 with their newlines, and
    // character 32 begins the third label.
    EXPECT_EQ(reportText(texts).substr(0, 32), "Bytes:      1024\nKibiBytes:  1\nM");
}

} // namespace
} // namespace tarvix
