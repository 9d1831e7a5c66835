// SPDX-License-Identifier: MIT
// Writes the expected units of tests/support/unittable.h as lists, one unit a line, for the
// scripts that drive the real binaries: report-order (the identities' names), field-order and
// spoken-names (the report labels without their colon). Usage: unitlists FOLDER
#include "tests/support/unittable.h"

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using tarvix::test::PublishedUnit;
using tarvix::test::publishedUnits;

const PublishedUnit& published(tarvix::UID unit)
{
    for (const PublishedUnit& row : publishedUnits)
        if (row.unit == unit)
            return row;
    throw std::runtime_error("a unit of the field order has no row");
}

bool write(const std::string& path, auto&& lineOf, const auto& rows)
{
    std::ofstream out(path);
    for (const auto& row : rows)
        out << lineOf(row) << '\n';
    out.close();
    if (!out)
        std::cerr << "unitlists: cannot write " << path << '\n';
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: unitlists FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    const auto name = [](const PublishedUnit& row) { return std::string_view(row.name); };
    const auto spoken = [](const PublishedUnit& row) {
        const std::string_view label = row.reportLabel;
        return label.substr(0, label.find(':'));
    };
    const auto fieldName = [](tarvix::UID unit) { return std::string_view(published(unit).name); };
    try {
        const bool written = write(folder + "/report-order", name, publishedUnits)
            && write(folder + "/field-order", fieldName, tarvix::test::publishedFieldOrder)
            && write(folder + "/spoken-names", spoken, publishedUnits);
        return written ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "unitlists: " << e.what() << '\n';
        return 1;
    }
}
