// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <new>
#include <utility>

namespace tarvix {

/// An allocator for a vector of plain values that a resize leaves unset, where std::allocator
/// sets them to 0: for an array that is filled side by side, whose pages one thread would
/// otherwise touch first, one after the other.
template <class T> struct UnsetOnResize : std::allocator<T> {
    template <class U> struct rebind {
        using other = UnsetOnResize<U>;
    };

    UnsetOnResize() noexcept = default;
    template <class U> UnsetOnResize(const UnsetOnResize<U>&) noexcept { }

    template <class U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <class U, class... Arguments> void construct(U* at, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
};

} // namespace tarvix
