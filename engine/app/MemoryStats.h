#pragma once
// The engine's memory figures, as developer overlays and the object census
// show them. Each figure is measured from the process (and the script heap
// through ProcessMemory) unless it has been set, which tests and tools do to
// get figures they can predict. Main thread only for setting.
//
// What the measured figures mean here: the host has no collector of its own,
// so "managed" memory is the C++ heap in use plus the script heap
// (ProcessMemory::TotalManaged); the managed heap is the allocator's
// reserve plus the script heap; reserved is what the allocator holds from
// the system, allocated what it has handed out, unused reserved the rest.

#include <cstdint>
#include <optional>

namespace engine {

enum class MemoryFigure {
    ManagedUsed,          // Managed memory in use.
    ManagedHeap,          // Size of the managed heap.
    UsedHeap,             // The engine's used heap.
    TotalReserved,        // Memory reserved from the system.
    TotalAllocated,       // Memory handed out.
    TotalUnusedReserved,  // Reserved but not handed out.
};

class MemoryStats {
public:
    // Bytes: the set value, or the measured one.
    static std::int64_t Get(MemoryFigure figure);
    // A fixed value for the figure; none goes back to measuring.
    static void Set(MemoryFigure figure, std::optional<std::int64_t> bytes);
    static void ClearAll();

    static std::int64_t managedUsedSize() { return Get(MemoryFigure::ManagedUsed); }
    static std::int64_t managedHeapSize() { return Get(MemoryFigure::ManagedHeap); }
    static std::int64_t usedHeapSize() { return Get(MemoryFigure::UsedHeap); }
    static std::int64_t totalReservedMemory() { return Get(MemoryFigure::TotalReserved); }
    static std::int64_t totalAllocatedMemory() { return Get(MemoryFigure::TotalAllocated); }
    static std::int64_t totalUnusedReservedMemory() { return Get(MemoryFigure::TotalUnusedReserved); }
};

}  // namespace engine
