// The render traversals: walk the display tree from a first instance along its siblings and down
// through every sprite, handing each visible instance's render item to the host through the
// rendering context, and resolving clipping layers and script masks with a stencil-style protocol
// (every draw carries a mask operation and the number of masks in force, its level).
#pragma once

#include <cstdint>

#include "ui/player/KelUserFunctions.h"

class KelCIH;
class KelRenderingContext;

// The full traversal. With applyLevelMask, a root item at depth n is drawn only when bit n of
// levelMask is set (depths outside 0..31 never).
void KelDecoupleTreeTraversal(KelCIH* first, int tick, KelRenderingContext* ctx,
                              KelMaskRenderOperation op, int level, uint32_t levelMask,
                              bool applyLevelMask);
// Draws a clipping layer with op at level and gives the last item it consumed: the layer itself
// (a layer whose clip range holds no item consumes nothing after it).
KelCIH* KelDecoupleClippedTreeTraversal(KelCIH* layer, int tick, KelRenderingContext* ctx,
                                        KelMaskRenderOperation op, int level);
// Draws the items from first along its siblings, stopping after `last` (or at the end).
void KelDecoupleTreeTraversalClipper(KelCIH* first, int tick, KelRenderingContext* ctx,
                                     KelMaskRenderOperation op, int level, const KelCIH* last);
// Draws a script mask and its subtree; the second form does so for every following sibling too.
void KelDecoupleMaskedTreeTraversal(KelCIH* mask, int tick, KelRenderingContext* ctx,
                                    KelMaskRenderOperation op, int level);
void KelDecoupleMaskedTreeTraversal2(KelCIH* first, int tick, KelRenderingContext* ctx,
                                     KelMaskRenderOperation op, int level);

// The player's rendering context.
KelRenderingContext* KelGetRenderingContext();
// Draws the levels whose bits are set (-1: all) into the player's rendering context.
void KelRender(int levels);
// The same into a given context.
void KelRenderInto(KelRenderingContext* ctx, int levels);
