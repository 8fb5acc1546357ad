// The neighbourhood save file: its resource lists, the section format with its bounds, sections
// written to and read from the card cache, house contents, thumbnails, and the import of default
// neighbourhood files of both layouts (tool-written, foreign order).
#include "game/simulator/files/NghResFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "base/EChecksum.h"
#include "base/file/EFile.h"
#include "base/file/ENgcFileSystem.h"
#include "base/file/FileFunctions.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "engine/ngc/ENgcTextureUtil.h"
#include "engine/utility/LZSSCompressor.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/savefile/SaveFileWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;
using savefile::Tag;

// Makes a new handle for each call; whoever gets it must free it, and in these tests
// NghResFile::Add takes it over. Empty bytes give a handle of size 0, which is how the tests ask
// Add to remove a resource.
Memory::HandleNode* HandleOf(const Bytes& bytes) {
  Memory::HandleNode* h = Memory::HAlloc_nodbg(AudioHeap(), int(bytes.size()));
  // An empty vector may give a null data pointer, so the copy is skipped for it.
  if (!bytes.empty()) std::memcpy(Memory::HLock(h), bytes.data(), bytes.size());
  return h;
}

// Copies as many bytes as the handle's size says, so comparing the result with the original also
// catches a resource kept with padding or cut short.
Bytes BytesOf(Memory::HandleNode* h) {
  const uint8_t* p = static_cast<const uint8_t*>(Memory::HLock(h));
  return Bytes(p, p + Memory::HGetSize(h));
}

// The bytes are copied into a fresh handle, so one Resource can be added to several files or
// several times. The cast to short turns an ID such as 0xFFFD into -3.
void AddResource(NghResFile& file, const savefile::Resource& r) {
  file.Add(HandleOf(r.bytes), r.type, short(r.id), "", false);
}

// The contents of a small neighbourhood, as the tool writes them. A picture with its header is
// longer than a layout-16 slot: such files hold empty slots.
savefile::Contents SampleContents(int pictureVersion, uint32_t layout = 17) {
  // Most lengths here are not multiples of 4 (77, 1001, 5, 9, 123, 61, 3333), so the padding
  // between resources is exercised by every test that uses these contents.
  savefile::Contents c;
  c.config = Bytes(300, 0x5A);
  // Other tests pick records by position: 0 is TATT, 1 is TUKI, 2 is HOUS. Reordering this list or
  // the two below changes what those tests check.
  c.host = {savefile::MakeResource(Tag("TATT"), 1, 77, 1),
            savefile::MakeResource(Tag("TUKI"), 3, 1001, 2),
            savefile::MakeResource(Tag("HOUS"), 1, 5, 3)};
  // NBRS has ID 2 and FAMI has ID 7. ARecordThatDoesNotBelongFailsItsSection relabels the FAMI
  // record as NBRS and needs the two IDs to differ.
  c.both = {savefile::MakeResource(Tag("NGBH"), 1, 4000, 4),
            savefile::MakeResource(Tag("NBRS"), 2, 9, 5),
            savefile::MakeResource(Tag("FAMI"), 7, 300, 6),
            savefile::MakeResource(Tag("User"), 1, 123, 7)};
  // Slots 0 and 2 are filled and slot 1 is empty, so the pictures have resource IDs 1 and 3 and
  // the tests also pass over a gap.
  c.thumbnails = {{0x11112222, savefile::WriteThumbnailPicture(pictureVersion, 3)},
                  {},
                  {0x33334444, savefile::WriteThumbnailPicture(pictureVersion, 4)}};
  if (layout == 16) c.thumbnails.clear();
  // There is no DUMP record, so loading these contents also shows that a type of the section may
  // be absent.
  c.house = {savefile::MakeResource(Tag("Arry"), 1, 20000, 8),
             savefile::MakeResource(Tag("objt"), 0, 61, 9),
             savefile::MakeResource(Tag("ObjM"), 1, 3333, 10)};
  return c;
}

// Makes its file the global one for the length of a test. A test that works with a second
// NghResFile makes that one global and puts m_file back before the second one goes out of scope,
// or the global pointer would dangle.
class NghResFileTest : public ::testing::Test {
 protected:
  void SetUp() override { SetNghResFile(&m_file); }
  // Runs before m_file is destroyed, so the global pointer does not outlive the object.
  void TearDown() override { SetNghResFile(nullptr); }
  NghResFile m_file;
};

// ---- Lists -------------------------------------------------------------------------------------

TEST_F(NghResFileTest, AMissingResourceIsToldByTheErrorUntilTheNextOperation) {
  const uint32_t tatt = Tag("TATT");
  AddResource(m_file, savefile::MakeResource(tatt, 2, 10, 1));
  EXPECT_EQ(m_file.GetByID(tatt, 4, nullptr), nullptr);
  EXPECT_EQ(m_file.GetError(), iResFile::kErrNoResource);
  EXPECT_NE(m_file.GetByID(tatt, 2, nullptr), nullptr);
  // The error describes the last operation only: the successful lookup has cleared the miss of ID
  // 4.
  EXPECT_EQ(m_file.GetError(), iResFile::kErrNone);
  // An addition after a miss succeeds, and a packed object is stored after one.
  EXPECT_EQ(m_file.GetByID(tatt, 5, nullptr), nullptr);
  AddResource(m_file, savefile::MakeResource(tatt, 5, 10, 3));
  EXPECT_EQ(m_file.GetError(), iResFile::kErrNone);
  EXPECT_EQ(m_file.GetByID(tatt, 6, nullptr), nullptr);
  // The smallest object the packing functions accept: one with a DoStream that passes its fields
  // through a ReconBuffer.
  struct Word {
    int value = 7;
    void DoStream(ReconBuffer* b, int) { b->Recon32(&value); }
  } word;
  // ID 6 was looked up and missed just before, so the file still holds kErrNoResource here. The
  // result 0 shows that this older error does not leak into the result of the save.
  EXPECT_EQ(ReconSaveObject(&word, &m_file, tatt, 6, 226), 0);
  // IDs 2, 5 and 6; the lookups that missed added nothing.
  EXPECT_EQ(m_file.Count(tatt), 3);
  EXPECT_EQ(ReconLoadObject(&word, &m_file, tatt, 9, nullptr), iResFile::kErrNoResource);
}

TEST_F(NghResFileTest, AddReplacesRemovesAndRefusesUnknownTypes) {
  const uint32_t tatt = Tag("TATT");
  AddResource(m_file, savefile::MakeResource(tatt, 4, 10, 1));
  AddResource(m_file, savefile::MakeResource(tatt, 2, 10, 2));
  EXPECT_EQ(m_file.Count(tatt), 2);
  // Replace, then remove with an empty handle; an empty handle for a missing ID changes nothing.
  AddResource(m_file, savefile::MakeResource(tatt, 4, 3, 9));
  // The 10-byte resource is now 3 bytes long, and the count checked below is still 2, so the
  // addition replaced the entry instead of adding a second one under the same ID.
  EXPECT_EQ(BytesOf(m_file.GetByID(tatt, 4, nullptr)).size(), 3u);
  m_file.Add(HandleOf({}), tatt, 9, "", false);
  EXPECT_EQ(m_file.Count(tatt), 2);
  m_file.Add(HandleOf({}), tatt, 4, "", false);
  EXPECT_EQ(m_file.Count(tatt), 1);
  EXPECT_EQ(m_file.GetByID(tatt, 4, nullptr), nullptr);
  // No list for other types: refused (and freed, which the leak check sees).
  AddResource(m_file, savefile::MakeResource(Tag("ABCD"), 1, 10, 1));
  EXPECT_EQ(m_file.Count(Tag("ABCD")), 0);
  // By index from 1, with the ID of the entry last found.
  AddResource(m_file, savefile::MakeResource(tatt, -3 & 0xFFFF, 1, 1));
  short id = 0;
  // ID 4 was removed above, so ID 2 has moved up to index 1 and the new ID -3 follows at index 2.
  ASSERT_NE(m_file.GetByIndex(tatt, 1, nullptr), nullptr);
  // The handle is ignored, hence the null: GetID answers with the ID of the entry the last
  // GetByIndex found. It therefore has to be called before the next lookup by index.
  m_file.GetID(nullptr, &id);
  EXPECT_EQ(id, 2);
  m_file.GetByIndex(tatt, 2, nullptr);
  m_file.GetID(nullptr, &id);
  EXPECT_EQ(id, -3);
  EXPECT_NE(m_file.GetByID(tatt, short(0xFFFD), nullptr), nullptr);  // compared as 16 bits
  // Valid indices run from 1 to Count, here 2, so both 3 and 0 give null.
  EXPECT_EQ(m_file.GetByIndex(tatt, 3, nullptr), nullptr);
  EXPECT_EQ(m_file.GetByIndex(tatt, 0, nullptr), nullptr);
}

TEST_F(NghResFileTest, PerHouseTypesFollowTheCurrentHouseAndThumbSlotsMapToIds) {
  AddResource(m_file, savefile::MakeResource(Tag("HOUS"), 1, 4, 1));
  // House numbers are 1-based at this interface, while the member behind it counts from 0. House 1
  // is already current at the start, so the HOUS record added above is still found.
  m_file.SetCurrentHouse(1);
  EXPECT_EQ(m_file.Count(Tag("HOUS")), 1);
  EXPECT_EQ(m_file.GetCurrentHouse(), 1);
  m_file.SetCurrentHouse(2);  // beyond the layout's one house: ignored
  EXPECT_EQ(m_file.GetCurrentHouse(), 1);
  m_file.StoreThumbGUID(3, 0xCAFE);
  EXPECT_EQ(m_file.GetResIDFromThumbGUID(0xCAFE), 4);
  // 0 means that no slot holds the GUID. It cannot be mistaken for a slot, because slot 0 already
  // has resource ID 1.
  EXPECT_EQ(m_file.GetResIDFromThumbGUID(0xBEEF), 0);
  EXPECT_EQ(NghResFile::GetResIDFromThumbID(5), 6);
  // Each function gives the position of a type in its own table, and this position selects the
  // list. A type of another table gives -1, as TATT does among the user types below.
  EXPECT_EQ(NghResFile::GetNghIndex(Tag("FAMI")), 3);
  EXPECT_EQ(NghResFile::GetHouseIndex(Tag("DUMP")), 5);
  EXPECT_EQ(NghResFile::GetUserIndex(Tag("thmb")), 1);
  EXPECT_EQ(NghResFile::GetUserIndex(Tag("TATT")), -1);
}

// ---- Section format ----------------------------------------------------------------------------

TEST_F(NghResFileTest, OneFiveByteResourceLaysOutTableAndPadding) {
  AddResource(m_file, savefile::MakeResource(Tag("TATT"), 1, 5, 1));
  NghResFile::List* list = m_file.FindListByResType(Tag("TATT"));
  Bytes out;
  // The body limit is the output size less the 28-byte header: 1000 - 28 = 972.
  ASSERT_EQ(m_file.EncodeSection(0, {{Tag("TATT"), list}}, 1000, 972, &out), 1);
  const NghResFileSectionHeader h = NghResFileSectionHeader::Load(out.data(), true);
  EXPECT_EQ(h.kind, 0u);
  EXPECT_EQ(h.headerSize, 28u);
  // One entry takes 4 + 4 + 4 + 2 = 14 table bytes, rounded up to 16. The 5 data bytes are padded
  // to 8, which gives 24.
  EXPECT_EQ(h.uncompressedSize, 24u);  // table 16 + data 8
  EXPECT_EQ(h.countOrGuid, 1u);
  EXPECT_EQ(h.layoutVersion, 17u);
  EXPECT_EQ(out.size(), 1000u);
  Bytes decoded;
  ASSERT_TRUE(NghResFile::DecompressSection(out.data(), 1000, true, &decoded));
  EXPECT_EQ(decoded.size(), 28u + 24u);
  EXPECT_EQ(LoadBE32(decoded.data() + 28), Tag("TATT"));
  // Offsets count from the start of the section, so the first resource is at 28 header bytes + 16
  // table bytes = 44.
  EXPECT_EQ(LoadBE32(decoded.data() + 32), 44u);  // the resource's start
  // The table keeps the true length 5; the padding shows only in where the next resource would
  // start.
  EXPECT_EQ(LoadBE32(decoded.data() + 36), 5u);
  // The IDs follow the three 32-bit columns: 28 + 3 x 4 = 40.
  EXPECT_EQ(LoadBE16(decoded.data() + 40), 1u);
  const auto entries = NghResFile::GetSectionEntries(decoded, true);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(Bytes(entries[0].data, entries[0].data + 5), savefile::MakeResource(0, 0, 5, 1).bytes);
  // An encoder without room fails with -4.
  EXPECT_EQ(m_file.EncodeSection(0, {{Tag("TATT"), list}}, 30, 2, &out), -4);
}

// Rewrites a native section's header word and its checksum.
void PatchWord(Bytes& section, uint32_t at, uint32_t value) {
  StoreBE32(section.data() + at, value);
  // The checksum covers the header and the coded body, whose sizes are the words at 4 and 12. Both
  // are read after the patch, so a patched size also changes the range that is summed.
  const uint32_t stored = LoadBE32(section.data() + 4) + LoadBE32(section.data() + 12);
  // Without a new checksum a patched section would be rejected for the checksum alone, and the
  // check under test would not be reached. A size that runs past the data cannot be summed, so the
  // old checksum stays in that case.
  if (stored <= section.size()) {
    EMemoryCard::SetChecksum<NghResFileSectionHeader>(section.data(), stored, true);
  }
}

TEST_F(NghResFileTest, DecodingRejectsEverySizeTheDataDoesNotHold) {
  const Bytes good = savefile::WriteSection(1, 17, SampleContents(226).both, true);
  Bytes decoded;
  ASSERT_TRUE(NghResFile::DecompressSection(good.data(), uint32_t(good.size()), true, &decoded));
  EXPECT_EQ(NghResFile::GetSectionEntries(decoded, true).size(), 4u);
  struct Case {
    const char* what;
    uint32_t at;
    uint32_t value;
    uint32_t available;  // 0: the section's size
  };
  // Word offsets in the header: 0 kind, 4 header size, 8 uncompressed size, 12 compressed size, 16
  // checksum, 20 layout version, 24 entry count. The two rows with at 0 and value 1 patch nothing,
  // as the kind is 1 already; they only shorten the data said to be available.
  const Case cases[] = {
      {"version 18", 20, 18, 0},
      {"version 15", 20, 15, 0},
      {"header size below 28", 4, 20, 0},
      {"stored size past the sub-section", 12, uint32_t(good.size()), 0},
      {"section longer than what was read", 0, 1, uint32_t(good.size() - 1)},
      {"header cut", 0, 1, 27},
      {"uncompressed size beyond what the body can expand to", 8, 0x7FFFFFF0, 0},
      {"uncompressed size the body does not give", 8, LoadBE32(good.data() + 8) + 4, 0},
      {"more entries than the table holds", 24, 0x40000000, 0},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    if (c.at != 0 || c.value != 1) PatchWord(bad, c.at, c.value);
    const uint32_t available = c.available != 0 ? c.available : uint32_t(bad.size());
    EXPECT_FALSE(NghResFile::DecompressSection(bad.data(), available, true, &decoded)) << c.what;
    // The vector still held a good section before the call, so this shows that a rejected section
    // leaves no earlier result behind to be used by mistake.
    EXPECT_TRUE(decoded.empty()) << c.what;
  }
  // A flipped byte anywhere in the stored section fails the checksum.
  for (size_t at : {size_t(0), size_t(17), size_t(28), good.size() - 1}) {
    // The places are the first header byte, a byte of the checksum word itself, the first body
    // byte and the last one, so both ends of the summed range are covered.
    Bytes bad = good;
    bad[at] ^= 0x40;
    EXPECT_FALSE(NghResFile::DecompressSection(bad.data(), uint32_t(bad.size()), true, &decoded))
        << at;
  }
  // A table entry pointing outside the body: rebuild the body with a bad offset.
  savefile::Resource r = savefile::MakeResource(Tag("NGBH"), 1, 8, 1);
  Bytes one = savefile::WriteSection(1, 17, {r}, true);
  ASSERT_TRUE(NghResFile::DecompressSection(one.data(), uint32_t(one.size()), true, &decoded));
  // The body without its header is 24 bytes: a 16-byte table and 8 data bytes. Its word at 4 is
  // the resource's offset, correctly 44.
  const Bytes goodBody(decoded.begin() + 28, decoded.end());
  // 40 is below 44 and so points into the table, although 40 + 8 still ends inside the 52 decoded
  // bytes. 0xFFFFFFF0 lies far beyond the end. Both must fail.
  for (uint32_t offset : {40u, 0xFFFFFFF0u}) {
    Bytes body = goodBody;
    StoreBE32(body.data() + 4, offset);
    // The coded form can be longer than its input, so the buffer is generous: 24 x 2 + 32 = 80
    // bytes.
    Bytes coded(body.size() * 2 + 32);
    const int c =
        LZSSCompressor::Encode(body.data(), int(body.size()), coded.data(), int(coded.size()));
    Bytes bad(28 + size_t(c));
    std::memcpy(bad.data(), one.data(), 28);
    std::memcpy(bad.data() + 28, coded.data(), size_t(c));
    // The borrowed header still has the old coded length. Patching it to c makes header and body
    // add up to the size of the vector, so PatchWord also renews the checksum and only the table
    // entry is wrong.
    PatchWord(bad, 12, uint32_t(c));
    EXPECT_FALSE(NghResFile::DecompressSection(bad.data(), uint32_t(bad.size()), true, &decoded))
        << offset;
  }
}

TEST_F(NghResFileTest, ThumbnailSlotsEmptyStoredAndForeign) {
  // An empty slot: kind 2, no body, GUID 0, the checksum over the 28 header bytes.
  Bytes slot(6144, 0xAA);
  uint32_t u = 9;
  uint32_t c = 9;
  ASSERT_EQ(m_file.WriteThumbSubSection(slot.data(), 2, &u, &c), 1);
  NghResFileSectionHeader h = NghResFileSectionHeader::Load(slot.data(), true);
  EXPECT_EQ(h.kind, 2u);
  EXPECT_EQ(h.compressedSize, 0u);
  EXPECT_EQ(h.countOrGuid, 0u);
  EXPECT_EQ(u + c, 0u);
  Bytes header(slot.begin(), slot.begin() + 28);
  // The checksum is computed with its own word at offset 16 taken as zero, so that word is cleared
  // before the sum is repeated.
  std::memset(header.data() + 16, 0, 4);
  EXPECT_EQ(h.checksum, EChecksum::Compute(header.data(), 28));
  EXPECT_EQ(slot[28], 0);  // the rest of the slot is zero

  // A picture under layout 17 is stored: 5,134 coded bytes.
  const Bytes picture = savefile::WriteThumbnailPicture(226, 5);
  m_file.StoreThumbGUID(1, 0x1234);
  // The picture of slot 1 has resource ID 2. The GUID is not part of the resource: it is stored
  // per slot and travels in the header's countOrGuid word.
  AddResource(m_file, {Tag("thmb"), 2, picture});
  ASSERT_EQ(m_file.WriteThumbSubSection(slot.data(), 1, &u, &c), 1);
  // 13 bytes before the pixels + 64 x 64 pixels of one byte + 256 colours of 4 bytes = 13 + 4096 +
  // 1024 = 5133.
  EXPECT_EQ(u, 5133u);
  EXPECT_EQ(c, 5134u);
  // Drops the picture from memory, so what is found after the read can only have come from the
  // slot's bytes.
  m_file.FlushSection(2);
  EXPECT_FALSE(m_file.IsSectionLoaded(2));
  ASSERT_EQ(m_file.ReadThumbSubSection(slot.data(), 1, true), 1);
  EXPECT_EQ(m_file.GetThumbGUID(1), 0x1234u);
  EXPECT_EQ(BytesOf(m_file.GetByID(Tag("thmb"), 2, nullptr)), picture);

  // A foreign picture is untiled and has red and blue exchanged, at the
  // places of its record version.
  for (int version : {133, 134}) {
    SCOPED_TRACE(version);
    const Bytes raw = savefile::WriteThumbnailPicture(version, 6);
    const Bytes foreign = savefile::WriteThumbnailSlot(17, 6144, {0x77, raw}, false);
    m_file.FlushSection(2);
    ASSERT_EQ(m_file.ReadThumbSubSection(foreign.data(), 0, false, 6144), 1);
    const Bytes got = BytesOf(m_file.GetByID(Tag("thmb"), 1, nullptr));
    ASSERT_EQ(got.size(), raw.size());
    // From record version 134 on the pixels start one byte later, so 133 and 134 test both sides
    // of the change.
    const size_t pixels = version >= 134 ? 13 : 12;
    Bytes tiled(4096);
    // The raw pixels are in plain rows; tiling them here with the texture utility gives the order
    // that the file must hold after the read.
    ENgcTextureUtil::SwizzleToC8(raw.data() + pixels, 64, 64, tiled.data());
    EXPECT_TRUE(std::equal(tiled.begin(), tiled.end(), got.begin() + long(pixels)));
    for (int k = 0; k < 255; ++k) {
      // The palette follows the 4096 pixel bytes. For version 133, colour 1 is at 12 + 4096 + 4 =
      // 4112, and its bytes 4112 and 4114 change places while 4113 stays.
      const size_t at = pixels + 4096 + 4 * size_t(k);
      EXPECT_EQ(got[at], raw[at + 2]) << k;
      EXPECT_EQ(got[at + 2], raw[at]) << k;
      EXPECT_EQ(got[at + 1], raw[at + 1]) << k;
    }
  }
  // A foreign picture too short to hold pixels and palette is rejected.
  const Bytes shortForeign = savefile::WriteThumbnailSlot(16, 2048, {0x77, Bytes(900, 1)}, false);
  // Pixels and palette alone need 4096 + 1024 bytes, and this picture has only 900, so converting
  // it would run past its end.
  EXPECT_EQ(m_file.ReadThumbSubSection(shortForeign.data(), 0, false, 2048), 0);
  // A packed picture with its header is longer than a layout-16 slot: rejected, not read past.
  const Bytes packed = savefile::WriteThumbnailSlot(16, 2048, {0x77, picture}, false);
  // Makes sure that the tool does hand out more than a slot: 28 + 4909 = 4937 bytes against the
  // 2048 passed as available below.
  ASSERT_EQ(packed.size(), 28u + 4909u);
  EXPECT_EQ(m_file.ReadThumbSubSection(packed.data(), 0, false, 2048), 0);
  // A picture whose coded form does not fit the slot with its header is refused with -4.
  NghResFile small;
  // GetCurrentThumbSlotSize answers from the layout of the global file, so small has to be the
  // global one while it works with layout 16.
  SetNghResFile(&small);
  small.SetLayout(&NghResFile::s_nghLayout16);
  small.StoreThumbGUID(0, 5);
  AddResource(small, {Tag("thmb"), 1, picture});
  Bytes slot16(2048, 0);
  // Only 2048 - 28 = 2020 bytes are left for the coded picture.
  EXPECT_EQ(small.WriteThumbSubSection(slot16.data(), 0), -4);
  SetNghResFile(&m_file);
}

TEST_F(NghResFileTest, HostSectionMustHoldOneTattAndTwoEntriesPerHouse) {
  const savefile::Contents c = SampleContents(226);
  // ReadHostSection takes no length for its source, so the section is placed at the front of a
  // large zero-filled buffer instead of being passed at its own size.
  Bytes sub(262144, 0);
  Bytes section = savefile::WriteSection(0, 17, c.host, false);
  std::memcpy(sub.data(), section.data(), section.size());
  ASSERT_EQ(m_file.ReadHostSection(sub.data(), false), 1);
  EXPECT_EQ(m_file.Count(Tag("TATT")), 1);
  // The section is in foreign byte order, yet the resource comes back byte for byte: the header
  // and table are converted, the contents are left as stored.
  EXPECT_EQ(BytesOf(m_file.GetByID(Tag("TUKI"), 3, nullptr)), c.host[1].bytes);
  // Empties the host lists so that the count of 0 at the end cannot be confused with records of
  // the first read.
  m_file.FlushSection(0);
  // With one house the section needs 1 TATT + 2 house records = 3 entries. This one has no HOUS
  // and is refused, although header, checksum and table are valid.
  section = savefile::WriteSection(0, 17, {c.host[0], c.host[1]}, false);
  // This section is shorter than the first, so remains of the first stay behind it in the buffer.
  // They do no harm, because the header tells where the section ends.
  std::memcpy(sub.data(), section.data(), section.size());
  EXPECT_EQ(m_file.ReadHostSection(sub.data(), false), 0);
  EXPECT_EQ(m_file.Count(Tag("TATT")), 0);
}

// A record of a type that does not belong where it is read fails the section, and nothing of it
// is added: filed under its own type it would be dropped, and the next save would write a slot
// that never loads again. So does a record stored twice.
TEST_F(NghResFileTest, ARecordThatDoesNotBelongFailsItsSection) {
  const savefile::Contents c = SampleContents(226);
  struct Case {
    const char* name;
    int section;  // 0 host, 1 both, 3 house contents
    size_t at;    // the record whose type changes
    uint32_t type;
    bool loads;
  } cases[] = {
      {"the host section as written", 0, 0, Tag("TATT"), true},
      {"a house's simulator state as a house record", 0, 1, Tag("HOUS"), false},
      {"a house record as a simulator state", 0, 2, Tag("TUKI"), false},
      {"the town's record as a house record", 0, 0, Tag("HOUS"), false},
      {"a house's record as contents", 0, 2, Tag("Arry"), false},
      {"the both section as written", 1, 0, Tag("NGBH"), true},
      {"a house record among the town's", 1, 2, Tag("HOUS"), false},
      {"the person records twice", 1, 2, Tag("NBRS"), true},  // other IDs: both kept
      {"an unknown type among the town's", 1, 3, Tag("Usr "), false},
      {"the house contents as written", 3, 0, Tag("Arry"), true},
      {"a town record among the contents", 3, 1, Tag("FAMI"), false},
      {"a simulator state among the contents", 3, 2, Tag("TUKI"), false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<savefile::Resource> records =
        k.section == 0 ? c.host : k.section == 1 ? c.both : c.house;
    // The type alone changes; ID, bytes and number of records stay as written. A failure is
    // therefore due to the type and not to a wrong count. FAMI 7 turned into NBRS 7 stands beside
    // NBRS 2 without a clash, which is why that case loads.
    records[k.at].type = k.type;
    // Drops the records of the previous case, so that the sum below counts this case alone.
    m_file.reset();
    Bytes sub(k.section == 3 ? NghResFile::s_nghLayout17.GetSubSectionSize(5) : 262144, 0);
    const Bytes section = savefile::WriteSection(uint32_t(k.section), 17, records, true);
    ASSERT_LE(section.size(), sub.size());
    std::memcpy(sub.data(), section.data(), section.size());
    int status = 0;
    if (k.section == 0) status = m_file.ReadHostSection(sub.data(), true);
    if (k.section == 1) status = m_file.ReadBothSection(sub.data(), true);
    // House 1 is the current house, so the lists filled here are the ones Count looks at for the
    // per-house types.
    if (k.section == 3) status = m_file.LoadHouseContents(1, sub.data(), true);
    EXPECT_EQ(status == 1, k.loads) << status;
    // Adds up all list types except the pictures. Either all records of the section are there or
    // none: a section that fails halfway must not leave some of them behind.
    size_t held = 0;
    for (uint32_t type : {Tag("TATT"), Tag("TUKI"), Tag("HOUS"), Tag("NGBH"), Tag("NBRS"),
                          Tag("FAMI"), Tag("User"), Tag("Arry"), Tag("objt"), Tag("ObjM"),
                          Tag("DUMP")})
      held += size_t(m_file.Count(type));
    EXPECT_EQ(held, k.loads ? records.size() : 0u);
  }
  // The same record twice: one would be lost.
  std::vector<savefile::Resource> twice = c.both;
  twice.push_back(c.both[2]);
  m_file.reset();
  Bytes sub(262144, 0);
  const Bytes section = savefile::WriteSection(1, 17, twice, true);
  std::memcpy(sub.data(), section.data(), section.size());
  EXPECT_EQ(m_file.ReadBothSection(sub.data(), true), 0);
  EXPECT_EQ(m_file.Count(Tag("FAMI")), 0);
}

TEST_F(NghResFileTest, SectionsRoundTripThroughTheCardCache) {
  const savefile::Contents c = SampleContents(226);
  for (const auto* list : {&c.host, &c.both, &c.house}) {
    for (const savefile::Resource& r : *list) AddResource(m_file, r);
  }
  // The GUID and the picture are set separately but are saved together in slot 0; ID 1 is that
  // slot's resource ID.
  m_file.StoreThumbGUID(0, c.thumbnails[0].guid);
  AddResource(m_file, {Tag("thmb"), 1, c.thumbnails[0].picture});
  ASSERT_EQ(m_file.SaveToMemoryCardCache(), 1);
  // Saving also makes the cache the source, so later reads without a buffer take their sections
  // from it.
  EXPECT_EQ(m_file.GetSource(), NghResFile::kSourceCache);
  EXPECT_TRUE(m_file.AreHouseContentsLoaded(1));  // the current house keeps its contents

  // Empties the lists but leaves the card cache filled, so everything checked below has been
  // through the encoded sections.
  m_file.reset();
  ASSERT_EQ(m_file.LoadFromMemoryCardCache(), 1);
  for (const auto* list : {&c.host, &c.both}) {
    for (const savefile::Resource& r : *list) {
      EXPECT_EQ(BytesOf(m_file.GetByID(r.type, short(r.id), nullptr)), r.bytes) << r.type;
    }
  }
  EXPECT_EQ(BytesOf(m_file.GetByID(Tag("thmb"), 1, nullptr)), c.thumbnails[0].picture);
  EXPECT_EQ(m_file.GetThumbGUID(0), c.thumbnails[0].guid);
  EXPECT_FALSE(m_file.AreHouseContentsLoaded(1));  // loaded when the house is entered
  // A null source means reading the house from the current source, here the cache, whose sections
  // are in native order.
  ASSERT_EQ(m_file.LoadHouseContents(1, nullptr, true), 1);
  for (const savefile::Resource& r : c.house) {
    EXPECT_EQ(BytesOf(m_file.GetByID(r.type, short(r.id), nullptr)), r.bytes) << r.type;
  }
  // A cached house section with a flipped byte fails with -4 and adds nothing.
  MemoryCardCache* cache = m_file.GetMemoryCardCache();
  const uint32_t at = NghResFile::s_nghLayout17.GetSectionOffset(5);
  // The length of the stored section is not known yet, so its first 2000 bytes are read to get at
  // the header. The header then gives the size for the complete read.
  Bytes stored(2000);
  ASSERT_TRUE(cache->GetSection(&NghResFile::s_nghLayout17, stored.data(), at, 2000));
  stored[100] ^= 1;
  const uint32_t size = uint32_t(NghResFileSectionHeader::Load(stored.data(), true).GetSize());
  Bytes whole(size);
  ASSERT_TRUE(cache->GetSection(&NghResFile::s_nghLayout17, whole.data(), at, size));
  // Byte 100 lies behind the 28-byte header, so the header stays readable and the damage shows
  // only in the checksum, which is not renewed.
  whole[100] ^= 1;
  ASSERT_TRUE(cache->PutSection(&NghResFile::s_nghLayout17, whole.data(), at, size));
  // The contents loaded above have to go first, or the last check would find them still in memory.
  m_file.FlushHouseContents(1);
  EXPECT_EQ(m_file.LoadHouseContents(1, nullptr, true), -4);
  EXPECT_FALSE(m_file.AreHouseContentsLoaded(1));
}

TEST_F(NghResFileTest, ToolWrittenCardFileLoadsThroughTheCache) {
  const savefile::Contents c = SampleContents(226);
  const Bytes image = savefile::WriteSaveFile(c, 17, true);
  const NghLayout& layout = NghResFile::s_nghLayout17;
  MemoryCardCache* cache = m_file.GetMemoryCardCache();
  // The walk ends at the sub-section of size 0. Each one goes into the cache at the same offset as
  // in the card file, since sections are looked up by offset.
  for (NghSubSectionIterator walk(&layout); walk.GetCurrSubSectionSize() != 0; walk.Next()) {
    ASSERT_TRUE(cache->CacheNghSection(&layout, image.data() + walk.GetCurrOffset(),
                                       walk.GetCurrOffset(), walk.GetCurrSubSectionSize(), true))
        << walk.GetCurrOffset();
  }
  // A new file has the disc as its source. Without this call, reads without a buffer would not go
  // to the cache that was just filled.
  m_file.SetSourceToCache();
  ASSERT_EQ(m_file.LoadFromMemoryCardCache(), 1);
  ASSERT_EQ(m_file.LoadHouseContents(1, nullptr, true), 1);
  for (const auto* list : {&c.host, &c.both, &c.house}) {
    for (const savefile::Resource& r : *list) {
      EXPECT_EQ(BytesOf(m_file.GetByID(r.type, short(r.id), nullptr)), r.bytes) << r.type;
    }
  }
  EXPECT_EQ(BytesOf(m_file.GetByID(Tag("thmb"), 3, nullptr)), c.thumbnails[2].picture);
  EXPECT_EQ(m_file.GetResIDFromThumbGUID(c.thumbnails[2].guid), 3);
}

TEST_F(NghResFileTest, HouseContentsTooLargeForTheirSubSectionAreRefused) {
  // Incompressible bytes beyond the sub-section.
  savefile::Resource big{Tag("Arry"), 1, Bytes(900000)};
  uint32_t x = 12345;
  for (uint8_t& b : big.bytes) {
    // A plain linear congruential generator: the bytes look random but are the same on every run.
    // The top byte is used because the low bits of such a generator repeat after a short period.
    x = x * 1103515245u + 12345u;
    b = uint8_t(x >> 24);
  }
  AddResource(m_file, big);
  // kBadSection says that the contents do not fit, whereas the plain 0 below says that there is
  // nothing to save for that house number.
  EXPECT_EQ(m_file.SaveHouseContents(1, nullptr), -4);
  EXPECT_EQ(m_file.SaveHouseContents(2, nullptr), 0);  // no such house
}

TEST_F(NghResFileTest, DefaultFilesOfBothLayoutsImportAsLayout17) {
  for (uint32_t version : {17u, 16u}) {
    SCOPED_TRACE(version);
    // Version 133 pictures have their pixels at byte 12, which the comparison of the tiled pixels
    // below relies on.
    const savefile::Contents c = SampleContents(133, version);
    const Bytes image = savefile::WriteSaveFile(c, version, false);
    NghResFile file("DEFAULT.NGH");
    SetNghResFile(&file);
    ASSERT_EQ(file.CopyDefaultNghImageToCache(image.data(), uint32_t(image.size())), 1);
    EXPECT_EQ(file.GetSource(), NghResFile::kSourceCache);
    // The import ends with layout 17 whichever layout the file had, so a layout-16 file is
    // converted and not merely read.
    EXPECT_EQ(file.GetLayout(), &NghResFile::s_nghLayout17);
    for (const auto* list : {&c.host, &c.both}) {
      for (const savefile::Resource& r : *list) {
        EXPECT_EQ(BytesOf(file.GetByID(r.type, short(r.id), nullptr)), r.bytes) << r.type;
      }
    }
    EXPECT_EQ(file.Count(Tag("thmb")), version == 17 ? 2 : 0);
    if (version == 17) {
      EXPECT_EQ(file.GetThumbGUID(2), c.thumbnails[2].guid);
    }
    // The import puts the house contents into the cache only; they reach the lists when
    // LoadHouseContents asks for them, as it does further down.
    EXPECT_FALSE(file.AreHouseContentsLoaded(1));
    // The cache holds layout-17 sections in native order: they read back from it.
    file.reset();
    ASSERT_EQ(file.LoadFromMemoryCardCache(), 1);
    EXPECT_EQ(BytesOf(file.GetByID(Tag("NGBH"), 1, nullptr)), c.both[0].bytes);
    ASSERT_EQ(file.LoadHouseContents(1, nullptr, true), 1);
    EXPECT_EQ(BytesOf(file.GetByID(Tag("Arry"), 1, nullptr)), c.house[0].bytes);
    if (version == 17) {
      // Pictures of foreign files are converted once, on import: the cache holds them native.
      const Bytes picture = BytesOf(file.GetByID(Tag("thmb"), 3, nullptr));
      ASSERT_EQ(picture.size(), c.thumbnails[2].picture.size());
      Bytes tiled(4096);
      ENgcTextureUtil::SwizzleToC8(c.thumbnails[2].picture.data() + 12, 64, 64, tiled.data());
      EXPECT_TRUE(std::equal(tiled.begin(), tiled.end(), picture.begin() + 12));
    }
    // The file of this pass is destroyed at the closing brace, so m_file has to be the global one
    // again before that.
    SetNghResFile(&m_file);
  }
  // Native files, files of another version and short files do not import.
  NghResFile file;
  SetNghResFile(&file);
  const Bytes native = savefile::WriteSaveFile(SampleContents(133), 17, true);
  EXPECT_EQ(file.CopyDefaultNghImageToCache(native.data(), uint32_t(native.size())), 0);
  const Bytes foreign = savefile::WriteSaveFile(SampleContents(133), 17, false);
  // The image itself is good and complete; only the length passed is too small, so the refusal
  // comes from the size.
  EXPECT_EQ(file.CopyDefaultNghImageToCache(foreign.data(), 50000), 0);
  SetNghResFile(&m_file);
}

TEST_F(NghResFileTest, DefaultFileIsReadFromTheDisc) {
  DVDTestDisc disc;
  _zemFileSys.Init(EFile::kDeviceAny);
  const savefile::Contents c = SampleContents(133, 16);
  disc.Write("DEFAULT.NGH", savefile::WriteSaveFile(c, 16, false));
  EXPECT_EQ(m_file.CopyDefaultNghToCache("MISSING.NGH"), 0);
  ASSERT_EQ(m_file.CopyDefaultNghToCache("DEFAULT.NGH"), 1);
  EXPECT_EQ(BytesOf(m_file.GetByID(Tag("FAMI"), 7, nullptr)), c.both[2].bytes);
  // A disc file is a source of its own: sections read from it are foreign.
  NghResFile disk("DEFAULT.NGH");
  // A new file uses layout 17. The section offsets come from the layout, so it must match the file
  // on the disc before anything is read.
  disk.SetLayout(&NghResFile::s_nghLayout16);
  // The source is still the disc and the buffer is null, so the section is read from the file
  // named in the constructor, in foreign order.
  ASSERT_EQ(disk.ReadBothSection(nullptr, false), 1);
  EXPECT_EQ(BytesOf(disk.GetByID(Tag("User"), 1, nullptr)), c.both[3].bytes);
  ASSERT_EQ(disk.LoadHouseContents(1, nullptr, false), 1);
  EXPECT_EQ(BytesOf(disk.GetByID(Tag("ObjM"), 1, nullptr)), c.house[2].bytes);
}

// ---- Save images written to a file -------------------------------------------------------------

// Files ending in ".img" live in memory here: a file may hold at most `capacity` bytes, refuse to
// reopen for appending, or (named "LOCKED.img") not open at all.
struct HostImage {
  Bytes bytes;
  size_t capacity = SIZE_MAX;
  bool refuseAppend = false;
};

// The images outlive the file objects that write them, so a test can inspect the bytes after the
// save has closed its file. Map elements stay in place when others are added, which keeps the
// pointers held by open files valid.
std::map<std::string, HostImage>& HostImages() {
  static std::map<std::string, HostImage> images;
  return images;
}

// Writes into a HostImage that it does not own. Only writing and positioning are modelled: Read
// gives nothing.
class HostImageFile : public EFile {
 public:
  HostImageFile(HostImage* image, bool append) : m_image(image), m_append(append) {}
  void Destroy() override { delete this; }
  unsigned long Read(void*, unsigned long) override { return 0; }
  unsigned long Write(const void* buffer, unsigned long n) override {
    // In append mode each write goes to the end of the image, whatever the position was.
    if (m_append) m_at = m_image->bytes.size();
    // The comparison avoids an unsigned wrap when the position is beyond the capacity. With
    // capacity 10 and position 8 there is room for 2, so a write of 4 stores 2 bytes and returns
    // 2, like a full device.
    const size_t room = m_image->capacity > m_at ? m_image->capacity - m_at : 0;
    const size_t written = n < room ? n : room;
    // The image grows but does not shrink here. After a seek past the end the gap is filled with
    // zeros.
    if (m_image->bytes.size() < m_at + written) m_image->bytes.resize(m_at + written, 0);
    std::memcpy(m_image->bytes.data() + m_at, buffer, written);
    m_at += written;
    return written;
  }
  unsigned int Seek(unsigned int offset, SeekType type) override {
    m_at = type == kSeekStart ? offset : type == kSeekCurrent ? m_at + offset
                                                               : m_image->bytes.size() + offset;
    return unsigned(m_at);
  }
  unsigned int Tell() const override { return unsigned(m_at); }
  bool Flush() override { return true; }
  int GetLastError() const override { return 0; }
  void* GetSystemHandle() const override { return nullptr; }

 private:
  HostImage* m_image;
  bool m_append;
  size_t m_at = 0;
};

EFile* HostImageCreator(EFile*, const char* path, const char* mode, EFile::DeviceType,
                        EFile::AccessMode, unsigned int, unsigned int) {
  // Returns before the map is touched, so a locked file leaves no image behind.
  if (std::string(path) == "LOCKED.img") return nullptr;
  // Finds the image a test has prepared with its limits, or makes an unlimited one on the first
  // opening.
  HostImage& image = HostImages()[path];
  const bool append = std::strchr(mode, 'a') != nullptr;
  if (append && image.refuseAppend) return nullptr;
  // Opening for writing clears the bytes but keeps capacity and refuseAppend, so limits set before
  // the save still hold during it.
  if (std::strchr(mode, 'w') != nullptr) image.bytes.clear();
  return new HostImageFile(&image, append);
}

// Adds to the base fixture a file filled with the sample contents and a writer that catches files
// ending in ".img" in memory.
class SaveImageTest : public NghResFileTest {
 protected:
  void SetUp() override {
    NghResFileTest::SetUp();
    _zemFileSys.Init(EFile::kDeviceAny);
    _zemFileSys.RegisterFileCreator(EFile::kDeviceAny, EFile::kIOWrite, EFile::kAccessAny, "img",
                                    HostImageCreator);
    // The map is static and survives from one test to the next, so images and limits of earlier
    // tests are dropped here.
    HostImages().clear();
    m_contents = SampleContents(226);
    for (const auto* list : {&m_contents.host, &m_contents.both, &m_contents.house}) {
      for (const savefile::Resource& r : *list) AddResource(m_file, r);
    }
    // Only slot 2 gets a picture (ID 3); the other slots are saved as empty ones.
    m_file.StoreThumbGUID(2, m_contents.thumbnails[2].guid);
    AddResource(m_file, {Tag("thmb"), 3, m_contents.thumbnails[2].picture});
  }
  savefile::Contents m_contents;
};

TEST_F(SaveImageTest, WholeFileOfTheLayoutsSizeLoadsBackThroughTheCache) {
  ASSERT_EQ(m_file.SaveToFileInMemoryBlocks("SAVE.img"), 0);
  const Bytes& image = HostImages()["SAVE.img"].bytes;
  const NghLayout& layout = NghResFile::s_nghLayout17;
  ASSERT_EQ(image.size(), layout.GetTotalSize());
  // The config and validation blocks are not written.
  EXPECT_EQ(Bytes(image.begin(), image.begin() + layout.GetSectionOffset(2)),
            Bytes(layout.GetSectionOffset(2), 0));
  EXPECT_TRUE(m_file.AreHouseContentsLoaded(1));  // the current house keeps its contents

  NghResFile loaded;
  SetNghResFile(&loaded);
  MemoryCardCache* cache = loaded.GetMemoryCardCache();
  for (NghSubSectionIterator walk(&layout); walk.GetCurrSubSectionSize() != 0; walk.Next()) {
    // Sections 0 and 1 are only zeros in this file, so there is no section in them to hand to the
    // cache.
    if (walk.GetCurrSection() < 2) continue;
    ASSERT_TRUE(cache->CacheNghSection(&layout, image.data() + walk.GetCurrOffset(),
                                       walk.GetCurrOffset(), walk.GetCurrSubSectionSize(), true))
        << walk.GetCurrOffset();
  }
  loaded.SetSourceToCache();
  ASSERT_EQ(loaded.LoadFromMemoryCardCache(), 1);
  ASSERT_EQ(loaded.LoadHouseContents(1, nullptr, true), 1);
  for (const auto* list : {&m_contents.host, &m_contents.both, &m_contents.house}) {
    for (const savefile::Resource& r : *list) {
      EXPECT_EQ(BytesOf(loaded.GetByID(r.type, short(r.id), nullptr)), r.bytes) << r.type;
    }
  }
  EXPECT_EQ(BytesOf(loaded.GetByID(Tag("thmb"), 3, nullptr)), m_contents.thumbnails[2].picture);
  EXPECT_EQ(loaded.GetThumbGUID(2), m_contents.thumbnails[2].guid);
  SetNghResFile(&m_file);
}

TEST_F(SaveImageTest, HouseContentsComeFromTheSourceWhenNotLoaded) {
  // Puts the house contents into the cache as well, which is where the second save has to fetch
  // them from once they are flushed.
  ASSERT_EQ(m_file.SaveToMemoryCardCache(), 1);
  const Bytes first = [&] {
    // EXPECT is used because the lambda returns a value: an ASSERT returns from its function
    // without one and would not compile here.
    EXPECT_EQ(m_file.SaveToFileInMemoryBlocks("FIRST.img"), 0);
    return HostImages()["FIRST.img"].bytes;
  }();
  m_file.FlushHouseContents(1);
  ASSERT_EQ(m_file.SaveToFileInMemoryBlocks("SECOND.img"), 0);
  // The whole files are compared, so contents loaded from the cache must encode to the same bytes
  // as those that were still in memory.
  EXPECT_EQ(HostImages()["SECOND.img"].bytes, first);
  EXPECT_TRUE(m_file.AreHouseContentsLoaded(1));  // house 1 is the current one

  // Neither loaded nor in the source: the house fails the save.
  NghResFile empty;
  SetNghResFile(&empty);
  // The source is a cache that holds nothing, so loading the house fails although the output file
  // itself opens.
  empty.SetSourceToCache();
  EXPECT_EQ(empty.SaveToFileInMemoryBlocks("EMPTY.img"), NghResFile::kSaveFileWriteFailed);
  SetNghResFile(&m_file);
}

// A flush drops the cached sections, the house contents and the neighbour data; while the
// game-wide keep-save-cache flag is set (a failed save of the memory-card menu) only the character
// and neighbour data go.
TEST_F(SaveImageTest, AFlushKeepsTheSectionsAndHousesWhileTheKeepSaveCacheFlagIsSet) {
  const uint32_t tatt = Tag("TATT");
  const uint32_t objm = Tag("ObjM");
  // True has to come first: that flush keeps the ObjM record added in SetUp, which the second pass
  // needs. TATT is lost in both passes and is therefore added again in each.
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    AddResource(m_file, m_contents.host[0]);  // TATT, neighbour data
    ASSERT_NE(m_file.GetByID(tatt, 1, nullptr), nullptr);
    ASSERT_NE(m_file.GetByID(objm, 1, nullptr), nullptr);
    // The flag is installed as a pointer to the loop variable, so it is taken back after the
    // flush, before that variable ends.
    NghResFile::s_keepSaveCache = &keep;
    m_file.FlushAllData();
    NghResFile::s_keepSaveCache = nullptr;
    EXPECT_EQ(m_file.GetByID(tatt, 1, nullptr), nullptr);
    EXPECT_EQ(m_file.GetByID(objm, 1, nullptr) != nullptr, keep);
    EXPECT_EQ(m_file.AreHouseContentsLoaded(1), keep);
  }
}

TEST_F(SaveImageTest, FailuresToOpenAndToWriteAnswerTheirCodes) {
  // Exactly the total size must succeed and one byte less must fail, which pins down the boundary.
  const uint32_t total = NghResFile::s_nghLayout17.GetTotalSize();
  struct Case {
    const char* what;
    size_t capacity;
    bool refuseAppend;
    const char* name;
    int expected;
  };
  const Case cases[] = {
      {"the file does not open", SIZE_MAX, false, "LOCKED.img", NghResFile::kSaveFileOpenFailed},
      {"room for the whole file", total, false, "ROOM.img", 0},
      {"one byte short of the last house", total - 1, false, "SHORT.img",
       NghResFile::kSaveFileWriteFailed},
      {"one byte short of the host section", NghResFile::s_nghLayout17.GetSectionOffset(3) - 1,
       false, "HOST.img", NghResFile::kSaveFileWriteFailed},
      {"no reopening for the end", SIZE_MAX, true, "NOEND.img", NghResFile::kSaveFileOpenFailed},
  };
  for (const Case& c : cases) {
    // The limits are set before the save, and the creator then finds the same image by its name.
    // In the last case the first opening succeeds and only the reopening for the end fails, so the
    // answer is the code for opening, not the one for writing.
    HostImages()[c.name].capacity = c.capacity;
    HostImages()[c.name].refuseAppend = c.refuseAppend;
    EXPECT_EQ(m_file.SaveToFileInMemoryBlocks(c.name), c.expected) << c.what;
  }
}

}  // namespace
