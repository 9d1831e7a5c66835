// SPDX-License-Identifier: MIT
#pragma once

#include "core/units.h"

#include <array>
#include <cstdint>

namespace tarvix::test {

// One unit as the product's own tables publish it. One unit is bytes / per bytes: per is 8 for
// the bit units, 1 for the others.
struct PublishedUnit {
    UID unit;
    const char* name; // of the identity, as JSON and --to give it
    std::uint64_t bytes;
    unsigned per;
    const char* reportLabel;
    const char* hint;
};

// Every unit in report order, typed apart from the catalogue, so that a wrong row there is
// never also the expected one. Its size is the expected count: nothing asserts it.
// clang-format off
inline constexpr auto publishedUnits = std::to_array<PublishedUnit>({
    {UID::Byte,     "Byte",     1,             1, "Bytes:      ", "Byte(B): 1"},
    {UID::KibiByte, "KibiByte", 1024,          1, "KibiBytes:  ", "KibiByte(KiB): 2^10 (1024)"},
    {UID::MebiByte, "MebiByte", 1048576,       1, "MebiBytes:  ", "MebiByte(MiB): 2^20 (1,048,576)"},
    {UID::GibiByte, "GibiByte", 1073741824,    1, "GibiBytes:  ", "GibiByte(GiB): 2^30 (1,073,741,824)"},
    {UID::TebiByte, "TebiByte", 1099511627776, 1, "TebiBytes:  ", "TebiByte(TiB): 2^40 (1,099,511,627,776)"},
    {UID::KiloByte, "KiloByte", 1000,          1, "KiloBytes:  ", "KiloByte(KB): 10^3 (1000)"},
    {UID::MegaByte, "MegaByte", 1000000,       1, "MegaBytes:  ", "MegaByte(MB): 10^6 (1,000,000)"},
    {UID::GigaByte, "GigaByte", 1000000000,    1, "GigaBytes:  ", "GigaByte(GB): 10^9 (1,000,000,000)"},
    {UID::TeraByte, "TeraByte", 1000000000000, 1, "TeraBytes:  ", "TeraByte(TB): 10^12 (1,000,000,000,000)"},
    {UID::Bit,      "Bit",      1,             8, "Bits:       ", "Bit(Bit): 1/8"},
    {UID::KibiBit,  "KibiBit",  1024,          8, "KibiBits:   ", "KibiBit(KiBit): 2^10/8 (128)"},
    {UID::MebiBit,  "MebiBit",  1048576,       8, "MebiBits:   ", "MebiBit(MiBit): 2^20/8 (131,072)"},
    {UID::GibiBit,  "GibiBit",  1073741824,    8, "GibiBits:   ", "GibiBit(GiBit): 2^30/8 (134,217,728)"},
    {UID::TebiBit,  "TebiBit",  1099511627776, 8, "TebiBits:   ", "TebiBit(TiBit): 2^40/8 (137,438,953,472)"},
    {UID::CD74,     "CD74",     681984000,     1, "CD 74:      ", "CD (74 min): 681,984,000"},
    {UID::CD80,     "CD80",     737280000,     1, "CD 80:      ", "CD (80 min): 737,280,000"},
    {UID::DVDPSL,   "DVDPSL",   4700372992,    1, "DVD+R:      ", "DVD+R: 4,700,372,992"},
    {UID::DVDMSL,   "DVDMSL",   4707319808,    1, "DVD-R:      ", "DVD-R: 4,707,319,808"},
    {UID::DVDPDL,   "DVDPDL",   8547991552,    1, "DVD+R DL:   ", "DVD+R DL: 8,547,991,552"},
    {UID::DVDMDL,   "DVDMDL",   8543666176,    1, "DVD-R DL:   ", "DVD-R DL: 8,543,666,176"},
    {UID::DVDRAMSL, "DVDRAMSL", 4700307456,    1, "DVD-RAM:    ", "DVD-RAM: 4,700,307,456"},
    {UID::DVDRAMDL, "DVDRAMDL", 9400000000,    1, "DVD-RAM DL: ", "DVD-RAM DL: 9,400,000,000 (Estimated)"},
    {UID::BluRaySL, "BluRaySL", 25025314816,   1, "Blu-Ray:    ", "Blu-Ray: 25,025,314,816"},
    {UID::BluRayDL, "BluRayDL", 50050629632,   1, "Blu-Ray DL: ", "Blu-Ray DL: 50,050,629,632"},
    {UID::Floppy,   "Floppy",   1474560,       1, "Floppy:     ", "Floppy 3.5\" (1.44MiB): 1,474,560"},
    {UID::HDDVDSL,  "HDDVDSL",  15076554752,   1, "HD-DVD:     ", "HD-DVD: 15,076,554,752"},
    {UID::HDDVDDL,  "HDDVDDL",  33393473536,   1, "HD-DVD DL:  ", "HD-DVD DL: 33,393,473,536"},
    {UID::HDDVDRAM, "HDDVDRAM", 20168835072,   1, "HD-DVD-RAM: ", "HD-DVD-RAM: 20,168,835,072"},
});

// The order in which the window wires, clears and rewrites the fields, and JSON lists them.
inline constexpr auto publishedFieldOrder = std::to_array<UID>({
    UID::Byte, UID::KibiByte, UID::MebiByte, UID::GibiByte, UID::TebiByte,
    UID::KiloByte, UID::MegaByte, UID::GigaByte, UID::TeraByte,
    UID::Bit, UID::KibiBit, UID::MebiBit, UID::GibiBit, UID::TebiBit,
    UID::CD74, UID::CD80,
    UID::DVDPSL, UID::DVDMSL, UID::DVDPDL, UID::DVDMDL,
    UID::DVDRAMSL, UID::DVDRAMDL,
    UID::HDDVDSL, UID::HDDVDDL, UID::HDDVDRAM,
    UID::BluRaySL, UID::BluRayDL,
    UID::Floppy,
});
// clang-format on

} // namespace tarvix::test
