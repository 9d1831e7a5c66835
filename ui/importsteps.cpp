// SPDX-License-Identifier: MIT
#include "importsteps.h"

namespace tarvix {

// Hands each path to the measurer and routes folders back through the virtual filesOfFolder, so
// that overriding that step alone takes effect.
std::optional<ByteCount> ImportSteps::filesOfPath(Measurer& measurer, const std::string& path)
{
    return measurer.path(
        path, [&](const std::string& folder) { return filesOfFolder(measurer, folder); });
}

std::optional<ByteCount> ImportSteps::filesOfFolder(Measurer& measurer, const std::string& folder)
{
    return measurer.folder(folder);
}

} // namespace tarvix
