#pragma once
// Searches over one column of slabs ordered bottom-up. They work on any
// column: a span of static or dynamic slabs, or a merged column's list of
// slab pointers.

#include <type_traits>

namespace Brisel {

namespace detail {
template <class E>
auto* CubePtr(E& e) {
    if constexpr (std::is_pointer_v<std::remove_cvref_t<E>>)
        return e;
    else
        return &e;
}
}  // namespace detail

struct ColumnSearch {
    // Step-up tolerance of the underfooting search.
    static constexpr float MIN_DIFF = 0.5f;

    // The first slab from the bottom whose top lies in [y - rangeY, y + rangeY].
    template <class Column>
    static auto GetCube(Column& column, float y, float rangeY) -> decltype(detail::CubePtr(*column.begin())) {
        for (auto& e : column) {
            auto* c = detail::CubePtr(e);
            const float top = c->TopY();
            if (top >= y - rangeY && top <= y + rangeY) return c;
        }
        return nullptr;
    }

    // The slab a point at currentY belongs to: the highest one whose bottom
    // is below currentY + MIN_DIFF, or the lowest when none is.
    template <class Column>
    static auto GetUnderfootingCube(Column& column, float currentY)
        -> decltype(detail::CubePtr(*column.begin())) {
        decltype(detail::CubePtr(*column.begin())) found = nullptr;
        for (auto& e : column) {
            auto* c = detail::CubePtr(e);
            if (found == nullptr) found = c;
            if (c->BottomY() < currentY + MIN_DIFF)
                found = c;
            else
                break;
        }
        return found;
    }
};

}  // namespace Brisel
