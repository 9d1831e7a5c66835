// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>

namespace tarvix::test {

// Pairs a control's name with its rectangle, so that a test can walk the table and compare it with
// a real window. The names have the form of the object names that the keyboard test hands to
// findChild(), such as editKibiByte. Both members must stay usable in constant expressions,
// because the table is constexpr; a QString for the name would break that. The table is also
// inline, so several test sources can include it and share one definition.
struct Placed {
    // Points to a string literal, which lives as long as the program, so nothing owns or frees it.
    // Compare its characters, not the pointer.
    const char* name;
    // Left, top, width and height, not two corners. The editByte entry {4, 28, 160, 20} covers x
    // from 4 to 163, and labelByte starts at 164, so the two touch without overlapping. The next
    // row starts at 52, 24 below, which leaves a gap of 4.
    QRect bounds;
};

// Every control, in creation order, where the window must put it at 96 dots per inch.
// clang-format off
inline constexpr Placed layout[] = {
    {"editByte", {4, 28, 160, 20}},       {"editKibiByte", {4, 52, 160, 20}},
    {"editMebiByte", {4, 76, 160, 20}},   {"editGibiByte", {4, 100, 160, 20}},
    {"editTebiByte", {4, 124, 160, 20}},  {"editKiloByte", {208, 52, 160, 20}},
    {"editMegaByte", {208, 76, 160, 20}}, {"editGigaByte", {208, 100, 160, 20}},
    {"editTeraByte", {208, 124, 160, 20}}, {"editBit", {412, 28, 160, 20}},
    {"editKibiBit", {412, 52, 160, 20}},  {"editMebiBit", {412, 76, 160, 20}},
    {"editGibiBit", {412, 100, 160, 20}}, {"editTebiBit", {412, 124, 160, 20}},
    {"editCD74", {4, 180, 160, 20}},      {"editCD80", {4, 204, 160, 20}},
    {"editDVDPSL", {208, 180, 160, 20}},  {"editDVDMSL", {208, 204, 160, 20}},
    {"editDVDPDL", {208, 228, 160, 20}},  {"editDVDMDL", {208, 252, 160, 20}},
    {"editDVDRAMSL", {412, 180, 160, 20}}, {"editDVDRAMDL", {412, 204, 160, 20}},
    {"editBluRaySL", {4, 276, 160, 20}},  {"editBluRayDL", {4, 300, 160, 20}},
    {"editFloppy", {208, 300, 160, 20}},  {"editHDDVDSL", {412, 252, 160, 20}},
    {"editHDDVDDL", {412, 276, 160, 20}}, {"editHDDVDRAM", {412, 300, 160, 20}},
    {"buttonHelp", {204, 328, 96, 24}},   {"buttonClear", {308, 328, 96, 24}},
    {"buttonClipboard", {412, 328, 96, 24}}, {"buttonSave", {516, 328, 96, 24}},
    {"checkOnTop", {4, 328, 116, 24}},    {"checkSlim", {248, 28, 84, 20}},
    {"labelTopBinary", {4, 4, 160, 20}},  {"labelTopDecimal", {208, 4, 160, 20}},
    {"labelTopBit", {412, 4, 160, 20}},   {"labelTopCD", {4, 156, 160, 20}},
    {"labelTopDVD", {208, 156, 160, 20}}, {"labelTopDVDRAM", {412, 156, 160, 20}},
    {"labelTopBluRay", {4, 252, 160, 20}}, {"labelTopFloppy", {208, 276, 160, 20}},
    {"labelTopHDDVD", {412, 228, 160, 20}},
    {"labelByte", {164, 28, 40, 20}},     {"labelKibiByte", {164, 52, 40, 20}},
    {"labelMebiByte", {164, 76, 40, 20}}, {"labelGibiByte", {164, 100, 40, 20}},
    {"labelTebiByte", {164, 124, 40, 20}}, {"labelKiloByte", {368, 52, 40, 20}},
    {"labelMegaByte", {368, 76, 40, 20}}, {"labelGigaByte", {368, 100, 40, 20}},
    {"labelTeraByte", {368, 124, 40, 20}}, {"labelBit", {572, 28, 40, 20}},
    {"labelKibiBit", {572, 52, 40, 20}},  {"labelMebiBit", {572, 76, 40, 20}},
    {"labelGibiBit", {572, 100, 40, 20}}, {"labelTebiBit", {572, 124, 40, 20}},
    {"labelCD74", {164, 180, 40, 20}},    {"labelCD80", {164, 204, 40, 20}},
    {"labelDVDPSL", {368, 180, 40, 20}},  {"labelDVDMSL", {368, 204, 40, 20}},
    {"labelDVDRAMSL", {572, 180, 40, 20}}, {"labelHDDVDSL", {572, 252, 40, 20}},
    {"labelHDDVDDL", {572, 276, 40, 20}}, {"labelBluRaySL", {164, 276, 40, 20}},
    {"labelBluRayDL", {164, 300, 40, 20}}, {"labelFloppy", {368, 300, 40, 20}},
    {"labelHDDVDRAM", {572, 300, 40, 20}}, {"labelDVDPDL", {368, 228, 40, 20}},
    {"labelDVDMDL", {368, 252, 40, 20}},  {"labelDVDRAMDL", {572, 204, 40, 20}},
    {"labelFile", {572, 4, 40, 20}},
};
// clang-format on

} // namespace tarvix::test
