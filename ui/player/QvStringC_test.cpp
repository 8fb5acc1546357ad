/*
 * Checks the string through its public interface: hashing, record sharing, editing, UTF-8
 * positions and the size limit. Record identity and the pool's allocation count show whether a
 * change happened in place, which the text alone cannot reveal.
 */
#include "ui/player/QvStringC.h"

#include <gtest/gtest.h>

#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/TAVRA_PoolManager.h"

namespace {

// GoogleTest builds a new fixture for each test, so each gets its own host. The strings need
// gpNonGCPoolManager; without it they would stay empty.
class QvStringCTest : public ::testing::Test {
 protected:
  KelTestHost m_host{KelTestHost::kPools};
};

TEST_F(QvStringCTest, HashIsCaseFoldedSixteenBitFnv) {
  EXPECT_EQ(QvStringC::CalculateHashValue(""), 0x9DC5);
  EXPECT_EQ(QvStringC::CalculateHashValue("Abc"), QvStringC::CalculateHashValue("aBC"));
  // ASCII texts: the low 16 bits of the standard 32-bit FNV-1a of the lower-cased bytes.
  const char* texts[] = {"a", "onEnterFrame", "_level0", "Tuk Name 7"};
  for (const char* text : texts) {
    uint32_t fnv = 0x811C9DC5u;
    for (const char* p = text; *p; ++p) {
      const char c = (*p >= 'A' && *p <= 'Z') ? char(*p + 32) : *p;
      // The low 16 bits of a product depend only on the low 16 bits of its factors, so the 32-bit
      // hash can be cut down at the end.
      fnv = (fnv ^ uint8_t(c)) * 0x01000193u;
    }
    EXPECT_EQ(QvStringC::CalculateHashValue(text), uint16_t(fnv)) << text;
  }
  // A byte of 0x80 or above is folded in sign-extended.
  const char high[] = {char(0x80), 0};
  EXPECT_EQ(QvStringC::CalculateHashValue(high), uint16_t((0x9DC5 ^ 0xFF80) * 0x0193));
}

TEST_F(QvStringCTest, CopiesShareTheRecordUntilOneChanges) {
  QvStringC first("household");
  QvStringC copy(first);
  EXPECT_EQ(first.GetData(), copy.GetData());
  // Two strings hold the record here, so the append must build a new one and leave `first` alone.
  copy += " budget";
  EXPECT_STREQ(first.c_str(), "household");
  EXPECT_STREQ(copy.c_str(), "household budget");
  // A private record with room changes in place.
  QvStringC roomy(64);
  // Room for 64 was rounded up to 67, so this assignment and the append below both fit the same
  // record.
  roomy = "abc";
  const QvStringC::StringDataC* record = roomy.GetData();
  // Counted after the setup, so that only the append could change it.
  const int32_t blocks = gpNonGCPoolManager->GetAllocationCount();
  roomy += "def";
  EXPECT_EQ(roomy.GetData(), record);
  EXPECT_EQ(gpNonGCPoolManager->GetAllocationCount(), blocks);
  EXPECT_STREQ(roomy.c_str(), "abcdef");
}

TEST_F(QvStringCTest, EditingOperations) {
  QvStringC s("abcdef");
  EXPECT_EQ(s.Find("cd", 0), 2);
  EXPECT_EQ(s.Find("", 6), -1);  // start at the length, even for an empty pattern
  EXPECT_EQ(s.Find('f', -3), 5);
  EXPECT_STREQ(s.Left(2).c_str(), "ab");
  EXPECT_STREQ(s.Mid(4).c_str(), "ef");
  EXPECT_STREQ(s.Mid(-2, 4).c_str(), "ab");
  EXPECT_STREQ(s.Mid(5, 10).c_str(), "f");
  QvStringC d("abcdef");
  EXPECT_EQ(d.Delete(2, 0), 0);  // a count of 0 empties the string
  QvStringC m("abcdef");
  EXPECT_EQ(m.Delete(1, 2), 4);
  EXPECT_STREQ(m.c_str(), "adef");
  QvStringC t("level.swf  ");
  // Both spaces must go first, or the suffix would not be at the end.
  t.TrimRight(" ");
  EXPECT_TRUE(t.EndWithRemoveIgnoreCase(".SWF"));
  EXPECT_STREQ(t.c_str(), "level");
  QvStringC f;
  f.Format("%s=%d", "funds", 1500);
  EXPECT_STREQ(f.c_str(), "funds=1500");
  QvStringC a;
  // Takes only the first four of six bytes.
  a.Append("wishes", 4);
  EXPECT_STREQ(a.c_str(), "wish");
}

TEST_F(QvStringCTest, Utf8CountsCharactersAndNeverReadsPastTheEnd) {
  // A two-byte and a three-byte character.
  QvStringC s("\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(s.GetLength(), 5);
  EXPECT_EQ(s.UTF8_Size(), 2);
  EXPECT_EQ(QvStringC::UTF8_GetCharacter(s.UTF8_GetBuffer(1)), 0x20AC);
  // Index 2 equals the character count and gives the terminator; one further gives null.
  EXPECT_EQ(s.UTF8_GetBuffer(2), s.c_str() + 5);
  EXPECT_EQ(s.UTF8_GetBuffer(3), nullptr);
  QvStringC mixed("a\xC3\xA9zB");
  // The accented letter decodes to 0xE9, which is mapped but is no ASCII letter, so its bytes stay
  // the same.
  mixed.UTF8_MakeUpper();
  EXPECT_STREQ(mixed.c_str(), "A\xC3\xA9ZB");
  // The match is at byte 3 but is character 2, because the accented letter takes two bytes.
  EXPECT_EQ(mixed.UTF8_Find("Z", 1), 2);
  EXPECT_STREQ(mixed.UTF8_Mid(1, 2).c_str(), "\xC3\xA9Z");
  // A lead byte whose continuation bytes are missing: stops at the terminator.
  QvStringC cut("x\xE2");
  // E2 announces two more bytes; with none present it still counts as one character after "x".
  EXPECT_EQ(cut.UTF8_Size(), 2);
  QvStringC code;
  // Codes from 0x10000 up take four bytes, here F0 9F 98 80.
  code.UTF8_Initialize(0x1F600);
  EXPECT_EQ(code.GetLength(), 4);
  EXPECT_EQ(QvStringC::UTF8_GetCharacter(code.c_str()), 0x1F600);
}

TEST_F(QvStringCTest, TextsBeyondTheSixteenBitFieldsAreCut) {
  // 65620 would wrap to 84 in a 16-bit length if it were not cut first.
  QvStringC big(int(QvStringC::kMaxCapacity) + 100, 'x');
  EXPECT_EQ(big.GetLength(), int(QvStringC::kMaxCapacity));
  // No room is left, so the append returns without touching the record.
  big += "more";
  EXPECT_EQ(big.GetLength(), int(QvStringC::kMaxCapacity));
}

}  // namespace
