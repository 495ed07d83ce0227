#pragma once
// Finding and rebuilding layouts.
//
// MarkLayoutForRebuild(rect) queues the layout that `rect` takes part in
// for the next canvas update: the outermost rect of the chain of layout
// groups above it (or `rect` itself when it has a layout controller and its
// parent has no group). A rect outside any layout queues nothing.
//
// Rebuild(root), for each axis in turn (horizontal, then vertical): every
// layout element in the tree reports its sizes, children before parents,
// descending only through objects that carry a layout group; then the
// controllers apply them, parents before children (self controllers first
// on each object). Inactive objects and disabled components take no part.
//
// Nothing but controllers runs between an axis's two passes, so the sizes a
// group reads of its children in the first still hold in the second: a
// group keeps them for the rebuild it read them in (see CurrentPass).

namespace engine {

class RectTransform;

class LayoutRebuilder {
public:
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Rebuilds the layout of `rect` (and what it contains) now, whatever is
    // queued; for code that needs positions at once.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // One root's rebuild (the canvas update calls this for queued roots).
    static void Rebuild(RectTransform* root);
    // The rebuild running now (a new number for every rebuild, nested ones
    // included), or 0 outside one.
    static unsigned long long CurrentPass();
};

}  // namespace engine
