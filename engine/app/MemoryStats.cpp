/*
 * Looks in a table of overrides first and, when the slot is empty, measures the figure from the
 * allocator's counters and ProcessMemory. The enum value is the index into that table. No measured
 * value is kept, so two reads in a row may differ.
 */
#include "engine/app/MemoryStats.h"

#include <malloc.h>

#include <algorithm>
#include <array>

#include "engine/app/ProcessMemory.h"

namespace engine {

namespace {

// Must match the number of MemoryFigure enumerators, since their values index the table; a new
// figure needs a larger count.
constexpr std::size_t kFigures = 6;

std::array<std::optional<std::int64_t>, kFigures>& Overrides() {
    static std::array<std::optional<std::int64_t>, kFigures> values;
    return values;
}

struct Allocator {
    std::int64_t reserved;   // Arena bytes plus separately mapped blocks.
    std::int64_t allocated;  // Bytes handed out.
};

Allocator Measure() {
    // mallinfo2 leaves mapped blocks out of both arena and uordblks, so they are added to each:
    // arena 10, in use 6 and mapped 4 give 14 reserved and 10 allocated.
    struct mallinfo2 info = mallinfo2();
    const auto mapped = static_cast<std::int64_t>(info.hblkhd);
    return {static_cast<std::int64_t>(info.arena) + mapped,
            static_cast<std::int64_t>(info.uordblks) + mapped};
}

std::int64_t Measured(MemoryFigure figure) {
    switch (figure) {
        case MemoryFigure::ManagedUsed:
            return ProcessMemory::TotalManaged(false);
        case MemoryFigure::ManagedHeap:
            return std::max(Measure().reserved, ProcessMemory::HeapInUse()) +
                   ProcessMemory::ScriptHeapBytes();
        case MemoryFigure::UsedHeap:
            return ProcessMemory::HeapInUse();
        case MemoryFigure::TotalReserved:
            return Measure().reserved;
        case MemoryFigure::TotalAllocated:
            return Measure().allocated;
        case MemoryFigure::TotalUnusedReserved: {
            const Allocator a = Measure();
            return std::max<std::int64_t>(0, a.reserved - a.allocated);
        }
    }
    return 0;
}

}  // namespace

std::int64_t MemoryStats::Get(MemoryFigure figure) {
    // The test is on the optional, not on its value, so a figure set to 0 reads as 0 and is not
    // measured.
    const auto& set = Overrides()[static_cast<std::size_t>(figure)];
    return set ? *set : Measured(figure);
}

void MemoryStats::Set(MemoryFigure figure, std::optional<std::int64_t> bytes) {
    Overrides()[static_cast<std::size_t>(figure)] = bytes;
}

void MemoryStats::ClearAll() {
    Overrides().fill(std::nullopt);
}

}  // namespace engine
