#pragma once

#include <cstddef>
#include <vector>

namespace voxlinga {

// An array of plain values that is either its own (built in memory) or a view of bytes kept
// alive elsewhere (a mapped compiled dictionary), read the same way either way. Copies and
// moves keep a view a view and make an owned array's copy its own.
template <typename T> class FlatArray {
public:
    FlatArray() = default;
    explicit FlatArray(std::vector<T> owned) : m_owned(std::move(owned)) {}
    static FlatArray view(const T* data, std::size_t size)
    {
        FlatArray array;
        array.m_view = data;
        array.m_viewSize = size;
        return array;
    }

    const T* data() const { return m_view ? m_view : m_owned.data(); }
    std::size_t size() const { return m_view ? m_viewSize : m_owned.size(); }
    bool empty() const { return size() == 0; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size(); }
    // The array being built; a view has none.
    std::vector<T>& owned() { return m_owned; }

private:
    std::vector<T> m_owned;
    const T* m_view = nullptr;
    std::size_t m_viewSize = 0;
};

} // namespace voxlinga
