/*
 * Enters the UI component classes in the component type registry, each under a string equal to its
 * class name. The list runs inside one std::call_once, so repeated or concurrent calls run it to
 * completion once, and a caller that arrives during that run waits for it to end.
 */
#include "engine/ui/UITypes.h"

#include <mutex>

#include "engine/scene/ComponentTypes.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/ScrollRect.h"
#include "engine/ui/controls/Toggle.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/graphics/CanvasRenderer.h"
#include "engine/ui/graphics/Image.h"
#include "engine/ui/graphics/Mask.h"
#include "engine/ui/graphics/RawImage.h"
#include "engine/ui/graphics/Shadow.h"
#include "engine/ui/graphics/Text.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/layout/LayoutElement.h"

namespace engine {

void RegisterUITypes() {
    static std::once_flag once;
    // If a registration throws, the flag stays unset and the next call starts the list again from
    // the top. Nothing in the list may call RegisterUITypes, since entering call_once again on the
    // same flag can deadlock.
    std::call_once(once, [] {
        ComponentTypes::Register<UIBehaviour>("UIBehaviour");
        ComponentTypes::Register<Canvas>("Canvas");
        ComponentTypes::Register<GraphicRaycaster>("GraphicRaycaster");
        ComponentTypes::Register<EventSystem>("EventSystem");
        ComponentTypes::Register<CanvasRenderer>("CanvasRenderer");
        ComponentTypes::Register<Graphic>("Graphic");
        ComponentTypes::Register<Text>("Text");
        ComponentTypes::Register<Image>("Image");
        ComponentTypes::Register<RawImage>("RawImage");
        ComponentTypes::Register<Mask>("Mask");
        ComponentTypes::Register<Shadow>("Shadow");
        ComponentTypes::Register<Outline>("Outline");
        ComponentTypes::Register<LayoutElement>("LayoutElement");
        ComponentTypes::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
        ComponentTypes::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
        ComponentTypes::Register<ContentSizeFitter>("ContentSizeFitter");
        ComponentTypes::Register<Button>("Button");
        ComponentTypes::Register<Toggle>("Toggle");
        ComponentTypes::Register<ScrollRect>("ScrollRect");
    });
}

}  // namespace engine
