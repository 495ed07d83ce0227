#pragma once
// While a save writes a node tree, the children of every node are looked up
// once: a scope lists the active nodes of one cutscene by parent, and
// ActionChildren / EventChildren answer from it while the scope lives.

#include <unordered_map>
#include <vector>

#include "engine/cutscene/Cutscene.h"

namespace Effector {

class EffectorAction;
class EffectorEvent;

class ChildIndexScope {
public:
    explicit ChildIndexScope(engine::Cutscene* cutscene);
    ~ChildIndexScope();
    ChildIndexScope(const ChildIndexScope&) = delete;
    ChildIndexScope& operator=(const ChildIndexScope&) = delete;

    struct Children {
        std::vector<EffectorAction*> actions;  // In hierarchy order.
        std::vector<EffectorEvent*> events;    // In hierarchy order.
    };
    // The index in effect for this cutscene, or null.
    static const ChildIndexScope* For(const engine::Cutscene* cutscene);
    const Children* Of(const EffectorAction* node) const;

private:
    const engine::Cutscene* cutscene_;                                // The indexed cutscene.
    std::unordered_map<const EffectorAction*, Children> byParent_;  // Children by parent.
    const ChildIndexScope* outer_;                                   // The scope this one hides.
};

}  // namespace Effector
