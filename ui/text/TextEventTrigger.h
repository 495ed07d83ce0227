#pragma once
// A UI text that tells scripts when its geometry is marked dirty and lets
// them read and change its mesh right after it is generated.

#include "engine/lua/SharedCallbacks.h"
#include "engine/ui/graphics/Text.h"
#include "engine/ui/graphics/VertexHelper.h"

class TextEventTrigger : public engine::Text {
public:
    // Marks the geometry dirty as every text does, then calls onSetVerticesDirty.
    void SetVerticesDirty() override;
    // Reads vertex i of the collector; false (never an error) for a missing
    // collector or an index outside it.
    bool PopulateUIVertex(engine::VertexHelper* toFill, engine::UIVertex& vertex, int i) const;

    engine::lua::Action<> onSetVerticesDirty;                     // Geometry marked dirty.
    engine::lua::Action<engine::VertexHelper*> onPopulateMesh;    // Mesh generated, before it is drawn.

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};
