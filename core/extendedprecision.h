// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tarvix {

/// Holds the x87 unit at its full 64-bit mantissa while it lives, and puts back what was set.
/// Windows starts a thread of CreateThread at 53 bits, to which long double arithmetic would
/// then round; elsewhere every thread starts at 64 and this does nothing. Only the work of a
/// call made while it lives is sure to run under it: the compiler may move arithmetic of its
/// own scope across it.
class ExtendedPrecision {
public:
    ExtendedPrecision() noexcept
    {
#if defined(_WIN32) && (defined(__x86_64__) || defined(__i386__))
        asm volatile("fnstcw %0" : "=m"(saved_));
        const std::uint16_t full = saved_ | precisionControl;
        asm volatile("fldcw %0" : : "m"(full) : "memory");
#endif
    }
    ~ExtendedPrecision()
    {
#if defined(_WIN32) && (defined(__x86_64__) || defined(__i386__))
        asm volatile("fldcw %0" : : "m"(saved_) : "memory");
#endif
    }
    ExtendedPrecision(const ExtendedPrecision&) = delete;
    ExtendedPrecision& operator=(const ExtendedPrecision&) = delete;

#if defined(_WIN32) && (defined(__x86_64__) || defined(__i386__))
private:
    static constexpr std::uint16_t precisionControl = 0x0300; // both bits: a 64-bit mantissa
    std::uint16_t saved_;
#endif
};

} // namespace tarvix
