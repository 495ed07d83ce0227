// The object searches and size estimates the developer tools use, and the
// engine's memory figures.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/app/MemoryStats.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectCensus.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

using engine::ObjectCensus;

// Compares addresses only and never reads through them, so it can also be asked about an object
// that has been destroyed.
bool Has(const std::vector<engine::Object*>& list, const engine::Object* o) {
    return std::find(list.begin(), list.end(), o) != list.end();
}

TEST(ObjectCensus, TheActiveSearchListsActiveSceneObjectsAndTheirComponentsOnly) {
    engine::World world;
    engine::GameObject* on = world.CreateGameObject("on");
    engine::GameObject* off = world.CreateGameObject("off");
    off->SetActive(false);
    // The texture belongs to no scene object, so only the search over all objects can list it.
    auto texture = std::make_shared<engine::Texture2D>("tex", 4, 4);
    const auto active = ObjectCensus::FindActiveObjects();
    EXPECT_TRUE(Has(active, on));
    EXPECT_TRUE(Has(active, on->transform()));
    EXPECT_FALSE(Has(active, off));
    EXPECT_FALSE(Has(active, texture.get()));
    const auto all = ObjectCensus::FindAllObjects();
    EXPECT_TRUE(Has(all, on));
    EXPECT_TRUE(Has(all, off));
    EXPECT_TRUE(Has(all, off->transform()));
    EXPECT_TRUE(Has(all, texture.get()));
    // The address is kept for the lookup after reset() drops the last owner. The searches hand out
    // plain pointers that do not keep an object alive, so the earlier list now holds a dangling
    // entry for the texture.
    engine::Object* raw = texture.get();
    texture.reset();
    EXPECT_FALSE(Has(ObjectCensus::FindAllObjects(), raw));
}

TEST(ObjectCensus, TypeNamesTextsAndSizes) {
    engine::Texture2D texture("grass", 16, 8);
    EXPECT_EQ(ObjectCensus::TypeName(texture), "engine.Texture2D");
    EXPECT_EQ(ObjectCensus::Text(texture), "grass (engine.Texture2D)");
    // The built-in estimate is a fixed 64, plus one per character of the name, plus four bytes per
    // pixel: 64 + 5 + 512 = 581.
    EXPECT_EQ(ObjectCensus::RuntimeMemorySize(texture), 64 + 5 + 16 * 8 * 4);
    // A value from the estimator replaces the built-in estimate, and nullopt falls back to it, as
    // the texture named "x" shows with 64 + 1 + 4 = 69.
    ObjectCensus::SetSizeEstimator([](const engine::Object& o) -> std::optional<std::int64_t> {
        if (o.name() == "grass") return 1024;
        return std::nullopt;
    });
    EXPECT_EQ(ObjectCensus::RuntimeMemorySize(texture), 1024);
    engine::Texture2D other("x", 1, 1);
    EXPECT_EQ(ObjectCensus::RuntimeMemorySize(other), 64 + 1 + 4);
    // The estimator is static state that would outlast this test, so an empty function removes it
    // again.
    ObjectCensus::SetSizeEstimator({});
    EXPECT_EQ(ObjectCensus::RuntimeMemorySize(texture), 64 + 5 + 16 * 8 * 4);
}

TEST(MemoryStats, FiguresAreMeasuredUntilSet) {
    using engine::MemoryFigure;
    using engine::MemoryStats;
    // (Under a sanitizer's allocator the measured figures may all read 0.)
    EXPECT_GE(MemoryStats::totalAllocatedMemory(), 0);
    EXPECT_GE(MemoryStats::totalReservedMemory(), MemoryStats::totalAllocatedMemory());
    EXPECT_EQ(MemoryStats::totalUnusedReservedMemory(),
              MemoryStats::totalReservedMemory() - MemoryStats::totalAllocatedMemory());
    MemoryStats::Set(MemoryFigure::ManagedHeap, 5 << 20);
    // A set figure is returned as it stands and need not match reserved minus allocated.
    MemoryStats::Set(MemoryFigure::TotalUnusedReserved, 7);
    EXPECT_EQ(MemoryStats::managedHeapSize(), 5 << 20);
    EXPECT_EQ(MemoryStats::totalUnusedReservedMemory(), 7);
    // Setting nullopt returns this one figure to measurement; the other override stays until
    // ClearAll.
    MemoryStats::Set(MemoryFigure::ManagedHeap, std::nullopt);
    EXPECT_NE(MemoryStats::managedHeapSize(), 5 << 20);
    MemoryStats::ClearAll();
    EXPECT_NE(MemoryStats::totalUnusedReservedMemory(), 7);
}

}  // namespace
