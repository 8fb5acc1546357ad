/*
 * Checks the loading of effects attachments and emitters, from single files and through the
 * resource managers. The helpers build file images in memory, and the fixture's test disc opens
 * them directly or packs them into archives. The single-file tests cover each accepted version,
 * the conversion of old records, short bodies and unknown versions. The last test writes an index,
 * starts the managers and follows the reference count of a texture shared by two emitters.
 */
#include "engine/resource/REffectsEmitter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/ByteOrder.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/resource/EffectsAttachmentManager.h"
#include "engine/resource/EffectsEmitterManager.h"
#include "engine/resource/EffectsSequencerManager.h"
#include "engine/resource/REffectsAttachment.h"
#include "engine/resource/REffectsSequencer.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/resource/ResourceTypeTable.h"
#include "tools/resindex/DataHeaderWriter.h"
#include "tools/soundfx/EffectsWriter.h"

namespace {

// A 1 x 1 texture of 32-bit pixels: its 32-byte definition (width and height at 16 and 18, format
// 1 and 32 bits a pixel at 24 and 26) and its one pixel.
std::vector<uint8_t> TextureFile(const std::string& name) {
  DataHeaderFields fields;
  fields.version = ERTexture::kMinVersion;
  fields.type = ERTexture::kFileType;
  fields.name = name;
  std::vector<uint8_t> body(32 + 4, 0);
  // Width and height are big-endian 16-bit values, so each 1 goes into the second byte: 17 for the
  // field at 16, 19 for the one at 18.
  body[17] = 1;
  body[19] = 1;
  body[24] = 1;
  body[26] = 32;
  return WriteResourceFile(fields, body);
}

// Builds an emitter file of any version, with version 1 taking the old init record and every other
// number the current one. `value192` has no effect for version 1.
EffectsEmitterFile Emitter(uint32_t version, uint32_t textureId, float value192) {
  EffectsEmitterFile e;
  e.name = "sparks";
  e.version = version;
  e.emitterData.resize(144);
  // The pattern wraps at 256: byte 55 is 255, byte 56 is 0 and byte 143 is 343 - 256 = 87.
  for (size_t i = 0; i < 144; ++i) e.emitterData[i] = uint8_t(200 + i);
  e.initRecord = version == 1 ? MakeOldEmitterInitRecord(textureId)
                              : MakeEmitterInitRecord(textureId, value192);
  return e;
}

class EffectsTest : public ::testing::Test {
 protected:
  // Open turns the bytes of one file into something a Load can read; AddType and WriteIndex serve
  // the test that goes through the managers. GoogleTest builds a new fixture for each test, so
  // nothing carries over.
  ResourceArchiveTestDisc m_disc;
};

// Loads three current nodes (24 / 8 = 3) and two old ones (64 / 32 = 2), then tries an unknown
// version and a body that is too long for its entry.
TEST_F(EffectsTest, AttachmentsOfBothVersions) {
  EffectsAttachmentFile current{
      "glow", 3, {{1, 2, 0x0304, 0x05060708}, {9, 10, 11, 12}, {0, 0, 0, 0xFFFFFFFF}}, {}};
  REffectsAttachment a;
  ASSERT_TRUE(a.Load(m_disc.Open(WriteEffectsAttachmentFile(current))));
  ASSERT_EQ(3, a.GetNodes().GetSize());  // size 24
  EXPECT_EQ(1, a.GetNodes()[0].n0);
  EXPECT_EQ(2, a.GetNodes()[0].n1);
  EXPECT_EQ(0x0304, a.GetNodes()[0].n2);
  EXPECT_EQ(0x05060708u, a.GetNodes()[0].n3);
  // Kept as in the file: big-endian bytes.
  EXPECT_EQ(0x05, reinterpret_cast<const uint8_t*>(&a.GetNodes()[0])[4]);

  EffectsAttachmentFile::OldNode o1;
  o1.b12 = 7;
  o1.b13 = 8;
  // b14 and vector0 have no place in the current node; giving them values shows that they do not
  // leak into it, n2 above all, which must come out as 0.
  o1.b14 = 9;
  o1.vector0[0] = 1.5f;
  o1.value28 = 0xCAFE;
  EffectsAttachmentFile::OldNode o2;
  o2.b12 = 70;
  o2.value28 = 1;
  EffectsAttachmentFile old{"glow", 1, {}, {o1, o2}};
  REffectsAttachment b;
  ASSERT_TRUE(b.Load(m_disc.Open(WriteEffectsAttachmentFile(old))));  // size 64
  ASSERT_EQ(2, b.GetNodes().GetSize());
  EXPECT_EQ(7, b.GetNodes()[0].n0);
  EXPECT_EQ(8, b.GetNodes()[0].n1);
  EXPECT_EQ(0, b.GetNodes()[0].n2);
  EXPECT_EQ(0xCAFEu, b.GetNodes()[0].n3);
  EXPECT_EQ(70, b.GetNodes()[1].n0);
  EXPECT_EQ(0, b.GetNodes()[1].n2);

  // Version 2 is neither: the attachment keeps what it had. Refresh empties it first.
  EffectsAttachmentFile v2 = current;
  // Only the version number changes, so the header alone decides: Load tries version 3, then
  // version 1, and returns true without touching the two nodes.
  v2.version = 2;
  EXPECT_TRUE(b.Load(m_disc.Open(WriteEffectsAttachmentFile(v2))));
  EXPECT_EQ(2, b.GetNodes().GetSize());
  b.Refresh(m_disc.Open(WriteEffectsAttachmentFile(v2)));
  EXPECT_EQ(0, b.GetNodes().GetSize());
  // A body running past its archive entry fails.
  const std::vector<uint8_t> bytes = WriteEffectsAttachmentFile(current);
  REffectsAttachment cut;
  // The stated length is 8 bytes short of the file, the size of one node, so the header promises
  // more than the entry holds. The load must fail outright and not keep the two nodes that would
  // fit.
  EXPECT_FALSE(cut.Load(m_disc.Open(bytes), uint32_t(bytes.size() - 8)));
  EXPECT_EQ(0, cut.GetNodes().GetSize());
}

// Each round uses a new emitter, so the own-record flag set by version 1 cannot reach the later
// versions.
TEST_F(EffectsTest, EachEmitterVersionLoadsOrConverts) {
  for (uint32_t version : {1u, 2u, 3u, 4u}) {
    REffectsEmitter e;
    e.Load(m_disc.Open(WriteEffectsEmitterFile(Emitter(version, 0, 3.5f))));
    ASSERT_NE(nullptr, e.GetBlock()) << version;
    ASSERT_NE(nullptr, e.GetInitData());
    // The last byte of the emitter data, just before the init record, shows that all 144 bytes
    // arrived.
    EXPECT_EQ(uint8_t(200 + 143), e.GetBlock()[143]);
    const uint8_t* init = reinterpret_cast<const uint8_t*>(e.GetInitData());
    if (version == 1) {
      // Converted into a record of its own.
      EXPECT_NE(e.GetBlock() + 144, init);
      EXPECT_EQ(REffectsEmitter::kOwnInitAllocation,
                e.GetFlags() & REffectsEmitter::kOwnInitAllocation);
      // The 3.5 passed to Emitter is not used for version 1; the converter sets this float to zero
      // itself.
      EXPECT_EQ(0.0f, e.GetInitData()->value192.Get());
    } else {
      // From version 2 on the record is not copied: m_initData points at byte 144 of the block,
      // where the file's bytes were read.
      EXPECT_EQ(e.GetBlock() + 144, init);
      EXPECT_EQ(0u, e.GetFlags() & REffectsEmitter::kOwnInitAllocation);
      // Only the first 192 bytes are compared, because the float that follows differs between
      // version 2 and the later ones.
      EXPECT_EQ(0, std::memcmp(init, MakeEmitterInitRecord(0, 3.5f).data(), 192)) << version;
      // Version 2 clears the float at 192; later versions keep the file's.
      EXPECT_EQ(version == 2 ? 0.0f : 3.5f, e.GetInitData()->value192.Get()) << version;
    }
  }
}

TEST_F(EffectsTest, OldInitRecordsConvertFieldByField) {
  const std::vector<uint8_t> old = MakeOldEmitterInitRecord(0x11223344);
  Effects::FastParticleEmitterInitData record;
  // The fill makes untouched bytes visible: whatever still reads 0xAA after the conversion was not
  // written.
  std::memset(&record, 0xAA, sizeof record);
  REffectsEmitter::CopyV1EmitterInitData(record, old.data());
  const uint8_t* to = reinterpret_cast<const uint8_t*>(&record);
  // The offsets are written out again here and not taken from the converter, so a changed entry
  // there makes a comparison fail. Pairs such as 92 from 96 and 176 from 164 show that fields
  // moved in both directions.
  const struct {
    int to, from, width;
  } fields[] = {{0, 0, 92},    {92, 96, 4},    {96, 100, 2},   {98, 102, 2},  {100, 104, 4},
                {104, 108, 4}, {108, 124, 4},  {112, 112, 12}, {124, 140, 4}, {128, 128, 12},
                {140, 156, 4}, {144, 144, 12}, {156, 160, 4},  {160, 176, 4}, {164, 180, 4},
                {168, 184, 4}, {172, 188, 4},  {176, 164, 4},  {180, 173, 1}, {181, 174, 1}};
  for (const auto& f : fields)
    EXPECT_EQ(0, std::memcmp(to + f.to, old.data() + f.from, size_t(f.width))) << f.to;
  // Reading the id through its field, and not as raw bytes, shows that the copied bytes kept their
  // big-endian order.
  EXPECT_EQ(0x11223344u, record.textureId.Get());
  EXPECT_EQ(0.0f, record.value192.Get());
  // Bytes the old record has no field for are left as they were.
  for (int b : {182, 183, 188, 191, 196, 207}) EXPECT_EQ(0xAA, to[b]) << b;
}

TEST_F(EffectsTest, ShortBodiesStillGetAWholeBlock) {
  EffectsEmitterFile small = Emitter(3, 0, 1.0f);
  // The block is still 144 + 208 = 352 bytes, so bytes 184 to 351 come from the zero fill and not
  // from the file.
  small.initRecord.resize(40);  // 184 bytes in all
  REffectsEmitter e;
  e.Load(m_disc.Open(WriteEffectsEmitterFile(small)));
  ASSERT_NE(nullptr, e.GetBlock());
  // The block is at least 352 bytes; what the file did not fill is zero, so no texture is named.
  EXPECT_EQ(0u, e.GetInitData()->textureId.Get());
  EXPECT_EQ(0, e.GetBlock()[351]);
  EXPECT_EQ(nullptr, e.GetTexture());

  EffectsEmitterFile tinyOld = Emitter(1, 0, 0.0f);
  // The body is 144 + 10 = 154 bytes, while the converter reads up to 144 + 196 = 340. OldLoad
  // pads the block to that size, so the missing fields convert as zeros.
  tinyOld.initRecord.resize(10);
  REffectsEmitter old;
  old.Load(m_disc.Open(WriteEffectsEmitterFile(tinyOld)));
  ASSERT_NE(nullptr, old.GetInitData());
  EXPECT_EQ(0u, old.GetInitData()->textureId.Get());

  // Version 5 lies above the current range and is not the old version either, so both header
  // checks turn it down and nothing is allocated.
  EffectsEmitterFile v5 = Emitter(5, 0, 0.0f);
  REffectsEmitter none;
  none.Load(m_disc.Open(WriteEffectsEmitterFile(v5)));
  EXPECT_EQ(nullptr, none.GetBlock());
  EXPECT_EQ(nullptr, none.GetInitData());
}

// NEW and OLD name the same texture through the two record layouts, and BARE names none, so the
// reference count shows exactly which emitters took one.
TEST_F(EffectsTest, EmittersHoldTheirTextureFromTheArchives) {
  // Emitters store the texture's id and not its name, so the id must be computed from the same
  // name the archive entry uses.
  const uint32_t texture = EResourceManager::CalcId("SPARK_TEX");
  m_disc.AddType("textures", {{"SPARK_TEX", TextureFile("SPARK_TEX")}});
  m_disc.AddType("effectsEmitters", {{"NEW", WriteEffectsEmitterFile(Emitter(4, texture, 1.0f))},
                                     {"OLD", WriteEffectsEmitterFile(Emitter(1, texture, 0.0f))},
                                     {"BARE", WriteEffectsEmitterFile(Emitter(2, 0, 1.0f))}});
  m_disc.AddType("effectsSequencers", {{"SEQ", WriteEffectsSequencerFile("SEQ", {1, 2, 3})}});
  m_disc.AddType("effectsAttachments",
                 {{"ATT", WriteEffectsAttachmentFile({"ATT", 3, {{1, 1, 1, 1}}, {}})}});
  // The index is written once all four types are added and before any manager starts.
  ASSERT_TRUE(m_disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    // Scopes end in reverse order, so the textures' scope, opened first, outlasts that of the
    // emitters, which hold texture references.
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope effectsEmitters(g_effectsEmitterMan, "effectsEmitters");
    restest::ManagerScope effectsSequencers(g_effectsSequencerMan, "effectsSequencers");
    restest::ManagerScope effectsAttachments(g_effectsAttachmentMan, "effectsAttachments");
    EXPECT_EQ(kEffectsEmittersTypeId, g_effectsEmitterMan.GetTypeId());
    EXPECT_EQ(kEffectsSequencersTypeId, g_effectsSequencerMan.GetTypeId());
    EXPECT_EQ(kEffectsAttachmentsTypeId, g_effectsAttachmentMan.GetTypeId());
    auto* fresh = static_cast<REffectsEmitter*>(g_effectsEmitterMan.AddRef("NEW", nullptr, 0));
    auto* old = static_cast<REffectsEmitter*>(g_effectsEmitterMan.AddRef("OLD", nullptr, 0));
    auto* bare = static_cast<REffectsEmitter*>(g_effectsEmitterMan.AddRef("BARE", nullptr, 0));
    ASSERT_NE(nullptr, fresh);
    ASSERT_NE(nullptr, old);
    ASSERT_NE(nullptr, bare);
    ASSERT_NE(nullptr, fresh->GetTexture());
    EXPECT_EQ(fresh->GetTexture(), old->GetTexture());
    // One reference each from NEW and OLD: the second emitter shares the loaded texture and does
    // not get a copy.
    EXPECT_EQ(2, fresh->GetTexture()->GetNumRefs());
    EXPECT_EQ(nullptr, bare->GetTexture());

    // Dropping and taking again the sub-resources.
    fresh->DelRefSubResources();
    EXPECT_EQ(nullptr, fresh->GetTexture());
    EXPECT_TRUE(fresh->TryIncrementSubResources());
    EXPECT_EQ(old->GetTexture(), fresh->GetTexture());
    // An emitter without a texture id reports success, as there is nothing to take.
    EXPECT_TRUE(bare->TryIncrementSubResources());

    g_effectsEmitterMan.DelRef(old, EResourceManager::kDelRefNormal);
    g_effectsEmitterMan.DelRef(fresh, EResourceManager::kDelRefNormal);
    // Both holders are gone by now. Had either emitter kept its reference, the texture would still
    // be loaded.
    EXPECT_FALSE(_textureman.IsLoaded(texture));
    g_effectsEmitterMan.DelRef(bare, EResourceManager::kDelRefNormal);

    EResource* seq = g_effectsSequencerMan.AddRef("SEQ", nullptr, 0);
    ASSERT_NE(nullptr, seq);
    // The size is that of the three body bytes 1, 2, 3 written above.
    EXPECT_EQ(3u, seq->GetResSize());
    g_effectsSequencerMan.DelRef(seq, EResourceManager::kDelRefNormal);
    auto* att = static_cast<REffectsAttachment*>(g_effectsAttachmentMan.AddRef("ATT", nullptr, 0));
    ASSERT_NE(nullptr, att);
    EXPECT_EQ(1, att->GetNodes().GetSize());
    g_effectsAttachmentMan.DelRef(att, EResourceManager::kDelRefNormal);

    // The textures are shut down last, because an emitter releases its texture when it is
    // destroyed.
    g_effectsAttachmentMan.Shutdown();
    g_effectsSequencerMan.Shutdown();
    g_effectsEmitterMan.Shutdown();
    _textureman.Shutdown();
  });
  // Checks made inside the lambda report for themselves; this one covers the status that
  // RunWithLoader returns.
  EXPECT_EQ(0, status);
}

}  // namespace
