// SPDX-License-Identifier: MIT
#include "humansize.h"

#include "core/exactvalue.h"
#include "core/units.h"

#include <array>

namespace tarvix {

// Tries the units from the largest down, so the first that count reaches is used, and a count
// below them all is written in bytes. Text that rounds to "1024" is made again one unit up, except
// at TiB, the largest here.
std::string humanSize(ByteCount count, int digits)
{
    constexpr std::array binary{UID::TebiByte, UID::GibiByte, UID::MebiByte, UID::KibiByte};
    for (std::size_t i = 0; i < binary.size(); ++i) {
        const Unit& u = unit(binary[i]);
        if (static_cast<long double>(count) < u.multiple)
            continue;
        const std::string text = roundedText(u.id, count, digits);
        // 1023.9 KiB rounds to 1024 KiB, which is 1 MiB.
        if (text == "1024" && i > 0)
            return roundedText(binary[i - 1], count, digits) + " "
                + std::string(unit(binary[i - 1]).symbol);
        return text + " " + std::string(u.symbol);
    }
    return decimalText(count) + " B";
}

} // namespace tarvix
