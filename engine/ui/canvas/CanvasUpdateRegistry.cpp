/*
 * Queues layout roots and graphics that need rebuilding and works the queues off through a hook
 * that the constructor adds to the world. Two flags, held by FlagScope, mark the step that is
 * running: the layout flag refuses new layout roots, and the graphics flag keeps a nested update
 * out of the graphics loop.
 */
#include "engine/ui/canvas/CanvasUpdateRegistry.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/graphics/Graphic.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace engine {

namespace {

// Sets a flag for the lifetime of a scope, exceptions included.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    // Clears the flag instead of restoring its earlier value, so two scopes on one flag must not
    // nest.
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

int Depth(const Transform* t) {
    int d = 0;
    for (t = t->parent(); t; t = t->parent())
        ++d;
    return d;
}

}  // namespace

CanvasUpdateRegistry::CanvasUpdateRegistry(World& world) {
    // The hook holds a bare this, so the registry must keep its address for as long as the world
    // may call it.
    world.AddCanvasUpdateHook([this] { PerformUpdate(); });
}

CanvasUpdateRegistry* CanvasUpdateRegistry::Current() {
    World* world = World::Current();
    return world ? &world->Service<CanvasUpdateRegistry>() : nullptr;
}

CanvasUpdateRegistry& CanvasUpdateRegistry::Of(World& world) {
    return world.Service<CanvasUpdateRegistry>();
}

bool CanvasUpdateRegistry::RegisterLayoutRebuild(RectTransform* root) {
    if (!root || rebuildingLayout_) return false;
    for (auto& r : layout_)
        if (r.Get() == root) return true;
    layout_.emplace_back(root);
    return true;
}

void CanvasUpdateRegistry::RegisterGraphicRebuild(Graphic* graphic) {
    // The flag on the graphic keeps the queue free of repeats without a search.
    if (!graphic || graphic->queuedForRebuild_) return;
    graphic->queuedForRebuild_ = true;
    graphics_.emplace_back(graphic);
}

void CanvasUpdateRegistry::PerformLayout() {
    if (rebuildingLayout_ || layout_.empty()) return;
    std::vector<Ref<RectTransform>> roots;
    roots.swap(layout_);
    // Outer roots first: an inner root that an outer rebuild resizes is then
    // laid out in its final size.
    std::vector<std::pair<int, RectTransform*>> order;
    order.reserve(roots.size());
    for (auto& r : roots)
        if (RectTransform* rt = r.Get()) order.emplace_back(Depth(rt), rt);
    // Roots at depths 3, 1, 3 run as 1, 3, 3, the equal ones in the order they were queued.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    FlagScope scope(rebuildingLayout_);
    for (auto& [depth, rt] : order)
        if (rt->gameObject()->activeInHierarchy()) LayoutRebuilder::Rebuild(rt);
}

void CanvasUpdateRegistry::RebuildNow(RectTransform* root) {
    if (!root || !root->gameObject()->activeInHierarchy()) return;
    // A call from inside a rebuild finds the flag set; a second FlagScope here would clear it
    // while the outer rebuild still runs.
    if (rebuildingLayout_) {
        LayoutRebuilder::Rebuild(root);
        return;
    }
    FlagScope scope(rebuildingLayout_);
    LayoutRebuilder::Rebuild(root);
}

void CanvasUpdateRegistry::PerformUpdate() {
    PerformLayout();
    if (graphics_.empty() || rebuildingGraphics_) return;
    FlagScope scope(rebuildingGraphics_);
    // Graphics queued by a rebuild in this step are appended and served too.
    // A failing rebuild drops only its own graphic.
    std::size_t i = 0;
    try {
        // Uses an index because a rebuild may append to graphics_ and move its storage.
        for (; i < graphics_.size(); ++i) {
            Graphic* g = graphics_[i].Get();
            if (!g) continue;
            // Cleared before Rebuild, so a graphic marked again meanwhile can be queued again.
            g->queuedForRebuild_ = false;
            if (g->IsActive()) g->Rebuild();
        }
    } catch (...) {
        // i is the failed entry: with i = 2 the first three go and the rest wait for the next
        // update.
        graphics_.erase(graphics_.begin(), graphics_.begin() + static_cast<std::ptrdiff_t>(i + 1));
        throw;
    }
    graphics_.clear();
}

}  // namespace engine
