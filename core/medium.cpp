// SPDX-License-Identifier: MIT
#include "medium.h"

#include "core/failure.h"

namespace tarvix {
namespace {

constexpr ByteCount discSector = 2048;
constexpr ByteCount floppySector = 512;

// ISO 9660 with Joliet keeps 19 sectors before the first file (the 16-sector system area and
// three volume descriptors), the UDF bridge of DVD and Blu-Ray authoring 257 at the start and an
// anchor at the end; the rest of 1 MiB holds path tables and directory records, some 270 bytes a
// file with Rock Ridge and Joliet names: room for about 1,500 files.
constexpr ByteCount discReserve = 1 << 20;

// FAT12 on a 1.44 MB floppy: the boot sector, two FATs of 9 sectors and the 14-sector root
// directory of 224 entries come before the first cluster.
constexpr ByteCount floppyReserve = (1 + 2 * 9 + 14) * floppySector;

} // namespace

std::optional<Medium> discOf(UID id)
{
    const auto size = static_cast<ByteCount>(unit(id).multiple);
    switch (id) {
    case UID::Byte:
    case UID::KibiByte:
    case UID::MebiByte:
    case UID::GibiByte:
    case UID::TebiByte:
    case UID::KiloByte:
    case UID::MegaByte:
    case UID::GigaByte:
    case UID::TeraByte:
    case UID::Bit:
    case UID::KibiBit:
    case UID::MebiBit:
    case UID::GibiBit:
    case UID::TebiBit:
        return std::nullopt;
    case UID::Floppy:
        return Medium{size, floppySector, floppyReserve};
    case UID::CD74:
    case UID::CD80:
    case UID::DVDPSL:
    case UID::DVDMSL:
    case UID::DVDPDL:
    case UID::DVDMDL:
    case UID::DVDRAMSL:
    case UID::DVDRAMDL:
    case UID::BluRaySL:
    case UID::BluRayDL:
    case UID::HDDVDSL:
    case UID::HDDVDDL:
    case UID::HDDVDRAM:
        break;
    }
    return Medium{size, discSector, discReserve};
}

Medium sizeLimit(ByteCount bytes)
{
    return Medium{bytes, 1, 0};
}

ByteCount takenOn(const Medium& medium, ByteCount length)
{
    // Every sector is a power of two: a mask, where a division would cost a million files dear.
    const ByteCount partial = (medium.sector & (medium.sector - 1)) == 0
        ? length & (medium.sector - 1)
        : length % medium.sector;
    if (partial == 0)
        return length;
    ByteCount taken = 0;
    if (__builtin_add_overflow(length, medium.sector - partial, &taken))
        throw Failure("Error: overflow: the total is 2^64 bytes or more");
    return taken;
}

unsigned permilleFull(const Medium& medium, ByteCount used)
{
    const unsigned __int128 filled = static_cast<unsigned __int128>(used) + medium.reserve;
    return static_cast<unsigned>(filled * 1000 / medium.capacity);
}

} // namespace tarvix
