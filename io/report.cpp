// SPDX-License-Identifier: MIT
#include "report.h"

namespace tarvix {

// Walks the catalogue and puts the line feed before each unit whose id is not the first one's.
std::string reportText(const FieldTexts& texts)
{
    std::string report;
    for (const Unit& u : catalogue) {
        if (u.id != catalogue.front().id)
            report += '\n';
        report.append(u.reportLabel).append(texts[indexOf(u.id)]);
    }
    return report;
}

} // namespace tarvix
