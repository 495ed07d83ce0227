#include "grid/debug/GridMarkers.h"

#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "engine/scene/World.h"

namespace Brisel {

namespace {

using DC = Utils::DrawCurveUtils;

// Static initialisation runs on the thread that starts the program, which is
// the one the frame loop runs on.
const std::thread::id mainThreadId = std::this_thread::get_id();

void AddNow(EDrawPointType type, const std::string& name, const engine::Vec3& pos, const engine::Color& color,
            const engine::Vec3& scale) {
    // A marker is a scene object; without a world there is nowhere to put
    // it, and a debugging aid must not make the query it watches fail.
    if (!DC::IsEnabled(type) || !engine::World::Current()) return;
    DC::Add(type, name, pos, color, scale);
}

}  // namespace

bool GridMarkers::OnMainThread() {
    return std::this_thread::get_id() == mainThreadId;
}

bool GridMarkers::IsEnabled(EDrawPointType type) {
    if (!OnMainThread()) return type != EDrawPointType::None;
    return DC::IsEnabled(type);
}

void GridMarkers::SetEnabled(EDrawPointType type) {
    if (!OnMainThread()) {
        engine::MainThreadQueue::Instance().Post([type] { DC::SetEnabled(type); });
        return;
    }
    DC::SetEnabled(type);
}

void GridMarkers::Add(EDrawPointType type, std::string name, const engine::Vec3& pos,
                      const engine::Color& color, const engine::Vec3& scale) {
    if (type == EDrawPointType::None) return;
    if (!OnMainThread()) {
        engine::MainThreadQueue::Instance().Post(
            [type, name = std::move(name), pos, color, scale] { AddNow(type, name, pos, color, scale); });
        return;
    }
    AddNow(type, name, pos, color, scale);
}

void GridMarkers::Clear(EDrawPointType type) {
    if (type == EDrawPointType::None) return;
    if (!OnMainThread()) {
        engine::MainThreadQueue::Instance().Post([type] { DC::Clear(type); });
        return;
    }
    DC::Clear(type);
}

}  // namespace Brisel
