/*
 * Finds a component's rect through a checked downcast of its transform.
 */
#include "engine/ui/UIBehaviour.h"

#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* UIBehaviour::rectTransform() const {
    return RectTransform::Of(transform());
}

}  // namespace engine
