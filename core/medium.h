// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"
#include "core/units.h"

#include <optional>

namespace tarvix {

/// What files are planned onto: a disc of the catalogue, or any size limit.
struct Medium {
    ByteCount capacity = 0;
    /// A file takes its length rounded up to this; 1 for a size limit, which counts lengths.
    ByteCount sector = 1;
    /// Kept free on each medium for its own file system.
    ByteCount reserve = 0;

    /// What the files on one medium may take together; capacity must exceed reserve.
    ByteCount room() const noexcept { return capacity - reserve; }
};

/// The disc a unit's size is one of, with its sector and the default reserve; none for a unit
/// that is only a measure (KiB, GB, Bit).
std::optional<Medium> discOf(UID unit);

/// A size limit: lengths count exactly, nothing is reserved.
Medium sizeLimit(ByteCount bytes);

/// What a file of length bytes takes on medium: whole sectors, none for an empty file, whose
/// directory entry is all it has. Throws the overflow Failure past 2^64.
ByteCount takenOn(const Medium& medium, ByteCount length);

/// The tenths of a percent of medium's capacity that used bytes and the reserve fill, rounded
/// down, so that only a full medium shows 100.0.
unsigned permilleFull(const Medium& medium, ByteCount used);

} // namespace tarvix
