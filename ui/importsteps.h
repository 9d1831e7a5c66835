// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"
#include "io/measure.h"

#include <optional>
#include <string>

namespace tarvix {

/// The steps that measure a drop, on the measuring thread. The walk shares them with the window
/// and may outlive it, so they belong to no window and touch no widget. Tests override them.
class ImportSteps {
public:
    ImportSteps() = default;
    ImportSteps(const ImportSteps&) = delete;
    ImportSteps& operator=(const ImportSteps&) = delete;
    virtual ~ImportSteps() = default;

    /// One dropped path: a folder through filesOfFolder, anything else as itself. A path whose
    /// status cannot be read throws pathFailure.
    virtual std::optional<ByteCount> filesOfPath(Measurer& measurer, const std::string& path);
    /// Every entry below folder; never throws for the file system.
    virtual std::optional<ByteCount> filesOfFolder(Measurer& measurer, const std::string& folder);
};

} // namespace tarvix
