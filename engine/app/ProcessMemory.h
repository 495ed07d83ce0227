#pragma once
// Memory figures of the running process, and the hook through which the
// script runtime offers collection of its own heap. The host has no garbage
// collector of its own: "collecting" means collecting the script heap, and
// the managed total is the process heap in use plus the script heap.

#include <cstdint>
#include <functional>

namespace engine {

class ProcessMemory {
public:
    // Bytes of the C++ heap currently handed out by the allocator.
    static std::int64_t HeapInUse();

    // What the script runtime plugs in: a collection (full, or one
    // incremental step) and its heap size in bytes.
    struct ScriptHeap {
        std::function<void(bool full)> collect;  // Runs a collection.
        std::function<std::int64_t()> bytes;     // Bytes in use.
    };
    static void SetScriptHeap(ScriptHeap heap);
    static void ClearScriptHeap() { SetScriptHeap({}); }

    // A full collection, or a single step, of the script heap (nothing
    // without a script runtime).
    static void CollectScriptHeap(bool full);
    // Script heap bytes; 0 without a script runtime.
    static std::int64_t ScriptHeapBytes();
    // HeapInUse() + ScriptHeapBytes(), optionally after a full collection.
    static std::int64_t TotalManaged(bool collectFirst);
};

}  // namespace engine
