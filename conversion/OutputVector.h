#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace voxlinga {

// Makes the elements that resize() adds without zeroing them. A book's outputs are sized
// first and then filled on several threads: zeroing some 20 MB beforehand, on one thread,
// would be wasted work.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    template <typename U> void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Arguments> void construct(U* place, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }
};

// A vector of a conversion's output: resize() leaves its new elements to be written.
template <typename T> using OutputVector = std::vector<T, UninitialisedAllocator<T>>;

} // namespace voxlinga
