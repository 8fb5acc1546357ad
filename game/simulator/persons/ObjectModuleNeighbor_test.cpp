// The live-object manager's person-side operations: object and person references of the save
// stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

// A bench (definition 1) and a person (definition 2) in the game's object module.
class ObjectReferenceTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    Things()
        .AddObject(1, 0x7201, LiveDefinition({{ObjDefFields::kObjectType, 1}}))
        .AddObject(2, 0x7202, LiveDefinition({{ObjDefFields::kObjectType, 2}}));
    StartThings();
    m_saved = Globs::pObjectModule;
    Globs::pObjectModule = m_objects.get();
  }
  void TearDown() override {
    Globs::pObjectModule = m_saved;
    LiveObjectTest::TearDown();
  }
  // The references written, in order, as the save stream holds them.
  std::vector<uint8_t> Write(std::vector<cXObject*> objects) {
    std::vector<uint8_t> bytes(2 * objects.size());
    ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
    for (cXObject*& o : objects) ObjectModule::DoReconObject(&writer, &o);
    EXPECT_FALSE(writer.Failed());
    return bytes;
  }
  ObjectModule* m_saved = nullptr;
};

// A reference is the object's ID, 0 for none; read back it is the object of that ID, none for an
// ID without an object, and a person reference takes only a person.
TEST_F(ObjectReferenceTest, ReferencesAreIDsFoundAgainWhenRead) {
  cXObject* bench = Make(1, 10);
  cXPerson* tuk = Make<cXPerson>(2, 11);
  std::vector<uint8_t> bytes = Write({bench, tuk, nullptr, bench});
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  cXObject* object = tuk;
  ObjectModule::DoReconObject(&reader, &object);
  EXPECT_EQ(object, bench);
  cXPerson* person = nullptr;
  ObjectModule::DoReconPerson(&reader, &person);
  EXPECT_EQ(person, tuk);
  ObjectModule::DoReconPerson(&reader, &person);
  EXPECT_EQ(person, nullptr);
  person = tuk;
  ObjectModule::DoReconPerson(&reader, &person);
  EXPECT_EQ(person, nullptr) << "a bench is no person";
  // An ID without an object, or no object module, reads as none.
  std::vector<uint8_t> missing(4);
  ReconBuffer writer(missing.data(), int(missing.size()), ReconBuffer::kWrite);
  short id = 99;
  writer.Recon16(&id);
  id = bench->GetObjectID();
  writer.Recon16(&id);
  ReconBuffer again(missing.data(), int(missing.size()), ReconBuffer::kRead);
  object = tuk;
  ObjectModule::DoReconObject(&again, &object);
  EXPECT_EQ(object, nullptr);
  Globs::pObjectModule = nullptr;
  object = tuk;
  ObjectModule::DoReconObject(&again, &object);
  EXPECT_EQ(object, nullptr);
}

}  // namespace
