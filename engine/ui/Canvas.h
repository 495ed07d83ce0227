#pragma once
// Kept so includes of the former flat engine/ui layout still build; new code
// includes the header in its sub-folder.

#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/events/GraphicRaycaster.h"
