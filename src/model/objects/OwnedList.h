#pragma once
// Views of the lists that own their elements (std::vector<std::unique_ptr<T>>).

#include <cstddef>
#include <memory>
#include <vector>

namespace orbel {

// The element at the 1-based place n; nullptr out of range.
template <class T> T* OwnedAt(const std::vector<std::unique_ptr<T>>& list, int n) {
    return n >= 1 && n <= static_cast<int>(list.size()) ? list[static_cast<std::size_t>(n - 1)].get()
                                                        : nullptr;
}

// The elements in order, as plain pointers.
template <class T> std::vector<T*> OwnedPointers(const std::vector<std::unique_ptr<T>>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (const auto& e : list)
        out.push_back(e.get());
    return out;
}

} // namespace orbel
