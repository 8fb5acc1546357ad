/*
 * Plays small movies written as text and checks what the renderer asks the host to draw: which
 * shapes, in what order, with which mask operation and under what transform and alpha. Host
 * callbacks put in gKelFuncs write into static recorders; the fixture's Show assembles and loads a
 * movie, and Render walks it with a fresh context and returns the recorded draws. Other tests
 * create render items or a tree manager directly to check sharing, cloning, mask links, string
 * ownership and the root list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelAllocateStringParameters.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelRenderItem.h"
#include "ui/player/KelRenderTree.h"
#include "ui/player/KelRenderingContext.h"
#include "ui/player/KelStageTestBits.h"
#include "ui/player/KelString.h"

namespace {

// One host draw: the shape (its character id), the mask operation and level, and the transform
// and colour the host held at that moment.
struct RenderDraw {
  int id;
  // In the expected lists op 1 puts a mask in place, 0 draws and -1 takes the mask away; level 1
  // means drawn inside one mask.
  int op;
  int level;
  float tx = 0.0f;
  float scale = 0.0f;
  unsigned alpha = 0;
  // Compares the first three fields, so an expected list can be written as {id, op, level}; a test
  // that cares about tx, scale or alpha has to check them itself.
  bool operator==(const RenderDraw& o) const {
    return id == o.id && op == o.op && level == o.level;
  }
};

std::ostream& operator<<(std::ostream& out, const RenderDraw& d) {
  return out << "{" << d.id << "," << d.op << "," << d.level << "}";
}

struct RenderRecorder {
  static inline std::vector<RenderDraw> s_draws;
  static inline KelMatrix s_matrix = {1, 0, 0, 1, 0, 0};
  static inline unsigned s_alpha = 255;
  static inline std::vector<void*> s_freedStrings;
  static inline std::vector<int> s_stringScrolls;
};

// The handle is the character id itself, so the draw callback can turn it back without a table and
// there is nothing to free.
void* RenderTestLoadUnit(void*, int id) { return reinterpret_cast<void*>(uintptr_t(id)); }
void RenderTestFreeUnit(void*) {}
void RenderTestMatrix(KelMatrix* m) { RenderRecorder::s_matrix = *m; }
void RenderTestColour(KelCXForm* cx) { RenderRecorder::s_alpha = cx->m_scale.GetValue(0); }
void RenderTestDraw(void* unit, KelMaskRenderOperation op, int level) {
  RenderRecorder::s_draws.push_back({int(reinterpret_cast<uintptr_t>(unit)), int(op), level,
                                     RenderRecorder::s_matrix.tx, RenderRecorder::s_matrix.a,
                                     RenderRecorder::s_alpha});
}
void RenderTestDeallocate(void* text, unsigned flags) {
  EXPECT_EQ(flags, 2u);
  RenderRecorder::s_freedStrings.push_back(text);
}
void RenderTestDrawString(void*, KelMaskRenderOperation, int, int scroll) {
  RenderRecorder::s_stringScrolls.push_back(scroll);
}

class KelRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RenderRecorder::s_draws.clear();
    RenderRecorder::s_freedStrings.clear();
    RenderRecorder::s_stringScrolls.clear();
    KelStageTestMovies::s_movies = &m_movies;
    gKelFuncs.loadAnimation = KelStageTestLoad;
    gKelFuncs.loadRenderingUnit = RenderTestLoadUnit;
    gKelFuncs.freeRenderingUnit = RenderTestFreeUnit;
    gKelFuncs.setVertexMatrix = RenderTestMatrix;
    gKelFuncs.setColourTransform = RenderTestColour;
    gKelFuncs.drawRenderingUnit = RenderTestDraw;
    gKelFuncs.deallocateString = RenderTestDeallocate;
    gKelFuncs.drawString = RenderTestDrawString;
  }
  // Drops the pointer before m_movies is destroyed with the fixture, so the static does not
  // outlive the map.
  void TearDown() override { KelStageTestMovies::s_movies = nullptr; }

  KelCIH* Show(const std::string& source) {
    m_movies["tuk_render"] = KelAssembleMovie(source);
    EXPECT_EQ(m_movies["tuk_render"].error, "");
    KelLoadAnimation("tuk_render", "_level0");
    KelUpdate(0, -1);
    KelCIH* level = KelLevelClip(0);
    EXPECT_NE(level, nullptr);
    return level;
  }
  // The mask of -1 has every bit set, so no level is left out. Both depths must be back at 0
  // afterwards, since a push without its pop would shift whatever is drawn later.
  std::vector<RenderDraw> Render() {
    RenderRecorder::s_draws.clear();
    KelRenderingContext ctx;
    KelRenderInto(&ctx, -1);
    EXPECT_EQ(ctx.VertexDepth(), 0);
    EXPECT_EQ(ctx.ColourDepth(), 0);
    return RenderRecorder::s_draws;
  }
  static KelCIH* At(KelCIH* clip, int depth) { return KelStageChild(clip, depth); }

  std::map<std::string, KelMovieOutput> m_movies;  // outlives the player below
  KelTestHost m_host{KelTestHost::kPlayer};
};

using Draws = std::vector<RenderDraw>;

// ---- the traversals ----

TEST_F(KelRenderTest, ClipLayerMasksItsRangeAndIsRemovedAfterIt) {
  Show(R"(
movie period:10
shape 1 bounds:0,0,4,4
shape 2 bounds:0,0,4,4
shape 3 bounds:0,0,4,4
shape 4 bounds:0,0,4,4
shape 5 bounds:0,0,4,4
shape 6 bounds:0,0,4,4
shape 7 bounds:0,0,4,4
timeline
  frame
    place depth:1 char:1 clipdepth:5
    place depth:2 char:2
    place depth:3 char:3
    place depth:4 char:4
    place depth:5 char:5
    place depth:6 char:6
    place depth:7 char:7
end
)");
  // Clip depth 5 on the item at depth 1 covers depths 2 to 5. Those four draw at level 1, then
  // shape 1 is sent again with op -1 before depth 6, so 6 and 7 are back at level 0.
  EXPECT_EQ(Render(), (Draws{{1, 1, 0},
                             {2, 0, 1},
                             {3, 0, 1},
                             {4, 0, 1},
                             {5, 0, 1},
                             {1, -1, 0},
                             {6, 0, 0},
                             {7, 0, 0}}));
}

TEST_F(KelRenderTest, ClipRangesOpenAtTheEndOrEmpty) {
  KelCIH* level = Show(R"(
movie period:10
shape 1 bounds:0,0,4,4
shape 2 bounds:0,0,4,4
shape 3 bounds:0,0,4,4
timeline
  frame
    place depth:1 char:1 clipdepth:9
    place depth:2 char:2
    place depth:3 char:3
end
)");
  // Still open after the last item: closed there.
  EXPECT_EQ(Render(), (Draws{{1, 1, 0}, {2, 0, 1}, {3, 0, 1}, {1, -1, 0}}));
  // A range that holds no item consumes only the layer; the items above it draw normally.
  At(level, 1)->GetCharacterInst()->SetClipDepth(1);
  // Clip depth 1 equals the layer's own depth, so nothing above it is in range: the mask goes on
  // and comes off at once.
  EXPECT_EQ(Render(), (Draws{{1, 1, 0}, {1, -1, 0}, {2, 0, 0}, {3, 0, 0}}));
  At(level, 1)->GetCharacterInst()->SetClipDepth(0);
  EXPECT_EQ(Render(), (Draws{{1, 1, 0}, {1, -1, 0}, {2, 0, 0}, {3, 0, 0}}));
}

TEST_F(KelRenderTest, ScriptMaskIsDrawnAroundTheMaskedClipOnly) {
  KelCIH* level = Show(R"(
movie period:10
shape 1 bounds:0,0,4,4
shape 2 bounds:0,0,4,4
sprite 3
  frame
    place depth:1 char:1
end
sprite 4
  frame
    place depth:1 char:2
end
timeline
  frame
    place depth:1 char:3 name:"masked" matrix:1,0,0,1,30,0
    place depth:2 char:4 name:"cover" matrix:1,0,0,1,7,0
end
)");
  KelCIH* masked = At(level, 1);
  KelCIH* cover = At(level, 2);
  // The mask sits above the masked clip, at depth 2, yet has to be drawn first. It must not appear
  // again at its own turn, hence three draws and no fourth.
  masked->SetMask(cover);
  ASSERT_EQ(masked->GetMask(), cover);
  ASSERT_TRUE(cover->IsMask());
  const Draws draws = Render();
  EXPECT_EQ(draws, (Draws{{2, 1, 0}, {1, 0, 1}, {2, -1, 0}}));
  ASSERT_EQ(draws.size(), 3u);
  // Had the mask been composed under the masked clip, tx would be 30 + 7 = 37.
  EXPECT_FLOAT_EQ(draws[0].tx, 7.0f);   // the mask in its own absolute placement
  EXPECT_FLOAT_EQ(draws[1].tx, 30.0f);  // the masked clip's shape under the clip's transform
}

// A new relation undoes the old ones on either side: a clip given another mask lets its old mask
// go, and a mask given to another clip leaves its first clip unmasked.
TEST_F(KelRenderTest, AMaskRelationLastsUntilEitherSideGetsAnother) {
  KelCIH* level = Show(R"(
movie period:10
shape 1 bounds:0,0,4,4
sprite 2
  frame
    place depth:1 char:1
end
timeline
  frame
    place depth:1 char:2 name:"tuk_a"
    place depth:2 char:2 name:"tuk_b"
    place depth:3 char:2 name:"tuk_c"
end
)");
  KelCIH* a = At(level, 1);
  KelCIH* b = At(level, 2);
  KelCIH* c = At(level, 3);
  a->SetMask(c);
  b->SetMask(c);  // c now masks b only
  EXPECT_FALSE(a->HasMask());
  EXPECT_EQ(a->GetMask(), nullptr);
  EXPECT_EQ(a->GetRenderItem()->GetMaskItem(), nullptr);
  EXPECT_EQ(b->GetMask(), c);
  EXPECT_TRUE(c->IsMask());
  b->SetMask(a);  // b's old mask stops being one
  EXPECT_FALSE(c->IsMask());
  EXPECT_TRUE(a->IsMask());
  EXPECT_EQ(b->GetMask(), a);
  // All three clips show shape 1, so order, op and level tell them apart: a is skipped at its own
  // turn and drawn as the mask around b, and c follows at level 0.
  const Draws draws = Render();
  EXPECT_EQ(draws, (Draws{{1, 1, 0}, {1, 0, 1}, {1, -1, 0}, {1, 0, 0}}))
      << "a masks b; c draws as an ordinary clip";
}

TEST_F(KelRenderTest, InvisibleItemsAndClearedLevelsAreSkipped) {
  KelCIH* level = Show(R"(
movie period:10
shape 1 bounds:0,0,4,4
shape 2 bounds:0,0,4,4
shape 3 bounds:0,0,4,4
sprite 4
  frame
    place depth:1 char:3
end
timeline
  frame
    place depth:1 char:1
    place depth:2 char:4
    place depth:3 char:2
end
)");
  // Hiding the sprite must also leave out its child, shape 3, and not disturb the sibling after
  // it.
  At(level, 2)->SetProceduralProperty(KelCIH::kPropertyVisible, 0.0f, true);  // the sprite
  EXPECT_EQ(Render(), (Draws{{1, 0, 0}, {2, 0, 0}}));
  RenderRecorder::s_draws.clear();
  KelRenderingContext ctx;
  KelRenderInto(&ctx, 0x2);  // level 0's bit clear
  EXPECT_TRUE(RenderRecorder::s_draws.empty());

  // Applied to a list directly: bit 3 clear skips depth 3; depth 40 is never drawn (its bit
  // modulo 32 is set).
  At(level, 1)->SetDepth(40);
  // The sprite at depth 2 is still hidden, so shape 2 at depth 3 is what the cleared bit has to
  // stop. For depth 40, 40 modulo 32 is 8 and bit 8 is set, so the item must be refused for the
  // depth itself.
  KelDecoupleTreeTraversal(At(level, 2), 0, &ctx, kKelMaskDraw, 0, ~(1u << 3), true);
  KelDecoupleTreeTraversal(At(level, 40), 0, &ctx, kKelMaskDraw, 0, ~(1u << 3), true);
  EXPECT_TRUE(RenderRecorder::s_draws.empty());
}

TEST_F(KelRenderTest, SubtreeDeeperThanTheStacksIsNotDrawn) {
  KelCIH* level = Show(R"(
movie period:10
shape 1 bounds:0,0,4,4
shape 2 bounds:0,0,4,4
timeline
  frame
    place depth:1 char:1
    place depth:2 char:2
end
)");
  KelRenderingContext ctx;
  // Sixteen pushes fill both stacks without going over. The item's own push is then the
  // seventeenth, which the context counts but does not store.
  for (int i = 0; i < KelRenderingContext::kStackDepth; ++i) {
    ctx.pushVertexMatrix();
    ctx.pushColourTransform();
  }
  RenderRecorder::s_draws.clear();
  KelCIH* shape = At(level, 1);
  shape->GetRenderItem()->Render(&ctx, kKelMaskDraw, 0, shape);  // pushes past the limit
  EXPECT_TRUE(RenderRecorder::s_draws.empty());
  EXPECT_EQ(ctx.VertexDepth(), KelRenderingContext::kStackDepth);
  // One free entry on each stack is enough for a shape: its push brings the depth from 15 to 16.
  ctx.popVertexMatrix();
  ctx.popColourTransform();
  shape->GetRenderItem()->Render(&ctx, kKelMaskDraw, 0, shape);  // room again
  EXPECT_EQ(RenderRecorder::s_draws, (Draws{{1, 0, 0}}));
}

// ---- the items ----

TEST_F(KelRenderTest, MorphCrossFadesByRatio) {
  KelCIH* level = Show(R"(
movie period:10
shape 1 bounds:0,0,4,4
shape 2 bounds:0,0,4,4
morph 3 start:1 end:2
timeline
  frame
    place depth:1 char:3 ratio:0.5
end
)");
  // Both ends of the morph are drawn, each with its share of the alpha: 255 x 0.5 is 127.5,
  // truncated to 127. At ratio 0 the end shape is still drawn, with alpha 0.
  Draws draws = Render();
  ASSERT_EQ(draws, (Draws{{1, 0, 0}, {2, 0, 0}}));
  EXPECT_EQ(draws[0].alpha, 127u);
  EXPECT_EQ(draws[1].alpha, 127u);
  At(level, 1)->GetRenderItem()->SetRatio(0.0f);
  draws = Render();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].alpha, 255u);
  EXPECT_EQ(draws[1].alpha, 0u);
}

// The font maps glyph 0 to shape 1 and glyph 1 to shape 2, and an advance is divided by 20. The
// first record draws at 10 and 12 and leaves the pen at 13, where the second, with the same x and
// y, goes on.
TEST_F(KelRenderTest, StaticTextRunsAndBadRecords) {
  Show(R"(
movie period:10
shape 1 bounds:0,0,4,4
shape 2 bounds:0,0,4,4
font 3 name:"Tuk" glyphs:1,2
statictext 4 bounds:0,0,100,20 matrix:1,0,0,1,0,0
  record font:3 x:10 y:5 height:2 glyphs:0/40,1/20 colour:1,1,1,1,0,0,0,0
  record font:3 x:10 y:5 height:2 glyphs:1/20 colour:1,1,1,1,0,0,0,0
  record font:3 x:50 y:5 height:3 glyphs:0/20 colour:1,1,1,1,0,0,0,0
  record font:1 x:60 y:5 height:2 glyphs:0/20 colour:1,1,1,1,0,0,0,0
  record font:77 x:60 y:5 height:2 glyphs:0/20 colour:1,1,1,1,0,0,0,0
  record font:3 x:70 y:5 height:2 glyphs:0/20,2/20 colour:1,1,1,1,0,0,0,0
  record font:3 x:80 y:5 height:2 glyphs:-1/20 colour:1,1,1,1,0,0,0,0
end
timeline
  frame
    place depth:1 char:4
end
)");
  const Draws draws = Render();
  // The last four records add nothing: font 1 is a shape, 77 does not exist, and glyph indexes 2
  // and -1 are outside the font's two glyphs. The valid glyph 0 beside index 2 is not drawn
  // either, so one bad index drops the whole record.
  ASSERT_EQ(draws, (Draws{{1, 0, 0}, {2, 0, 0}, {2, 0, 0}, {1, 0, 0}}));
  EXPECT_FLOAT_EQ(draws[0].tx, 10.0f);
  EXPECT_FLOAT_EQ(draws[1].tx, 12.0f);  // + 40 / 20
  EXPECT_FLOAT_EQ(draws[2].tx, 13.0f);  // the same start point continues the run
  EXPECT_FLOAT_EQ(draws[3].tx, 50.0f);  // a new start point begins again
  EXPECT_FLOAT_EQ(draws[3].scale, 3.0f);
}

TEST_F(KelRenderTest, ItemsKeepTheSharedIdentitiesUntilWritten) {
  const long before = KelRenderItem::sItemsAllocated;
  KelRenderItem* level = KelRenderItem::Manager_CreateItem(nullptr, 3);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetCharacterType(), 15);
  EXPECT_EQ(level->GetCreationTick(), 3);
  EXPECT_EQ(level->GetDepth(), -1);
  EXPECT_EQ(level->GetClipDepth(), -1);
  EXPECT_EQ(KelRenderItem::sItemsAllocated, before + 1);
  KelRenderingContext ctx;
  // Pushing must leave the item pointing at the shared identities, which the context recognises by
  // address and does not multiply.
  level->PushRenderData(&ctx, kKelMaskDraw, 0);
  EXPECT_EQ(level->GetPositionMatrixConst(), &gIdentityMatrix);
  EXPECT_EQ(level->GetColorMatrixConst(), &gIdentityCXForm);
  EXPECT_FALSE(level->HasOwnMatrices());
  // Asking for a writable matrix first gives the item one of its own; writing through the shared
  // identity would move whatever else still uses it.
  level->GetPositionMatrixWritable()->tx = 4.0f;
  EXPECT_NE(level->GetPositionMatrixConst(), &gIdentityMatrix);
  EXPECT_EQ(level->GetColorMatrixConst(), &gIdentityCXForm);
  KelRenderItem::ReleaseReference(level);
  KelRenderItem::ReleaseReference(nullptr);
  EXPECT_EQ(KelRenderItem::sItemsAllocated, before);

  KelCharacter font;
  font.type = kKelCharFont;
  EXPECT_EQ(KelRenderItem::Manager_CreateItem(&font, 0), nullptr);
}

TEST_F(KelRenderTest, ClonesCopyTheFullStateOnlyWhenAsked) {
  KelCharacter shape;
  shape.type = kKelCharShape;
  KelRenderItem* source = KelRenderItem::Manager_CreateItem(&shape, 1);
  source->SetDepth(9);
  source->SetClipDepth(12);
  source->GetPositionMatrixWritable()->tx = 5.0f;
  source->SetIsHiddenByTree(true);
  source->SetIsVisible(false);  // hidden by an ancestor: bit 24 stays clear
  EXPECT_EQ(source->GetFlags() & KelRenderItem::kHiddenBySelf, 0u);
  const KelMatrix at = {1, 0, 0, 1, 2, 3};
  source->SetIsMask(true, &at);
  // A plain clone takes the matrix values, in storage of its own, and starts with default depth,
  // clip depth, visibility and mask state. The full clone takes those over too, including the mask
  // matrix.
  KelRenderItem* plain = source->Clone(2, false);
  KelRenderItem* full = source->Clone(2, true);
  EXPECT_EQ(plain->GetDepth(), -1);
  EXPECT_EQ(plain->GetClipDepth(), -1);
  EXPECT_TRUE(plain->GetIsVisible());
  EXPECT_FALSE(plain->GetIsMask());
  EXPECT_FLOAT_EQ(plain->GetPositionMatrixConst()->tx, 5.0f);
  EXPECT_NE(plain->GetPositionMatrixConst(), source->GetPositionMatrixConst());
  EXPECT_EQ(full->GetDepth(), 9);
  EXPECT_EQ(full->GetClipDepth(), 12);
  EXPECT_FALSE(full->GetIsVisible());
  EXPECT_TRUE(full->GetIsMask());
  EXPECT_FLOAT_EQ(full->GetMaskPositionMatrixConst()->ty, 3.0f);
  EXPECT_NE(full->GetFlags() & KelRenderItem::kHiddenByTreeCopied, 0u);
  EXPECT_TRUE(full->GetIsHiddenByTree());
  full->SetIsHiddenByTree(false);
  EXPECT_FALSE(full->GetIsHiddenByTree());
  for (KelRenderItem* item : {source, plain, full}) KelRenderItem::ReleaseReference(item);
}

TEST_F(KelRenderTest, MaskLinksAndDeletionMarksLeaveTheMaskDrawable) {
  KelCharacter shape;
  shape.type = kKelCharShape;
  KelRenderItem* masked = KelRenderItem::Manager_CreateItem(&shape, 0);
  KelRenderItem* mask = KelRenderItem::Manager_CreateItem(&shape, 0);
  masked->SetIsVisible(false);
  // Linking passes the masked item's hidden state on to its mask, and unlinking has to undo that
  // or the former mask would stay hidden.
  masked->SetHasMask(true, mask);
  EXPECT_TRUE(mask->GetIsHiddenByTree());  // the masked item is hidden
  EXPECT_EQ(masked->GetMaskItem(), mask);
  masked->SetHasMask(false, nullptr);
  EXPECT_FALSE(masked->GetHasMask());
  EXPECT_TRUE(mask->GetIsVisible());
  masked->SetHasMask(true, mask);
  // Marking an item for deletion drops its mask link as well, so the mask can be drawn on its own
  // even before the marked item is released.
  masked->Manager_SetDeletionMark(true);
  EXPECT_EQ(masked->GetMaskItem(), nullptr);
  EXPECT_TRUE(masked->GetDeletionMark());
  EXPECT_TRUE(mask->GetIsVisible());
  KelRenderItem::ReleaseReference(masked);
  KelRenderItem::ReleaseReference(mask);
}

TEST_F(KelRenderTest, TextFieldDrawsItsHostStringAndFreesReplacedOnes) {
  KelCharacter field;
  field.type = kKelCharDynamicText;
  auto* item = static_cast<KelRenderItemDynamicText*>(KelRenderItem::Manager_CreateItem(&field, 0));
  EXPECT_EQ(item->m_scroll, 1);
  EXPECT_EQ(item->m_stateFlags, 4u);
  EXPECT_EQ((item->m_borderWord >> 2) & 0xF, 3u);  // box alignment
  KelRenderingContext ctx;
  item->Render(&ctx, kKelMaskDraw, 0, nullptr);
  EXPECT_TRUE(RenderRecorder::s_stringScrolls.empty());  // no string: not drawn
  int first = 0, second = 0;
  item->SetZID(&first);
  // The flag marks the string as current, so Render draws the handle set by hand and needs no
  // layout. The ints serve only as distinct addresses.
  item->m_stateFlags |= KelRenderItemDynamicText::kStringUpToDate;
  item->Render(&ctx, kKelMaskDraw, 0, nullptr);
  EXPECT_EQ(RenderRecorder::s_stringScrolls, std::vector<int>{1});
  // Replacing frees the previous handle: second pushes out first, the empty marker pushes out
  // second, and null pushes out the marker.
  item->SetZID(&second);
  item->SetZID(gKelEmptyAssetString);
  item->SetZID(nullptr);  // the empty marker is not the host's to free
  EXPECT_EQ(RenderRecorder::s_freedStrings, (std::vector<void*>{&first, &second}));
  item->SetZID(&first);
  KelRenderItem::ReleaseReference(item);
  EXPECT_EQ(RenderRecorder::s_freedStrings.size(), 3u);
}

// The layout requests the host received, with the text and bounds of each.
struct LayoutRecorder {
  static inline std::vector<std::string> s_texts;
  static inline KelAllocateStringParameters s_last;
  static inline int s_handles[4];
};
void* RenderTestAllocateString(KelAllocateStringParameters* p) {
  // The request is copied before right is changed below, so s_last shows what the field asked for
  // and not the host's answer.
  LayoutRecorder::s_last = *p;
  LayoutRecorder::s_texts.push_back(p->text);
  p->right = p->left + 50.0f;  // the host may change the bounds
  // The size is already 1 at the first request, so handles run 1, 2, 3, 0. Neighbouring requests
  // get different addresses, which lets the test tell an old string from a new one.
  return &LayoutRecorder::s_handles[LayoutRecorder::s_texts.size() % 4];
}

TEST_F(KelRenderTest, TextFieldsLayOutThroughTheHostUntilTheirTextChanges) {
  gKelFuncs.allocateString = RenderTestAllocateString;
  LayoutRecorder::s_texts.clear();
  KelCIH* level = Show(R"(
movie period:10
text 1 bounds:10,20,210,60 align:2 colour:0xFF102030 size:18 var:"banner" text:"Tuks play"
text 2 bounds:0,0,100,20 var:"quiet" text:""
timeline
  frame
    place depth:1 char:1
    place depth:2 char:2
end
)");
  Render();
  ASSERT_EQ(LayoutRecorder::s_texts, std::vector<std::string>{"Tuks play"})
      << "an empty text asks nothing";
  // This refers to the static record, so the checks must come before the next layout overwrites
  // it.
  const KelAllocateStringParameters& p = LayoutRecorder::s_last;
  EXPECT_EQ(p.left, 10.0f);
  EXPECT_EQ(p.top, 20.0f);
  EXPECT_EQ(p.bottom, 60.0f);
  EXPECT_EQ(p.alignment, 2);
  EXPECT_EQ(p.textColour, 0xFF102030u);
  EXPECT_EQ(p.fontSize, 18.0f);
  EXPECT_EQ(p.previous, nullptr);
  auto* field = static_cast<KelRenderItemDynamicText*>(At(level, 1)->GetRenderItem());
  // 10 + 50 is 60, which replaces the authored right edge of 210.
  EXPECT_EQ(field->m_bounds[2], 60.0f) << "the bounds the host gave back";
  EXPECT_EQ(RenderRecorder::s_stringScrolls, std::vector<int>{1});
  auto* quiet = static_cast<KelRenderItemDynamicText*>(At(level, 2)->GetRenderItem());
  EXPECT_EQ(quiet->GetZID(), gKelEmptyAssetString);

  Render();
  EXPECT_EQ(LayoutRecorder::s_texts.size(), 1u) << "up to date: no new layout";
  void* old = field->GetZID();
  const QvStringC name("banner");
  // Changing the variable does not clear kStringUpToDate, so the next Render keeps the old string
  // until the flag is cleared by hand below.
  gKelActionInterpreter.setVariable(level, level, &name, KelString::Create("Tuks rest"), true);
  Render();
  EXPECT_EQ(LayoutRecorder::s_texts.size(), 1u) << "the binding is read when a layout is due";
  field->m_stateFlags &= ~KelRenderItemDynamicText::kStringUpToDate;  // as a member write does
  Render();
  EXPECT_EQ(LayoutRecorder::s_texts.back(), "Tuks rest");
  EXPECT_EQ(RenderRecorder::s_freedStrings, std::vector<void*>{old})
      << "the old object is released";
  EXPECT_NE(field->GetZID(), old);
}

TEST_F(KelRenderTest, RootListGrowsByNewRootItemsOnly) {
  KelCIH* level = Show(R"(
movie period:10
shape 1 bounds:0,0,4,4
timeline
  frame
    place depth:1 char:1
end
)");
  KelBCRenderTreeManager manager;
  // The level is added once although it is set twice, its child adds a second node and null adds
  // none, which gives the count of 2.
  manager.Update_SetRootItem(level, 0);
  manager.Update_SetRootItem(level, 0);
  manager.Update_SetRootItem(At(level, 1), 0);
  manager.Update_SetRootItem(nullptr, 0);
  int nodes = 0;
  for (auto* node = manager.GetRootList(); node; node = node->next) ++nodes;
  EXPECT_EQ(nodes, 2);
  // Removal marks the item and leaves it reachable through its clip; inserting it again takes the
  // mark back.
  manager.Update_ItemRemoved(At(level, 1)->GetRenderItem(), 0);
  EXPECT_TRUE(At(level, 1)->GetRenderItem()->GetDeletionMark());
  manager.Update_ItemInserted(At(level, 1), 0);
  EXPECT_FALSE(At(level, 1)->GetRenderItem()->GetDeletionMark());
  manager.Render_Shutdown();
  EXPECT_EQ(manager.GetRootList(), nullptr);
}

}  // namespace
