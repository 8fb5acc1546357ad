/*
 * Builds resource files in memory, writes them to a test disc and checks what EDataHeader makes of
 * them. Accepted headers must leave the file at the body; rejected ones must leave it where it
 * was, with the header cleared. Damaged inputs are made by altering or cutting one good file, so a
 * rejection comes from the damage alone.
 */
#include "base/stream/EDataHeader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "base/file/ENgcFile.h"
#include "base/memory/QvHeap.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/DataHeaderWriter.h"

namespace {

constexpr uint32_t kTexture = FourCC("TXFL");

class DataHeaderTest : public ::testing::Test {
 protected:
  // A file of 3 leading bytes, then the given bytes; the file is positioned after the leading
  // bytes.
  EFile* Open(const std::vector<uint8_t>& bytes) {
    // The leading bytes put the header at offset 3, so a failed Read that went back to the start
    // of the file instead of the header's start would be noticed.
    std::vector<uint8_t> all = {0xEE, 0xEE, 0xEE};
    all.insert(all.end(), bytes.begin(), bytes.end());
    m_disc.Write("res.bin", all);
    EFile* file =
        ENgcFile::Creator(nullptr, "res.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    file->Seek(3, EFile::kSeekStart);
    return file;
  }
  DVDTestDisc m_disc;
};

// A header built over memory that still holds a live block's address must not free that block.
TEST_F(DataHeaderTest, ConstructionFreesNothing) {
  char* live = static_cast<char*>(MainHeap()->MallocWrapper(16, 0));
  ASSERT_NE(nullptr, live);
  alignas(EDataHeader) unsigned char storage[sizeof(EDataHeader)];
  // Fills the storage with copies of the live block's address, so m_name would hold that address
  // if the constructor's Clear ran before the member was set.
  for (size_t i = 0; i + sizeof live <= sizeof storage; i += sizeof live)
    memcpy(storage + i, &live, sizeof live);
  EDataHeader* header = new (storage) EDataHeader;
  EXPECT_EQ(nullptr, header->GetName());
  // The object was built by placement new, so its destructor has to be called by hand; the storage
  // itself is a local array.
  header->~EDataHeader();
  strcpy(live, "still mine");  // the block is still allocated: ASan would report a freed block
  EXPECT_STREQ("still mine", live);
  MainHeap()->Free(live);
}

TEST_F(DataHeaderTest, AcceptedHeaderLeavesTheFileAtTheBody) {
  const std::vector<uint8_t> body = {1, 2, 3, 4, 5};
  const struct {
    DataHeaderFields fields;
    const char* name;  // null: none
  } cases[] = {
      {{12, kTexture, 7, "wall_brick", 0}, "wall_brick"},
      {{12, kTexture, 0xFFFFFFFFu, "", 0}, nullptr},
  };
  for (const auto& c : cases) {
    EFile* file = Open(WriteResourceFile(c.fields, body));
    EDataHeader header;
    ASSERT_TRUE(header.Read(*file, kTexture, 12, 12));
    EXPECT_EQ(12u, header.GetVersion());
    EXPECT_EQ(kTexture, header.GetType());
    EXPECT_EQ(c.fields.variant, header.GetVariant());
    // The fields give 0 as the body size, so this 5 shows that WriteResourceFile filled in the
    // real one.
    EXPECT_EQ(5u, header.GetSize());
    if (c.name != nullptr) {
      EXPECT_STREQ(c.name, header.GetName());
    } else {
      EXPECT_EQ(nullptr, header.GetName());
    }
    // Reading one byte proves the position: the body starts with 1.
    unsigned char first = 0;
    ASSERT_EQ(1ul, file->Read(&first, 1));
    EXPECT_EQ(1, first);
    file->Destroy();
  }
}

TEST_F(DataHeaderTest, RejectedOrDamagedHeadersRestoreTheFile) {
  const std::vector<uint8_t> body = {9, 9, 9, 9};
  const std::vector<uint8_t> good = WriteResourceFile({57, FourCC("MODL"), 0, "chair", 0}, body);
  // Overwrites the big-endian name length at offset 12 and leaves the rest of the file alone.
  auto withNameLength = [&](uint32_t n) {
    std::vector<uint8_t> b = good;
    b[12] = static_cast<uint8_t>(n >> 24), b[13] = static_cast<uint8_t>(n >> 16);
    b[14] = static_cast<uint8_t>(n >> 8), b[15] = static_cast<uint8_t>(n);
    return b;
  };
  std::vector<uint8_t> unterminated = good;
  // "chair" takes bytes 16 to 20, so its zero is at 21.
  unterminated[16 + 5] = 'x';  // the name's last byte is not a zero
  // The header claims a body of 5 bytes, but only 4 follow.
  std::vector<uint8_t> bodyTooLong = WriteDataHeader({57, FourCC("MODL"), 0, "chair", 5});
  bodyTooLong.insert(bodyTooLong.end(), body.begin(), body.end());

  // The cuts fail at different checks. After 10 bytes the fixed part is short. After 19 only 3
  // bytes follow it, fewer than the size word needs. After 23 there are 7, which leaves 3 for a
  // name of 6.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t type, minimum, maximum;
  } cases[] = {
      {"other type", good, kTexture, 57, 74},
      {"version below", good, FourCC("MODL"), 58, 74},
      {"version above", good, FourCC("MODL"), 40, 56},
      {"name without its zero", unterminated, FourCC("MODL"), 57, 74},
      {"name longer than the file", withNameLength(1000), FourCC("MODL"), 57, 74},
      {"name length near 2^32", withNameLength(0xFFFFFFFFu), FourCC("MODL"), 57, 74},
      {"body longer than the file", bodyTooLong, FourCC("MODL"), 57, 74},
      {"cut in the fixed part", std::vector<uint8_t>(good.begin(), good.begin() + 10),
       FourCC("MODL"), 57, 74},
      {"cut in the name", std::vector<uint8_t>(good.begin(), good.begin() + 19), FourCC("MODL"), 57,
       74},
      {"cut before the size", std::vector<uint8_t>(good.begin(), good.begin() + 23), FourCC("MODL"),
       57, 74},
  };
  for (const auto& c : cases) {
    EFile* file = Open(c.bytes);
    EDataHeader header;
    EXPECT_FALSE(header.Read(*file, c.type, c.minimum, c.maximum)) << c.name;
    EXPECT_EQ(3u, file->Tell()) << c.name;
    EXPECT_EQ(nullptr, header.GetName()) << c.name;
    EXPECT_EQ(0u, header.GetVersion()) << c.name;
    EXPECT_EQ(0u, header.GetType()) << c.name;
    EXPECT_EQ(EDataHeader::kNoVariant, header.GetVariant()) << c.name;
    EXPECT_EQ(0u, header.GetSize()) << c.name;
    file->Destroy();
  }
  // Guards the table above: if the good file itself were refused, those cases would pass without
  // testing anything.
  EFile* file = Open(good);
  EDataHeader header;
  EXPECT_TRUE(header.Read(*file, FourCC("MODL"), 57, 74));  // the undamaged fixture reads
  file->Destroy();
}

// With the resource's length given, the name and the size word must lie inside the resource, so the
// bytes of whatever follows it in the archive never decide; the body is the caller's to bound.
TEST_F(DataHeaderTest, TheResourceLengthBoundsTheName) {
  const std::vector<uint8_t> body = {9, 9, 9, 9};
  const std::vector<uint8_t> good = WriteResourceFile({57, FourCC("MODL"), 0, "chair", 0}, body);
  // The fixed part, "chair" with its zero, and the body-size word: 26 bytes.
  const uint32_t headerBytes = 16 + 6 + 4;
  // Keeps the first 19 bytes and fills the rest with 0xFF, so the bytes after the entry differ
  // from those of the good file while the answer must stay the same.
  std::vector<uint8_t> filler(good.begin(), good.begin() + 19);
  filler.resize(good.size(), 0xFF);
  const struct {
    const char* what;
    const std::vector<uint8_t>& bytes;
    uint32_t length;
    bool accepted;
  } cases[] = {
      {"ends in the name, the rest of the file follows", good, 19, false},
      {"ends in the name, filler follows", filler, 19, false},
      {"ends in the size word", good, headerBytes - 1, false},
      {"ends at the body", good, headerBytes, true},
      {"ends in the body", good, headerBytes + 2, true},
      {"holds the body", good, static_cast<uint32_t>(good.size()), true},
      {"claims more than the file", good, 1000, true},
  };
  // The end is 3 plus the length. With 25, 9 bytes follow the fixed part, leaving 5 for a name of
  // 6, so it is refused; with 26 the name just fits. With 28 the body is cut short but still
  // accepted, and 1000 is held to the file's end.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EFile* file = Open(c.bytes);
    EDataHeader header;
    EXPECT_EQ(header.Read(*file, FourCC("MODL"), 57, 57, c.length), c.accepted);
    // An accepted header ends at 3 + 26 = 29, the first byte of the body.
    EXPECT_EQ(file->Tell(), c.accepted ? 3u + headerBytes : 3u);
    if (c.accepted) {
      EXPECT_STREQ(header.GetName(), "chair");
      EXPECT_EQ(header.GetSize(), body.size());
    }
    file->Destroy();
  }
}

}  // namespace
