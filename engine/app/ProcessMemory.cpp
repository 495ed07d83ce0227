/*
 * Adds the allocator's in-use bytes to what a plugged-in script runtime reports, with the
 * runtime's two callbacks held in one process-wide slot.
 */
#include "engine/app/ProcessMemory.h"

#include <malloc.h>

namespace engine {

namespace {
ProcessMemory::ScriptHeap& Heap() {
    static ProcessMemory::ScriptHeap heap;
    return heap;
}
}  // namespace

std::int64_t ProcessMemory::HeapInUse() {
    struct mallinfo2 info = mallinfo2();
    // Small blocks from the arenas plus large blocks mapped on their own.
    return static_cast<std::int64_t>(info.uordblks) + static_cast<std::int64_t>(info.hblkhd);
}

void ProcessMemory::SetScriptHeap(ScriptHeap heap) {
    Heap() = std::move(heap);
}

void ProcessMemory::CollectScriptHeap(bool full) {
    // Calling an empty std::function throws, so a runtime that is absent, or plugs in only one
    // callback, is checked for here.
    if (Heap().collect) Heap().collect(full);
}

std::int64_t ProcessMemory::ScriptHeapBytes() {
    return Heap().bytes ? Heap().bytes() : 0;
}

std::int64_t ProcessMemory::TotalManaged(bool collectFirst) {
    // Must come before both readings, so that the total reflects what the collection released.
    if (collectFirst) CollectScriptHeap(true);
    return HeapInUse() + ScriptHeapBytes();
}

}  // namespace engine
