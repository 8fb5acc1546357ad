/*
 * Checks the resource base class in four areas: reference counting without a manager, the size and
 * add flag kept side by side, type registration, and stream reading and writing. The stream test
 * first writes a resource and reads it back, then feeds in hand-built bytes marked as version 1 to
 * show that the reader accepts data without a name.
 */
#include "engine/resource/EResource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/stream/EMemoryReadStream.h"
#include "base/stream/EMemoryWriteStream.h"
#include "tools/resindex/ByteWriter.h"

namespace {

// Makes destruction observable: the count is static, so it can still be read once the object is
// gone.
class CountedResource : public EResource {
 public:
  static inline int s_deleted = 0;
  ~CountedResource() override { ++s_deleted; }
};

TEST(EResourceTest, UnmanagedResourceDeletesItselfAtZero) {
  // The counter is shared by all instances, so it is reset before use.
  CountedResource::s_deleted = 0;
  auto* r = new CountedResource;
  EXPECT_EQ(r->GetNumRefs(), 1);
  EXPECT_FALSE(r->IsManaged());
  EXPECT_EQ(r->GetResId(), 0u);
  EXPECT_EQ(r->GetResSize(), 0u);
  EXPECT_TRUE(r->GetAddFlag()) << "set at construction";
  r->AddRef();
  r->DelRef();
  // The count went from 1 to 2 and back to 1, so the object must still exist.
  EXPECT_EQ(CountedResource::s_deleted, 0);
  r->Detach();  // unmanaged: nothing
  r->DelRef();
  // The last DelRef took the count to 0 and deleted the object; r must not be used from here on.
  EXPECT_EQ(CountedResource::s_deleted, 1);
}

TEST(EResourceTest, SizeKeepsItsLow24BitsBesideTheFlag) {
  const struct {
    // Sizes wrap at 2^24 = 16777216: 20000000 - 16777216 = 3222784, and 0x1000000 itself becomes
    // 0.
    uint32_t set, get;
  } cases[] = {{0, 0}, {1000, 1000}, {0xFFFFFF, 0xFFFFFF}, {20000000, 3222784}, {0x1000000, 0}};
  for (bool flag : {false, true}) {
    for (const auto& c : cases) {
      EResource r;
      r.SetAddFlag(flag);
      // Set after the flag, so a size with higher bits would show up as a changed flag if it
      // spilled over.
      r.SetResSize(c.set);
      EXPECT_EQ(r.GetResSize(), c.get) << c.set;
      EXPECT_EQ(r.GetAddFlag(), flag) << c.set;
    }
  }
  EResource r;
  r.SetResName("ANYTHING");
  // The base class does not keep the name it was given; it answers with a fixed text.
  EXPECT_STREQ(r.GetResName(), "N/A");
}

TEST(EResourceTest, RegisteredUnderItsNameWithStorableAsParent) {
  ASSERT_EQ(gpTypeInfo_EResource, &EResource::m_typeInfo);
  EXPECT_STREQ(EResource::m_typeInfo.GetName(), "EResource");
  EXPECT_EQ(EResource::m_typeInfo.GetVersion(), 0);
  EXPECT_EQ(EResource::m_typeInfo.GetBaseClass(), &EStorable::m_typeInfo);
  EXPECT_EQ(ETypeInfo::Find(ETypeInfo::CalcKey("EResource")), &EResource::m_typeInfo);
  EResource r;
  EXPECT_EQ(r.GetTypeInfo(), &EResource::m_typeInfo);
  EXPECT_STREQ(r.GetTypeName(), "EResource");
  EStorable* made = EResource::m_typeInfo.New();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsExactType(&EResource::m_typeInfo));
  EStorable::SafeDelete(made);
}

// The name follows the storable part in streams, and is read only from data of version 0.
TEST(EResourceTest, StreamsCarryTheNameOnlyInVersionZero) {
  EResource original;
  EMemoryWriteStream out;
  // Written through the base pointer, the form in which it is read back below.
  out << static_cast<EStorable*>(&original);
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < out.GetPos(); ++i) bytes.push_back(out[i]);
  const std::string text(bytes.begin(), bytes.end());
  // The length 5 is given because the text holds a zero byte, where a plain C string would end.
  EXPECT_NE(text.find(std::string("N/A\0\xB7", 5)), std::string::npos)
      << "the name, then the separator";

  EMemoryReadStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
  EStorable* copy = nullptr;
  in >> copy;
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsExactType(&EResource::m_typeInfo));
  EStorable::SafeDelete(copy);

  // Version 1 data has no name: the separator follows the (empty) storable part at once.
  ByteWriter v1;
  v1.U32(1).U32(EResource::m_typeInfo.GetKey()).U16(1).I32(1).U8(0xB7).U32(0);
  EMemoryReadStream in1(v1.bytes().data(), static_cast<uint32_t>(v1.size()));
  EStorable* read1 = nullptr;
  in1 >> read1;
  ASSERT_NE(read1, nullptr);
  // Ending exactly at the last byte shows that nothing was taken for a name and nothing was left
  // over.
  EXPECT_EQ(in1.GetPos(), v1.size());
  EStorable::SafeDelete(read1);
}

}  // namespace
