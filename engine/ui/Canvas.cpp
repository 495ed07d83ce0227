/*
 * Registers the canvas, graphic raycaster and raw image component types under their class names.
 */
#include "engine/ui/Canvas.h"

#include "engine/scene/ComponentTypes.h"
#include "engine/ui/RawImage.h"

namespace engine {

void RegisterCanvasTypes() {
    ComponentTypes::Register<Canvas>("Canvas");
    ComponentTypes::Register<GraphicRaycaster>("GraphicRaycaster");
    ComponentTypes::Register<RawImage>("RawImage");
}

}  // namespace engine
