// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace tarvix {

static_assert(std::numeric_limits<long double>::digits == 64,
    "unit sizes and quotients need the 80-bit extended format");

/// The units, in catalogue order; CONTRIBUTING.md lists every place a new one takes.
enum class UID : std::uint8_t {
    Byte,
    KibiByte,
    MebiByte,
    GibiByte,
    TebiByte,
    KiloByte,
    MegaByte,
    GigaByte,
    TeraByte,
    Bit,
    KibiBit,
    MebiBit,
    GibiBit,
    TebiBit,
    CD74,
    CD80,
    DVDPSL,
    DVDMSL,
    DVDPDL,
    DVDMDL,
    DVDRAMSL,
    DVDRAMDL,
    BluRaySL,
    BluRayDL,
    Floppy,
    HDDVDSL,
    HDDVDDL,
    HDDVDRAM,
};

enum class UnitKind : std::uint8_t { Integer, Fractional };

struct Unit {
    UID id;
    std::string_view name; // the identity's name: "KibiByte"
    std::string_view field; // control name of the unit field: "editKibiByte"
    std::string_view caption; // control name of the unit caption: "labelKibiByte"
    std::string_view captionText; // "KiB"; not unique ("SL", "DL")
    std::string_view heading; // control name of the group heading
    UnitKind kind;
    // One unit is `multiple` bytes divided by `perByte`: the bit units keep their byte multiple
    // and the factor 8, so every quotient is computed as the engine is told to.
    long double multiple;
    unsigned perByte;
    std::string_view reportLabel; // exactly 12 characters
    std::string_view hint;
    std::string_view symbol; // the usual short symbol, empty where there is none
};

// clang-format off
inline constexpr auto catalogue = std::to_array<Unit>({
    {UID::Byte,     "Byte",     "editByte",     "labelByte",     "Byte",  "labelTopBinary",  UnitKind::Integer,    1.0L,             1, "Bytes:      ", "Byte(B): 1", "B"},
    {UID::KibiByte, "KibiByte", "editKibiByte", "labelKibiByte", "KiB",   "labelTopBinary",  UnitKind::Fractional, 1024.0L,          1, "KibiBytes:  ", "KibiByte(KiB): 2^10 (1024)", "KiB"},
    {UID::MebiByte, "MebiByte", "editMebiByte", "labelMebiByte", "MiB",   "labelTopBinary",  UnitKind::Fractional, 1048576.0L,       1, "MebiBytes:  ", "MebiByte(MiB): 2^20 (1,048,576)", "MiB"},
    {UID::GibiByte, "GibiByte", "editGibiByte", "labelGibiByte", "GiB",   "labelTopBinary",  UnitKind::Fractional, 1073741824.0L,    1, "GibiBytes:  ", "GibiByte(GiB): 2^30 (1,073,741,824)", "GiB"},
    {UID::TebiByte, "TebiByte", "editTebiByte", "labelTebiByte", "TiB",   "labelTopBinary",  UnitKind::Fractional, 1099511627776.0L, 1, "TebiBytes:  ", "TebiByte(TiB): 2^40 (1,099,511,627,776)", "TiB"},
    {UID::KiloByte, "KiloByte", "editKiloByte", "labelKiloByte", "KB",    "labelTopDecimal", UnitKind::Fractional, 1000.0L,          1, "KiloBytes:  ", "KiloByte(KB): 10^3 (1000)", "KB"},
    {UID::MegaByte, "MegaByte", "editMegaByte", "labelMegaByte", "MB",    "labelTopDecimal", UnitKind::Fractional, 1000000.0L,       1, "MegaBytes:  ", "MegaByte(MB): 10^6 (1,000,000)", "MB"},
    {UID::GigaByte, "GigaByte", "editGigaByte", "labelGigaByte", "GB",    "labelTopDecimal", UnitKind::Fractional, 1000000000.0L,    1, "GigaBytes:  ", "GigaByte(GB): 10^9 (1,000,000,000)", "GB"},
    {UID::TeraByte, "TeraByte", "editTeraByte", "labelTeraByte", "TB",    "labelTopDecimal", UnitKind::Fractional, 1000000000000.0L, 1, "TeraBytes:  ", "TeraByte(TB): 10^12 (1,000,000,000,000)", "TB"},
    {UID::Bit,      "Bit",      "editBit",      "labelBit",      "Bit",   "labelTopBit",     UnitKind::Integer,    1.0L,             8, "Bits:       ", "Bit(Bit): 1/8", "bit"},
    {UID::KibiBit,  "KibiBit",  "editKibiBit",  "labelKibiBit",  "KiBit", "labelTopBit",     UnitKind::Fractional, 1024.0L,          8, "KibiBits:   ", "KibiBit(KiBit): 2^10/8 (128)", "KiBit"},
    {UID::MebiBit,  "MebiBit",  "editMebiBit",  "labelMebiBit",  "MiBit", "labelTopBit",     UnitKind::Fractional, 1048576.0L,       8, "MebiBits:   ", "MebiBit(MiBit): 2^20/8 (131,072)", "MiBit"},
    {UID::GibiBit,  "GibiBit",  "editGibiBit",  "labelGibiBit",  "GiBit", "labelTopBit",     UnitKind::Fractional, 1073741824.0L,    8, "GibiBits:   ", "GibiBit(GiBit): 2^30/8 (134,217,728)", "GiBit"},
    {UID::TebiBit,  "TebiBit",  "editTebiBit",  "labelTebiBit",  "TiBit", "labelTopBit",     UnitKind::Fractional, 1099511627776.0L, 8, "TebiBits:   ", "TebiBit(TiBit): 2^40/8 (137,438,953,472)", "TiBit"},
    {UID::CD74,     "CD74",     "editCD74",     "labelCD74",     "74m",   "labelTopCD",      UnitKind::Fractional, 681984000.0L,     1, "CD 74:      ", "CD (74 min): 681,984,000", ""},
    {UID::CD80,     "CD80",     "editCD80",     "labelCD80",     "80m",   "labelTopCD",      UnitKind::Fractional, 737280000.0L,     1, "CD 80:      ", "CD (80 min): 737,280,000", ""},
    {UID::DVDPSL,   "DVDPSL",   "editDVDPSL",   "labelDVDPSL",   "+R",    "labelTopDVD",     UnitKind::Fractional, 4700372992.0L,    1, "DVD+R:      ", "DVD+R: 4,700,372,992", ""},
    {UID::DVDMSL,   "DVDMSL",   "editDVDMSL",   "labelDVDMSL",   "-R",    "labelTopDVD",     UnitKind::Fractional, 4707319808.0L,    1, "DVD-R:      ", "DVD-R: 4,707,319,808", ""},
    {UID::DVDPDL,   "DVDPDL",   "editDVDPDL",   "labelDVDPDL",   "+DL",   "labelTopDVD",     UnitKind::Fractional, 8547991552.0L,    1, "DVD+R DL:   ", "DVD+R DL: 8,547,991,552", ""},
    {UID::DVDMDL,   "DVDMDL",   "editDVDMDL",   "labelDVDMDL",   "-DL",   "labelTopDVD",     UnitKind::Fractional, 8543666176.0L,    1, "DVD-R DL:   ", "DVD-R DL: 8,543,666,176", ""},
    {UID::DVDRAMSL, "DVDRAMSL", "editDVDRAMSL", "labelDVDRAMSL", "2.0",   "labelTopDVDRAM",  UnitKind::Fractional, 4700307456.0L,    1, "DVD-RAM:    ", "DVD-RAM: 4,700,307,456", ""},
    {UID::DVDRAMDL, "DVDRAMDL", "editDVDRAMDL", "labelDVDRAMDL", "DL",    "labelTopDVDRAM",  UnitKind::Fractional, 9400000000.0L,    1, "DVD-RAM DL: ", "DVD-RAM DL: 9,400,000,000 (Estimated)", ""},
    {UID::BluRaySL, "BluRaySL", "editBluRaySL", "labelBluRaySL", "SL",    "labelTopBluRay",  UnitKind::Fractional, 25025314816.0L,   1, "Blu-Ray:    ", "Blu-Ray: 25,025,314,816", ""},
    {UID::BluRayDL, "BluRayDL", "editBluRayDL", "labelBluRayDL", "DL",    "labelTopBluRay",  UnitKind::Fractional, 50050629632.0L,   1, "Blu-Ray DL: ", "Blu-Ray DL: 50,050,629,632", ""},
    {UID::Floppy,   "Floppy",   "editFloppy",   "labelFloppy",   "1.44",  "labelTopFloppy",  UnitKind::Fractional, 1474560.0L,       1, "Floppy:     ", "Floppy 3.5\" (1.44MiB): 1,474,560", ""},
    {UID::HDDVDSL,  "HDDVDSL",  "editHDDVDSL",  "labelHDDVDSL",  "SL",    "labelTopHDDVD",   UnitKind::Fractional, 15076554752.0L,   1, "HD-DVD:     ", "HD-DVD: 15,076,554,752", ""},
    {UID::HDDVDDL,  "HDDVDDL",  "editHDDVDDL",  "labelHDDVDDL",  "DL",    "labelTopHDDVD",   UnitKind::Fractional, 33393473536.0L,   1, "HD-DVD DL:  ", "HD-DVD DL: 33,393,473,536", ""},
    {UID::HDDVDRAM, "HDDVDRAM", "editHDDVDRAM", "labelHDDVDRAM", "RAM",   "labelTopHDDVD",   UnitKind::Fractional, 20168835072.0L,   1, "HD-DVD-RAM: ", "HD-DVD-RAM: 20,168,835,072", ""},
});
// clang-format on

inline constexpr std::size_t unitCount = catalogue.size();

/// The order in which the fields are wired, cleared, tested and rewritten: catalogue order,
/// except that the three HD-DVD units come before Blu-Ray and the floppy.
inline constexpr auto unitFieldList = std::to_array<UID>({
    UID::Byte,
    UID::KibiByte,
    UID::MebiByte,
    UID::GibiByte,
    UID::TebiByte,
    UID::KiloByte,
    UID::MegaByte,
    UID::GigaByte,
    UID::TeraByte,
    UID::Bit,
    UID::KibiBit,
    UID::MebiBit,
    UID::GibiBit,
    UID::TebiBit,
    UID::CD74,
    UID::CD80,
    UID::DVDPSL,
    UID::DVDMSL,
    UID::DVDPDL,
    UID::DVDMDL,
    UID::DVDRAMSL,
    UID::DVDRAMDL,
    UID::HDDVDSL,
    UID::HDDVDDL,
    UID::HDDVDRAM,
    UID::BluRaySL,
    UID::BluRayDL,
    UID::Floppy,
});

constexpr std::size_t indexOf(UID id)
{
    return static_cast<std::size_t>(id);
}
constexpr const Unit& unit(UID id)
{
    return catalogue[indexOf(id)];
}

/// The report label without its colon and padding: "KibiBytes", "DVD+R DL". What a screen reader
/// names the unit's field, and a spelling the command line reads.
constexpr std::string_view shortLabel(const Unit& u)
{
    return u.reportLabel.substr(0, u.reportLabel.find(':'));
}

constexpr bool indexedByUID(const std::array<Unit, unitCount>& rows)
{
    for (std::size_t i = 0; i < unitCount; ++i)
        if (indexOf(rows[i].id) != i)
            return false;
    return true;
}

constexpr bool reportLabelsFit(const std::array<Unit, unitCount>& rows)
{
    for (const Unit& u : rows)
        if (u.reportLabel.size() != 12)
            return false;
    return true;
}

template <std::size_t N> constexpr bool eachUnitOnce(const std::array<UID, N>& list)
{
    if (N != unitCount)
        return false;
    std::array<int, unitCount> seen{};
    for (const UID id : list)
        if (indexOf(id) >= unitCount || ++seen[indexOf(id)] != 1)
            return false;
    return true;
}

// The rule that unitFieldList is written out for: catalogue order, with the HD-DVD group
// moved up to follow DVD-RAM.
template <std::size_t N> constexpr bool inFieldOrder(const std::array<UID, N>& list)
{
    constexpr auto isHdDvd = [](const Unit& u) { return u.heading == "labelTopHDDVD"; };
    std::array<UID, unitCount> expected{};
    std::size_t next = 0;
    for (const Unit& u : catalogue) {
        if (isHdDvd(u))
            continue;
        expected[next++] = u.id;
        if (u.id == UID::DVDRAMDL)
            for (const Unit& moved : catalogue)
                if (isHdDvd(moved))
                    expected[next++] = moved.id;
    }
    for (std::size_t i = 0; i < N && i < unitCount; ++i)
        if (list[i] != expected[i])
            return false;
    return N == unitCount;
}

// A row left out, added or out of place fails the build instead of leaving a unit at Byte.
static_assert(indexedByUID(catalogue), "the catalogue has one row per UID, in UID order");
static_assert(reportLabelsFit(catalogue), "every report label is 12 characters");
static_assert(eachUnitOnce(unitFieldList), "unitFieldList names every unit once");
static_assert(inFieldOrder(unitFieldList), "unitFieldList in field order");

} // namespace tarvix
