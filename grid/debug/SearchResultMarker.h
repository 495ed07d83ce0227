#pragma once
// A component without fields or behaviour that tools put on objects to tag
// them as search results; the host itself neither creates nor looks for it.

#include "engine/scene/Component.h"

namespace Brisel {

class SearchResultMarker : public engine::Component {
public:
    SearchResultMarker() = default;
    SearchResultMarker(const SearchResultMarker&) = default;
};

}  // namespace Brisel
