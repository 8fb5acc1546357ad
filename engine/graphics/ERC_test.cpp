// The render context's recording: the block rules of display lists, the shrink of small lists, the
// queued model matrices, the layouts of the commands the renderer reads, Send, and the display-list
// pool. Lists are read back through the test decoder, as the console renderer walks them.
#include "engine/graphics/ERC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/memory/ProtectedAllocPool.h"
#include "base/memory/QvHeap.h"
#include "engine/core/ELights.h"
#include "engine/graphics/EDL.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/GraphicsTestSupport.h"
#include "engine/ngc/ENgcEngine.h"

namespace {

using gfxtest::DecodeList;
using gfxtest::Opcodes;

constexpr int kNoOp = int(EDLOp::NoOp);
constexpr int kEnd = int(EDLOp::End);

class ERCTest : public ::testing::Test {
 protected:
  gfxtest::TestGraphics m_gfx;
  gfxtest::ScopedDevice m_device{m_gfx};
  gfxtest::ReadBackScheduler m_scheduler;

  // Records `noops` one-entry commands into a new display-list context.
  ERC* OpenWithNoops(int noops) {
    ERC* rc = m_gfx.Open(kRCDisplayList);
    for (int i = 0; i < noops; ++i) rc->Noop();
    return rc;
  }
};

EGEVert MakeRCTestVertex(float x) {
  EGEVert v;
  v.m_position.Set(x, 2.0f, 3.0f, 1.0f);
  v.m_colour[0] = 200;
  return v;
}

TEST_F(ERCTest, A512thOneEntryCommandFollowsAGotoInTheBlocksLastEntry) {
  ERC* rc = OpenWithNoops(511);
  EDLEntry* first = rc->GetList()->GetStart();
  EXPECT_EQ(rc->GetEntriesLeft(), 1);
  EXPECT_EQ(rc->GetBlockCount(), 1);
  rc->Noop();
  EXPECT_EQ(rc->GetBlockCount(), 2);
  ASSERT_EQ(first[511].GetOp(), EDLOp::Goto);
  const EDLEntry* next = EDLEntry::GetPtr<const EDLEntry>(&first[511], 1);
  EXPECT_EQ(next[0].GetOp(), EDLOp::NoOp);
  EXPECT_EQ(rc->GetEntriesLeft(), 511);
  EDL* list = m_gfx.Close(rc);
  ASSERT_NE(list, nullptr);
  std::vector<int> expected(512, kNoOp);
  expected.push_back(kEnd);
  EXPECT_EQ(Opcodes(DecodeList(list)), expected);
  // Two blocks: the list keeps its full first block.
  EXPECT_EQ(list->GetStart(), first);
  m_gfx.Destroy(list);
}

TEST_F(ERCTest, ACommandThatCannotLeaveTheLastEntryFreeStartsANewBlock) {
  struct Case {
    int fillers;    // one-entry commands before
    bool newBlock;  // the four-entry command starts a new block
  };
  // With n entries left a command of n entries moves on; with n + 1 it stays.
  const Case cases[] = {{507, false}, {508, true}, {509, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fillers);
    ERC* rc = OpenWithNoops(c.fillers);
    EDLEntry* first = rc->GetList()->GetStart();
    rc->CopyScreenToTexture(nullptr, EVec4(1.0f, 2.0f, 3.0f, 4.0f), EVec2(5.0f, 6.0f));
    if (c.newBlock) {
      ASSERT_EQ(first[c.fillers].GetOp(), EDLOp::Goto);
      const EDLEntry* next = EDLEntry::GetPtr<const EDLEntry>(&first[c.fillers], 1);
      EXPECT_EQ(next->GetOp(), EDLOp::CopyScreenToTexture);
      EXPECT_EQ(rc->GetEntriesLeft(), 512 - 4);
    } else {
      EXPECT_EQ(first[c.fillers].GetOp(), EDLOp::CopyScreenToTexture);
      EXPECT_EQ(rc->GetEntriesLeft(), 1);
    }
    EDL* list = m_gfx.Close(rc);
    const auto commands = DecodeList(list);
    ASSERT_EQ(commands.size(), size_t(c.fillers + 2));
    EXPECT_EQ(commands[size_t(c.fillers)].op, EDLOp::CopyScreenToTexture);
    EXPECT_EQ(commands.back().op, EDLOp::End);
    m_gfx.Destroy(list);
  }
}

TEST_F(ERCTest, AOneBlockDisplayListShrinksToItsUsedEntries) {
  ERC* rc = OpenWithNoops(40);
  EDL* list = rc->GetList();
  EDLEntry* block = list->GetStart();
  EXPECT_EQ(m_gfx.Close(rc), list);
  // 40 entries and End, copied into a block of their own that replaced the full one.
  EXPECT_NE(list->GetStart(), block);
  EXPECT_EQ(list->m_commands.GetCount(), 1);
  EXPECT_EQ(EAllocGroup::GetData(list->m_commands.Head()), list->GetStart());
  std::vector<int> expected(40, kNoOp);
  expected.push_back(kEnd);
  EXPECT_EQ(Opcodes(DecodeList(list)), expected);
  EXPECT_TRUE(list->IsTerminated());
  EXPECT_EQ(list->GetMatrixSlotsNeeded(), 0);
  m_gfx.Destroy(list);

  // An immediate context's list is executed as recorded, in its full block.
  m_scheduler.m_inspect = [](EDL* executed) {
    EXPECT_EQ(executed->m_commands.GetCount(), 1);
    EXPECT_EQ(EAllocGroup::GetData(executed->m_commands.Head()), executed->GetStart());
  };
  ERC* immediate = m_gfx.Open(kRCImmediate);
  immediate->Noop();
  EXPECT_EQ(m_gfx.Close(immediate), nullptr);
  EXPECT_EQ(m_scheduler.m_lists, (std::vector<std::vector<int>>{{kNoOp, kEnd}}));
}

TEST_F(ERCTest, QueuedMatricesAreWrittenBeforeTheNextGeometry) {
  EMat4 a, b;
  a.Id();
  b.Translate(1.0f, 2.0f, 3.0f);
  const EGEVert strip[3] = {MakeRCTestVertex(0.0f), MakeRCTestVertex(1.0f), MakeRCTestVertex(2.0f)};
  ERC* rc = m_gfx.Open(kRCDisplayList);
  rc->ModelMatrix(&a);
  rc->ModelMatrix(&b);
  EXPECT_EQ(rc->GetDepth(), 1);
  rc->TriStrip(strip, 3);
  EXPECT_EQ(rc->GetDepth(), 0);
  EXPECT_FALSE(rc->IsOpen());
  EDL* list = m_gfx.Close(rc);
  const auto commands = DecodeList(list);
  ASSERT_EQ(Opcodes(commands), (std::vector<int>{12, 34, 40, 0, kEnd}));
  // 12: the count and a copy of the last queued list.
  EXPECT_EQ(commands[0].entry->m_arg, 1);
  const auto* matrices = EDLEntry::GetPtr<const EMat4>(commands[0].entry, 1);
  ASSERT_NE(matrices, &b);
  EXPECT_EQ(std::memcmp(matrices, &b, sizeof(EMat4)), 0);
  // 34: slot 0 uses matrix 0, the other slots none.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(commands[1].entry->GetDataByte(i), i == 0 ? 0 : 255);
  // 0: the count and a copy of the vertices.
  EXPECT_EQ(commands[3].entry->GetCount(), 3);
  const auto* vertices = EDLEntry::GetPtr<const EGEVert>(commands[3].entry, 1);
  EXPECT_FLOAT_EQ(vertices[2].m_position.x, 2.0f);
  EXPECT_EQ(vertices[2].m_colour[0], 200);
  EXPECT_EQ(list->GetVertexCount(), 3);
  EXPECT_EQ(list->GetMatrixSlotsNeeded(), 1);
  m_gfx.Destroy(list);
}

TEST_F(ERCTest, MatrixIndicesAndTheReplayOfListsThatNeedThem) {
  EMat4 m[6];
  for (EMat4& matrix : m) matrix.Id();
  ERC* rc = m_gfx.Open(kRCDisplayList);
  rc->ModelMatrixIndex(0, 250);  // beyond the matrix indices: queued, not counted
  EXPECT_EQ(rc->GetQueuedIndex(0), 250);
  EXPECT_EQ(rc->GetHighestMatrixIndex(), -1);
  rc->ModelMatrices(m, 6);
  EXPECT_EQ(rc->GetHighestMatrixIndex(), 5);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rc->GetQueuedIndex(i), i);
  m_gfx.Destroy(m_gfx.Close(rc));

  // A list recorded with matrix index 2 needs three slots.
  ERC* inner = m_gfx.Open(kRCDisplayList);
  inner->ModelMatrixIndex(1, 2);
  inner->Noop();
  EDL* indexed = m_gfx.Close(inner);
  EXPECT_EQ(indexed->GetMatrixSlotsNeeded(), 3);

  for (int queued : {2, 3}) {
    SCOPED_TRACE(queued);
    ERC* outer = m_gfx.Open(kRCDisplayList);
    outer->ModelMatrices(m, queued);
    outer->Noop();
    outer->DisplayList(indexed);
    EDL* list = m_gfx.Close(outer);
    const auto ops = Opcodes(DecodeList(list));
    const bool replayed = std::find(ops.begin(), ops.end(), int(EDLOp::DisplayList)) != ops.end();
    EXPECT_EQ(replayed, queued == 3);
    m_gfx.Destroy(list);
  }
  // Null is ignored.
  ERC* outer = m_gfx.Open(kRCDisplayList);
  outer->DisplayList(nullptr);
  EXPECT_FALSE(outer->IsDirty());
  m_gfx.Destroy(m_gfx.Close(outer));
  m_gfx.Destroy(indexed);
}

TEST_F(ERCTest, EmptyGeometryRecordsNothing) {
  ERC* rc = m_gfx.Open(kRCDisplayList);
  EGEVert v = MakeRCTestVertex(0.0f);
  const float positions[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  rc->TriStrip(&v, 0);
  rc->LineList(&v, 0);
  rc->TriStrip(0, positions, nullptr, nullptr, nullptr, nullptr, nullptr, false);
  rc->ParticleList(0, nullptr);
  rc->LineStreakList(0, EVec4(1.0f), EVec4(1.0f), nullptr);
  rc->RectList(0, nullptr, EVec4(1.0f), 1.0f);
  EXPECT_FALSE(rc->IsDirty());
  EXPECT_EQ(rc->GetEntriesLeft(), 512);
  EDL* list = m_gfx.Close(rc);
  EXPECT_EQ(Opcodes(DecodeList(list)), std::vector<int>{kEnd});
  m_gfx.Destroy(list);
}

int g_rcTestCallbackCalls = 0;
void RCTestCallback(unsigned int, unsigned short, unsigned char) { ++g_rcTestCallbackCalls; }

TEST_F(ERCTest, CommandLayoutsAsTheRendererReadsThem) {
  ELights lights;
  lights.numDirLights = 2;
  lights.numPointLights = 3;
  lights.ambient.colour.Set(0.25f, 0.5f, 0.75f);
  EGELineStreak streaks[2];
  for (int i = 0; i < 8; ++i) streaks[1].m_values[i] = float(i);
  EMat4 texMatrix;
  texMatrix.Scale(2.0f, 3.0f, 4.0f);

  ERC* rc = m_gfx.Open(kRCDisplayList);
  rc->ZTest(true, 3, 1, 9);
  rc->AlphaTest(true, 5, 0.5f, 7);
  rc->SetBlendMode(1, 2, 3, 1, 1.0f, 6);
  rc->TextureMatrix(&texMatrix, ETCTransformSource(4), true, false, 1);
  rc->DisableGeometryModes(0x20);
  rc->Lights(&lights);
  rc->Lights(nullptr);
  rc->Scissor(nullptr);
  rc->Rect(EVec2(1.0f, 2.0f), EVec2(3.0f, 4.0f), EVec2(0.0f, 0.5f), EVec2(1.0f, 0.25f),
           EVec4(0.1f, 0.2f, 0.3f, 0.4f), 0.75f);
  rc->CopyScreenToTexture(nullptr, EVec4(10.9f, 20.0f, 30.0f, 40.0f), EVec2(64.0f, 32.0f));
  rc->Callback(RCTestCallback, 77, 300, 5);
  rc->LineStreakList(2, EVec4(1.0f, 0.0f, 0.0f, 1.0f), EVec4(0.0f, 0.0f, 1.0f, 0.5f), streaks);
  EDL* list = m_gfx.Close(rc);
  const auto c = DecodeList(list);
  ASSERT_EQ(Opcodes(c),
            (std::vector<int>{43, 44, 52, 16, 19, 24, 24, 11, 33, 64, 30, 31, 62, kEnd}));

  EXPECT_EQ(c[0].entry->m_arg, 1);  // ZTest: enable, compare, no-write, x
  EXPECT_EQ(c[0].entry->m_byte2, 3);
  EXPECT_EQ(c[0].entry->m_byte3, 1);
  EXPECT_EQ(EDLEntry::GetInt(c[0].entry, 1), 9);
  EXPECT_EQ(c[1].entry->m_byte2, 5);  // AlphaTest: reference 0.5 x 255 truncated
  EXPECT_EQ(c[1].entry->m_byte3, 127);
  EXPECT_EQ(c[2].entry->GetCount(), 6);  // SetBlendMode: e, then the packed selectors and alpha
  EXPECT_EQ(c[2].entry->m_data, uintptr_t(1 + 2 * 4 + 3 * 16 + 1 * 64 + 256 * 255));
  EXPECT_EQ(c[3].entry->m_arg, 4);  // TextureMatrix: source; stage 1 and the first flag
  EXPECT_EQ(c[3].entry->m_byte2, 2 | 4);
  EXPECT_FLOAT_EQ(EDLEntry::GetPtr<const EMat4>(c[3].entry, 1)->m(1, 1), 3.0f);
  EXPECT_EQ(uint32_t(c[4].entry->m_data), ~0x20u);  // the complement of the bits
  EXPECT_EQ(c[5].entry->m_arg, 2);                  // Lights: the counts and a copy of the set
  EXPECT_EQ(c[5].entry->m_byte2, 3);
  EXPECT_FLOAT_EQ(EDLEntry::GetPtr<const ELights>(c[5].entry, 1)->ambient.colour.z, 0.75f);
  EXPECT_EQ(c[6].entry->m_arg, 0);  // no set
  EXPECT_EQ(EDLEntry::GetPtr<const ELights>(c[6].entry, 1), nullptr);
  EXPECT_EQ(EDLEntry::GetPtr<const void>(c[7].entry, 1), nullptr);  // null scissor
  const float rect[13] = {1.0f,  2.0f, 3.0f, 4.0f, 0.0f, 0.5f, 1.0f,
                          0.25f, 0.1f, 0.2f, 0.3f, 0.4f, 0.75f};
  for (int i = 0; i < 13; ++i) EXPECT_FLOAT_EQ(EDLEntry::GetFloat(c[8].entry, 2 + i), rect[i]);
  // CopyScreenToTexture: rect[2], rect[1], rect[3], rect[0], then the size, truncated.
  const int copy[6] = {30, 20, 40, 10, 64, 32};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(EDLEntry::GetInt(c[9].entry, 2 + i), copy[i]);
  EXPECT_EQ(c[10].entry->m_arg, 5);  // CallbackParam: b, a, param; then the function
  EXPECT_EQ(c[10].entry->GetCount(), 300);
  EXPECT_EQ(c[10].entry->m_data, 77u);
  auto fn =
      reinterpret_cast<void (*)(unsigned int, unsigned short, unsigned char)>(c[11].entry->m_data);
  fn(77, 300, 5);
  EXPECT_EQ(g_rcTestCallbackCalls, 1);
  // LineStreakList: the count, both colours and the copied streaks, so that it can be drawn.
  EXPECT_EQ(EDLEntry::GetInt(c[12].entry, 1), 2);
  EXPECT_FLOAT_EQ(EDLEntry::GetFloat(c[12].entry, 2), 1.0f);
  EXPECT_FLOAT_EQ(EDLEntry::GetFloat(c[12].entry, 9), 0.5f);
  const auto* copied = EDLEntry::GetPtr<const EGELineStreak>(c[12].entry, 10);
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied, streaks);
  EXPECT_FLOAT_EQ(copied[1].m_values[7], 7.0f);
  EXPECT_EQ(list->GetVertexCount(), 4);  // twice the streak count
  m_gfx.Destroy(list);
}

TEST_F(ERCTest, CompositesEndInTheDefaultDepthAndAlphaState) {
  ERC* rc = m_gfx.Open(kRCDisplayList);
  rc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 0.5f);
  rc->StencilClear(0.0f, 0.0f, 1.0f, 1.0f, 3);
  rc->DrawBox(EVec3(0.0f, 0.0f, 0.0f), EVec3(1.0f, 1.0f, 1.0f), 0.5f);
  EDL* list = m_gfx.Close(rc);
  const auto c = DecodeList(list);
  EXPECT_EQ(Opcodes(c), (std::vector<int>{44,  43, 23, 52, 51, 17, 19, 33, 44, 43,  // ZClear
                                          43,  44, 23, 65, 33, 65, 44, 43,          // StencilClear
                                          17,  63, 43, 40, 0,  40, 0,  40, 0,  43, 63,  // DrawBox
                                          kEnd}));
  EXPECT_EQ(c[13].entry->m_byte3, 3);  // the stencil value
  // The box's strips: 10, 4 and 4 vertices.
  EXPECT_EQ(c[22].entry->GetCount(), 10);
  EXPECT_EQ(c[24].entry->GetCount(), 4);
  EXPECT_EQ(list->GetVertexCount(), 18);
  // Depth test less-or-equal with writes, alpha test greater-or-equal 0.5.
  EXPECT_EQ(c[27].entry->m_byte2, 2);
  EXPECT_EQ(c[27].entry->m_byte3, 0);
  EXPECT_EQ(c[16].entry->m_byte2, 5);
  m_gfx.Destroy(list);
}

TEST_F(ERCTest, SendExecutesTheListSoFarAndKeepsItsVertexData) {
  const EGEVert strip[3] = {MakeRCTestVertex(4.0f), MakeRCTestVertex(5.0f), MakeRCTestVertex(6.0f)};
  ERC* rc = m_gfx.Open(kRCImmediate);
  EXPECT_EQ(m_gfx.GetCurrentImmediateRC(), rc);
  rc->Send();  // nothing recorded yet
  EXPECT_TRUE(m_scheduler.m_lists.empty());
  rc->TriStrip(strip, 3);
  // The list is not ended yet: read its second entry (after GeometrySetup) directly.
  const EDLEntry* stripEntry = &rc->GetList()->GetStart()[1];
  ASSERT_EQ(stripEntry->GetOp(), EDLOp::TriStrip);
  const auto* copy = EDLEntry::GetPtr<const EGEVert>(stripEntry, 1);
  rc->Send();
  ASSERT_EQ(m_scheduler.m_lists.size(), 1u);
  EXPECT_EQ(m_scheduler.m_lists[0], (std::vector<int>{40, 0, kEnd}));
  // Recording goes on in a fresh list, which now holds the first list's vertex data.
  EXPECT_FALSE(rc->IsDirty());
  EXPECT_FALSE(rc->IsTerminated());
  EXPECT_FLOAT_EQ(copy[2].m_position.x, 6.0f);
  rc->Noop();
  EXPECT_EQ(m_gfx.Close(rc), nullptr);
  EXPECT_EQ(m_gfx.GetCurrentImmediateRC(), nullptr);
  ASSERT_EQ(m_scheduler.m_lists.size(), 2u);
  EXPECT_EQ(m_scheduler.m_lists[1], (std::vector<int>{kNoOp, kEnd}));
}

TEST_F(ERCTest, AReplayedListKeepsItsTexturesReferenced) {
  struct PlainTexture : ETexture {
    void UpdateBegin(ETextureUpdateType) override {}
    void UpdateEnd() override {}
  };
  PlainTexture* texture = new PlainTexture();
  ERC* inner = m_gfx.Open(kRCDisplayList);
  inner->Texture(texture, 0);
  inner->Texture(nullptr, 1);
  inner->TriStrip(nullptr, 0);
  EDL* textured = m_gfx.Close(inner);
  EXPECT_EQ(textured->m_textures.GetCount(), 1);

  ERC* outer = m_gfx.Open(kRCDisplayList);
  outer->DisplayList(textured);
  EDL* list = m_gfx.Close(outer);
  ASSERT_EQ(list->m_lists.GetCount(), 1);
  EXPECT_EQ(TNodeList<EDL*>::GetData(list->m_lists.Head()), textured);
  list->Validate();
  // Destroying the outer list leaves the replayed list and its texture alone.
  m_gfx.Destroy(list);
  EXPECT_TRUE(texture->IsValid());
  m_gfx.Destroy(textured);
  delete texture;
}

TEST(EDLPool, ListsComeFromThePoolAndFromModelHeapWhenItIsEmpty) {
  ASSERT_TRUE(ENgcEngine::InitMemoryManager());
  ProtectedAllocPool* pool = ENgcEngine::GetDLProtectedPool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->GetBlockSize(), sizeof(EDL));
  EDL* pooled = new EDL(EDL::kGroupBlockSize);
  EXPECT_TRUE(pool->BlockIsInPool(pooled));
  std::vector<void*> taken;
  while (void* p = pool->Alloc()) taken.push_back(p);
  EXPECT_EQ(taken.size(), size_t(ENgcEngine::kDLPoolEntries - 1));
  EDL* overflow = new EDL(EDL::kGroupBlockSize);
  EXPECT_FALSE(pool->BlockIsInPool(overflow));
  EXPECT_TRUE(ModelHeap()->BlockIsInHeap(overflow));
  delete overflow;
  delete pooled;  // back to the pool: the next list takes its block
  EDL* again = new EDL(EDL::kGroupBlockSize);
  EXPECT_EQ(again, pooled);
  delete again;
  for (void* p : taken) pool->Free(p);
}

}  // namespace
