// The level file and its stream form: level files written by tools/levelres read back by version,
// with their lists, mid-lot objects, masks and priority pairs; the order-table record pool; files
// outside the format fail whole.
#include "game/level/ERLevel.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/animation/SAnimator2.h"
#include "game/level/BitArray2D.h"
#include "game/level/EIStaticSubModel.h"
#include "game/level/LevelTestSupport.h"
#include "game/level/MidLotObject.h"
#include "engine/resource/EResourceManager.h"
#include "tools/levelres/LevelWriter.h"

namespace {

using leveltest::LoadLevelBytes;
using leveltest::ReadLevelStream;
using leveltest::WriteLevelStream;

// A version-8 level of three sub-model instances, one fading sub-model, one mid-lot object of two
// progression levels and a 9 x 2 first mask.
LevelFile RichLevel(int levelVersion) {
  // The sample gives three instances as objects 0 to 2 and one sky dome, so the object pushed
  // below becomes object 3.
  LevelFile level = SampleLevelFile("rich", 0xABCD, 3, 1);
  level.levelVersion = levelVersion;
  level.objects.push_back(LevelObjectRecord{});
  // Names object 3, the one just pushed. The lists hold object indexes, so adding instances to the
  // sample would shift this number.
  level.fading = {3};
  level.unlitCount = 1;
  level.reservedCount = 9;
  LevelMidLotRecord m;
  m.translation[0] = 5.0f;
  m.charId = 0x77;
  m.animId = 0x88;
  m.clippingDistance = 40.0f;
  m.transparency = 0.25f;
  // The type sits above the low five bits: (3 << 5) + 4 is 100, and 100 >> 5 gives back the type 3
  // that the tests expect.
  m.priorityAndType = (3 << 5) + 4;
  m.levels = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  level.midLots = {m};
  // Origin (2, 3), 9 wide and 2 high. Nine bits need two bytes a row, so the four bytes are row 0
  // (FF 80) and row 1 (01 00).
  level.masks[0] = LevelMaskRecord{1, 2, 3, 9, 2, {0xFF, 0x80, 0x01, 0x00}};
  return level;
}

TEST(LevelFileTest, MidLotObjectsFromLevelVersion39AndMasksFrom40) {
  struct Case {
    int levelVersion;
    size_t midLots;
    bool masks;
  };
  // 38, 39 and 40 stand on both sides of the two thresholds: at 39 the mid-lot object appears
  // while the mask is still absent, and at 40 both are there.
  for (const Case& c : {Case{38, 0, false}, Case{39, 1, false}, Case{40, 1, true},
                        Case{52, 1, true}}) {
    LevelFile file = RichLevel(c.levelVersion);
    ERLevel* level = LoadLevelBytes(WriteLevelFile(file));
    ASSERT_NE(level, nullptr) << c.levelVersion;
    EXPECT_EQ(level->GetLevelVersion(), uint32_t(c.levelVersion));
    // The read version belongs to the level type's format and stays 8 while the level version runs
    // from 38 to 52. The two numbers switch different parts of the format.
    EXPECT_EQ(level->GetReadVersionOfLevel(), 8u);
    EXPECT_EQ(level->GetNumMidLotObjects(), c.midLots) << c.levelVersion;
    EXPECT_EQ(level->GetMask(0) != nullptr, c.masks) << c.levelVersion;
    EXPECT_EQ(level->GetNumInstances(), 3);
    EXPECT_EQ(level->GetNumOuterLotInstances(), 3);
    EXPECT_EQ(level->GetPeakInstanceCount(), 3);
    EXPECT_EQ(level->GetSkydomeCount(), 1);
    EXPECT_EQ(level->GetUnlitCount(), 1);
    EXPECT_EQ(level->GetNumFadingSubModels(), 1);
    level->SafeDelete();
  }
}

TEST(LevelFileTest, AVersion8MidLotRecordCarriesItsProgressionLevels) {
  LevelFile file = RichLevel(52);
  LevelMidLotRecord none;
  none.levels.clear();  // L = 0: the next record follows at once
  none.charId = 0x99;
  // The record without levels goes first, so a reader that took a wrong length for it would
  // misread the character, floats and ids of the record behind it.
  file.midLots.insert(file.midLots.begin(), none);
  ERLevel* level = LoadLevelBytes(WriteLevelFile(file));
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->GetNumMidLotObjects(), 2u);
  MidLotObject* empty = *level->GetMidLotObjectListBegin();
  EXPECT_EQ(empty->GetNbProgressionLevel(), 0u);
  EXPECT_EQ(empty->GetCharId(), 0x99u);
  MidLotObject* object = *(level->GetMidLotObjectListBegin() + 1);
  EXPECT_EQ(object->GetTransForm().x, 5.0f);
  EXPECT_EQ(object->GetCharId(), 0x77u);
  EXPECT_EQ(object->GetAnimId(), 0x88u);
  EXPECT_EQ(object->GetClippingDistance(), 40.0f);
  EXPECT_EQ(object->GetTransparency(), 0.25f);
  EXPECT_EQ(object->GetMidlotType(), 3u);
  EXPECT_EQ(object->GetStreamingPriorityAndType(), uint32_t((3 << 5) + 4));
  ASSERT_EQ(object->GetNbProgressionLevel(), 2u);
  // A level's four ids are low-res model, hi-res model, low-res datasets and hi-res datasets.
  // Level 0 is {1, 2, 3, 4}, so the first and last getters give 1 and 4.
  EXPECT_EQ(object->GetLowResModelId(), 1u);
  EXPECT_EQ(object->GetHiResDatasetsId(), 4u);
  // The id getters answer for the current progression level: after this call the same getters move
  // from {1, 2, 3, 4} to {5, 6, 7, 8}.
  object->SetCurrentProgressionLevel(1);
  EXPECT_EQ(object->GetLowResModelId(), 5u);
  EXPECT_EQ(object->GetHiResModelId(), 6u);
  EXPECT_EQ(object->GetLowResDatasetsId(), 7u);
  EXPECT_EQ(object->GetHiResDatasetsId(), 8u);
  level->SafeDelete();
}

TEST(LevelFileTest, AVersion7MidLotRecordHasItsIdsBeforeTheCharacter) {
  LevelFile file = RichLevel(52);
  // The record still has two progression levels in memory, but in this version one set of ids
  // comes back, that of the first level.
  file.levelTypeVersion = 7;
  ERLevel* level = LoadLevelBytes(WriteLevelFile(file));
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->GetNumMidLotObjects(), 1u);
  MidLotObject* object = *level->GetMidLotObjectListBegin();
  EXPECT_EQ(object->GetNbProgressionLevel(), 1u);
  EXPECT_EQ(object->GetLowResModelId(), 1u);
  EXPECT_EQ(object->GetHiResModelId(), 2u);
  EXPECT_EQ(object->GetLowResDatasetsId(), 3u);
  EXPECT_EQ(object->GetHiResDatasetsId(), 4u);
  EXPECT_EQ(object->GetCharId(), 0x77u);
  EXPECT_EQ(object->GetAnimId(), 0x88u);
  EXPECT_EQ(object->GetClippingDistance(), 40.0f);
  // The record was given 100 here. Zero shows that a version-7 level comes back without the
  // priority and type.
  EXPECT_EQ(object->GetStreamingPriorityAndType(), 0u);
  // A version-7 level has its ray-cast list; version 6 has none.
  EXPECT_EQ(level->GetNumRayCastSubModels(), 0);
  level->SafeDelete();
}

TEST(LevelFileTest, AMaskNineWideAndTwoHighCarriesFourBytes) {
  ERLevel* level = LoadLevelBytes(WriteLevelFile(RichLevel(40)));
  ASSERT_NE(level, nullptr);
  const BitArray2D* mask = level->GetMask(0);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->GetOriginX(), 2);
  EXPECT_EQ(mask->GetOriginY(), 3);
  EXPECT_EQ(mask->GetWidth(), 9);
  EXPECT_EQ(mask->GetHeight(), 2);
  // (9 + 7) / 8 = 2 bytes a row. Rows start on a byte boundary, so the size is 2 x 2 = 4 and not
  // the 3 bytes that 18 packed bits would take.
  EXPECT_EQ(mask->GetBytesPerRow(), 2);
  EXPECT_EQ(mask->GetSize(), 4);
  // Get counts from the mask's own corner, not from its origin, and the highest bit of a byte is
  // the leftmost cell. Cell (8, 0) is the top bit of 0x80, and cell (7, 1) is the lowest bit of
  // 0x01.
  EXPECT_TRUE(mask->Get(0, 0));
  EXPECT_TRUE(mask->Get(8, 0));
  EXPECT_FALSE(mask->Get(0, 1));
  EXPECT_TRUE(mask->Get(7, 1));
  // The other two masks are empty.
  ASSERT_NE(level->GetMask(2), nullptr);
  EXPECT_EQ(level->GetMask(2)->GetSize(), 0);
  level->SafeDelete();
}

TEST(LevelFileTest, TwoPriorityPairsWithOneKeyLeaveTheSecond) {
  LevelFile file = RichLevel(52);
  // A pair is a key and an instance index. Key 50 names instance 0 and then instance 2, and the
  // later pair wins, so three pairs leave two entries.
  file.priorityMap = {{50, 0}, {50, 2}, {10, 1}};
  ERLevel* level = LoadLevelBytes(WriteLevelFile(file));
  ASSERT_NE(level, nullptr);
  const auto& map = level->GetPriorityMap();
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.count(50), 1u);
  EXPECT_EQ(map.find(50)->second, level->GetInstance(2));
  EXPECT_EQ(map.find(10)->second, level->GetInstance(1));
  // The instance that lost its key must not count as mapped, or its own state would disagree with
  // the map.
  EXPECT_FALSE(level->GetInstance(0)->IsInPriorityMap());
  EXPECT_TRUE(level->GetInstance(2)->IsInPriorityMap());
  level->SafeDelete();
}

TEST(LevelFileTest, EachVersionReadsItsListsInItsOrder) {
  // Versions 2 to 5 carry no sky-dome count; each list takes the instances named for it.
  struct Case {
    uint16_t version;
    int fading, extra, legacy, rayCast;
  };
  // Fading starts at version 3, extra at 4 and ray-cast at 7, while legacy exists in version 5
  // alone. The numbers serve both as the lists to write and as the counts to expect.
  for (const Case& c : {Case{2, 0, 0, 0, 0}, Case{3, 1, 0, 0, 0}, Case{4, 1, 1, 0, 0},
                        Case{5, 1, 1, 1, 0}, Case{6, 1, 1, 0, 0}, Case{7, 1, 1, 0, 1},
                        Case{8, 1, 1, 0, 1}, Case{9, 0, 0, 0, 0}}) {
    LevelFile file = SampleLevelFile("lists", 0x1, 1, 0);
    file.levelTypeVersion = c.version;
    // Level version 38 is below the thresholds for mid-lot objects and masks, which leaves the
    // lists as the subject of the test.
    file.levelVersion = 38;
    for (int i = 0; i < 4; ++i) file.objects.push_back(LevelObjectRecord{});
    if (c.fading) file.fading = {1};
    if (c.extra) file.extra = {2};
    if (c.legacy) file.legacy = {3};
    if (c.rayCast) file.rayCast = {4};
    // Objects named by no list the version has are left out of the file.
    std::vector<LevelObjectRecord> kept = {file.objects[0]};
    std::vector<LevelRef>* lists[] = {&file.fading, &file.extra, &file.legacy, &file.rayCast};
    for (auto* list : lists) {
      if (list->empty()) continue;
      // Copies the named object and then points the list at its new place, reading the old index
      // before it is overwritten. For version 7 the lists name 1, 2 and 4, so kept holds objects
      // 0, 1, 2 and 4, and the ray-cast reference changes from 4 to 3.
      kept.push_back(file.objects[size_t((*list)[0])]);
      (*list)[0] = int(kept.size()) - 1;
    }
    file.objects = kept;
    if (c.version == 9) {
      // An unknown version reads nothing after the three ints: the file holds no instances.
      file.instances.clear();
      file.objects.clear();
    }
    ERLevel* level = LoadLevelBytes(WriteLevelFile(file));
    ASSERT_NE(level, nullptr) << c.version;
    EXPECT_EQ(level->GetNumInstances(), c.version == 9 ? 0 : 1) << c.version;
    EXPECT_EQ(level->GetNumFadingSubModels(), c.fading) << c.version;
    EXPECT_EQ(level->GetNumExtraSubModels(), c.extra) << c.version;
    EXPECT_EQ(level->GetNumLegacySubModels(), c.legacy) << c.version;
    EXPECT_EQ(level->GetNumRayCastSubModels(), c.rayCast) << c.version;
    level->SafeDelete();
  }
}

TEST(LevelFileTest, GetInstanceAtTheCountAndGetVisInstanceAtTheSizeAreNull) {
  ERLevel* level = LoadLevelBytes(WriteLevelFile(RichLevel(52)));
  ASSERT_NE(level, nullptr);
  EXPECT_NE(level->GetInstance(2), nullptr);
  // The three instances have indexes 0 to 2, so the count itself is the first index past the end.
  EXPECT_EQ(level->GetInstance(3), nullptr);
  EXPECT_EQ(level->GetInstance(-1), nullptr);
  leveltest::ProbeInstance probe;
  level->AppendVisibleInstance(&probe);
  EXPECT_EQ(level->GetVisInstance(0), &probe);
  EXPECT_EQ(level->GetVisInstance(1), nullptr);
  // The visible list holds a pointer to the local probe, so it is emptied before the level goes.
  level->ClearVisibleInstances();
  level->SafeDelete();
}

TEST(LevelFileTest, ALevelOfVersion52LoadsInitsAndWritesWhatItReadsBack) {
  LevelFile file = RichLevel(52);
  file.priorityMap = {{50, 1}, {7, 2}};
  ERLevel* level = LoadLevelBytes(WriteLevelFile(file));
  ASSERT_NE(level, nullptr);
  // The instances know their level straight after the load, while the look-up by id is checked
  // after Init.
  for (int i = 0; i < level->GetNumInstances(); ++i) {
    EXPECT_EQ(level->GetInstance(i)->GetLevel(), level) << "the level's instances are in it";
  }
  level->Init();
  for (int i = 0; i < level->GetNumInstances(); ++i) {
    EInstance* instance = level->GetInstance(i);
    EXPECT_NE(instance->GetFlags() & EInstance::kReadByLevel, 0u);
    EXPECT_EQ(level->FindInstanceById(instance->GetId()), instance);
  }
  EXPECT_EQ(level->GetIdMapSize(), 3u);
  EXPECT_EQ(level->GetRoomCount(), 0);
  EXPECT_EQ(level->GetCloudSkydomeId(0), EResourceManager::CalcId("SKYDOMECLEARA"));
  EXPECT_EQ(level->GetCloudSkydomeId(3), EResourceManager::CalcId("SKYDOMESTORMYA"));

  // The stream is taken after Init, so the copy has to go through Init as well before its bytes
  // can be compared with these.
  const std::vector<uint8_t> written = WriteLevelStream(level);
  ERLevel* copy = ReadLevelStream(written);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetNumInstances(), 3);
  EXPECT_EQ(copy->GetSkydomeCount(), 1);
  EXPECT_EQ(copy->GetNumFadingSubModels(), 1);
  EXPECT_EQ(copy->GetNumMidLotObjects(), 1u);
  EXPECT_EQ(copy->GetPriorityMap().size(), 2u);
  ASSERT_NE(copy->GetMask(0), nullptr);
  EXPECT_EQ(copy->GetMask(0)->GetSize(), 4);
  // The cast is unchecked. It holds because the instances of the sample level are static
  // sub-models.
  auto* sub = static_cast<EIStaticSubModel*>(copy->GetInstance(1));
  EXPECT_EQ(sub->GetModelId(), 0xABCDu);
  EXPECT_EQ(sub->GetSubModelId(), 1u);
  copy->Init();
  // Comparing whole streams also covers fields that no getter above looks at: one lost in reading
  // or changed in writing would show up as a different byte.
  EXPECT_EQ(WriteLevelStream(copy), written);
  copy->SafeDelete();
  level->SafeDelete();
}

TEST(LevelFileTest, RefreshPutsTheReloadedInstancesBeforeTheKeptAndRunTimeOnes) {
  const std::vector<uint8_t> bytes = WriteLevelFile(SampleLevelFile("reload", 0x5, 3, 0));
  ERLevel* level = LoadLevelBytes(bytes);
  ASSERT_NE(level, nullptr);
  level->Init();
  EInstance* kept = level->GetInstance(1);
  // This flag is what lets a file instance outlive the refresh. The other two old ones lack it and
  // are replaced.
  kept->AddFlags(EInstance::kKeptOnReload);
  auto* runTime = new leveltest::ProbeInstance();
  level->InsertInstance(runTime, nullptr);
  ASSERT_EQ(level->GetNumInstances(), 4);
  leveltest::MemoryFile file(bytes);
  level->Refresh(&file);
  // Three instances read again, plus the kept one, plus the one inserted at run time. The pointer
  // to the kept instance stays valid, as the checks below compare it directly.
  ASSERT_EQ(level->GetNumInstances(), 5);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(level->GetInstance(i)->GetId(), uint32_t(100 + i)) << i;
    EXPECT_NE(level->GetInstance(i)->GetFlags() & EInstance::kReadByLevel, 0u);
    EXPECT_EQ(level->GetInstance(i)->GetLevel(), level);
  }
  EXPECT_EQ(level->GetInstance(3), kept);
  EXPECT_EQ(level->GetInstance(4), runTime);
  // A refresh without a file leaves the list as it is, neither dropping instances nor adding them.
  level->Refresh(nullptr);
  EXPECT_EQ(level->GetNumInstances(), 5);
  level->SafeDelete();
}

// Files outside the format fail whole, each at the boundary of its rule.
TEST(LevelFileTest, CountsBeyondTheListsOrTheDataFailTheLoad) {
  struct Case {
    const char* what;
    LevelFile file;
    bool loads;
  };
  // Builds a level without instances whose objects are named once each by the given list, so the
  // length of that list decides whether the load succeeds. The version must be one that carries
  // the list, hence 5 for the legacy one.
  auto withSubModels = [](int count, std::vector<LevelRef> LevelFile::*list, uint16_t version) {
    LevelFile f = SampleLevelFile("counts", 0x2, 0, 0);
    f.levelTypeVersion = version;
    for (int i = 0; i < count; ++i) {
      f.objects.push_back(LevelObjectRecord{});
      (f.*list).push_back(i);
    }
    return f;
  };
  std::vector<Case> cases;
  // Each limit is tried at its last accepted count and one above: 50 fading, 100 extra, 10
  // ray-cast and 100 legacy sub-models, then 5000 instances.
  cases.push_back({"50 fading", withSubModels(50, &LevelFile::fading, 8), true});
  cases.push_back({"51 fading", withSubModels(51, &LevelFile::fading, 8), false});
  cases.push_back({"100 extra", withSubModels(100, &LevelFile::extra, 8), true});
  cases.push_back({"101 extra", withSubModels(101, &LevelFile::extra, 8), false});
  cases.push_back({"10 ray-cast", withSubModels(10, &LevelFile::rayCast, 8), true});
  cases.push_back({"11 ray-cast", withSubModels(11, &LevelFile::rayCast, 8), false});
  cases.push_back({"100 legacy", withSubModels(100, &LevelFile::legacy, 5), true});
  cases.push_back({"101 legacy", withSubModels(101, &LevelFile::legacy, 5), false});
  LevelFile f = SampleLevelFile("many", 0x3, 5000, 0);
  cases.push_back({"5000 instances", f, true});
  f = SampleLevelFile("many", 0x3, 5001, 0);
  cases.push_back({"5001 instances", f, false});
  f = SampleLevelFile("count", 0x3, 2, 0);
  // Overrides the count that is written, so the file announces three instances and holds two.
  f.instanceCount = 3;
  cases.push_back({"an instance count beyond the data", f, false});
  f = RichLevel(52);
  f.midLots[0].levelCount = 3;
  cases.push_back({"progression levels beyond the data", f, false});
  f = RichLevel(52);
  // A 255 x 255 mask needs 32 bytes a row, 8160 in total, and none are supplied.
  f.masks[2] = LevelMaskRecord{1, 0, 0, 255, 255, {}};
  cases.push_back({"a mask beyond the data", f, false});
  f = RichLevel(52);
  f.skydomeCount = 4;
  cases.push_back({"more sky domes than instances", f, false});
  f = RichLevel(52);
  f.fading = {0};
  cases.push_back({"an instance named in two lists", f, false});
  f = RichLevel(52);
  // Object 3 is still in the file, but nothing names it any more. An object without an owner fails
  // the load.
  f.fading.clear();
  cases.push_back({"an object of no list", f, false});
  f = RichLevel(52);
  f.objects[0].boundTreeReference = 2;
  cases.push_back({"a bound-tree reference", f, false});
  f = RichLevel(52);
  f.objects[0].kind = LevelObjectRecord::kInstance;
  f.fading = {0};
  // Object 3 takes the place of object 0 among the instances, so every object is still named once
  // and the wrong kind in the fading list is what remains to be refused.
  f.instances = {3, 1, 2};
  cases.push_back({"a plain instance in a sub-model list", f, false});
  for (const Case& c : cases) {
    ERLevel* level = LoadLevelBytes(WriteLevelFile(c.file));
    EXPECT_EQ(level != nullptr, c.loads) << c.what;
    if (level != nullptr) level->SafeDelete();
  }
}

TEST(LevelFileTest, AnUnregisteredTypeKeyOrAShortFileFails) {
  std::vector<uint8_t> bytes = WriteLevelFile(RichLevel(52));
  // The first group's key (after the leading word and the object count).
  std::vector<uint8_t> unknown = bytes;
  // Byte 8 is the first byte of the key: four bytes of leading word and four of object count come
  // before it.
  unknown[8] ^= 0xFF;
  EXPECT_EQ(LoadLevelBytes(unknown), nullptr);
  // The cuts begin with an empty file. A step of 7 is odd, so successive cuts fall at all four
  // offsets within a 32-bit word. The bound keeps at least five bytes missing.
  for (size_t cut = 0; cut + 4 < bytes.size(); cut += 7) {
    std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + long(cut));
    ERLevel* level = LoadLevelBytes(shorter);
    EXPECT_EQ(level, nullptr) << cut;
    if (level != nullptr) level->SafeDelete();
  }
}

// Big-endian words of a hand-made stream.
struct StreamBytes {
  // The methods append to this buffer and return the object, so a record can be written as one
  // chain in the order it is read.
  std::vector<uint8_t> b;
  StreamBytes& U32(uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
    return *this;
  }
  StreamBytes& U16(uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
    return *this;
  }
  // Six zero words, 24 bytes, stand for the six floats of a bound box.
  StreamBytes& Box() {
    for (int i = 0; i < 6; ++i) U32(0);
    return *this;
  }
  StreamBytes& End() {
    b.push_back(0xB7);
    return *this;
  }
};

TEST(LevelFileTest, AnOldStreamLevelCollectsItsBoundTreeLeavesThenItsLists) {
  // Objects: 0 the level (stream version 1), 1 and 2 bound-tree nodes, 3 to 5 instances.
  StreamBytes s;
  // Six objects, the sum of the group counts below (1 + 2 + 3). References are an object's index
  // plus one, with 0 for none: the level's root word 2 is object 1, and 6 in its first list is
  // object 5.
  s.U32(6);
  // A group is a type key, a version and an object count. The base types have a count of 0 and are
  // listed for their versions.
  s.U32(LevelTypeKey("EStorable")).U16(0).U32(0);
  s.U32(LevelTypeKey("EResource")).U16(1).U32(0);
  s.U32(LevelTypeKey("EInstance")).U16(1).U32(0);
  s.U32(LevelTypeKey("ERLevel")).U16(1).U32(1);
  s.U32(LevelTypeKey("EBoundTreeNode")).U16(0).U32(2);
  s.U32(LevelTypeKey("EIGameInstance")).U16(0).U32(3);
  // The level: level version, three ints, the tree's root, two instance lists (the first names
  // instance 5), an empty priority map, a dropped reference.
  s.U32(30).U32(0).U32(0).U32(0).U32(2).U32(1).U32(6).U32(0).U32(0).U32(0).End();
  // The root node: its left child is node 2, its right a leaf, instance 3.
  s.Box().U32(0).U32(3).U32(4).End();
  // Node 2: its left a leaf, instance 4.
  s.Box().U32(2).U32(5).U32(0).End();
  // The ids equal the object indexes, so the checks on the collected order can tell the instances
  // apart. Instances 3 and 4 hang in the tree and carry the leaf flag; 5 comes from the list.
  for (uint32_t id : {3u, 4u, 5u}) {
    s.U32(id).U32(1).U32(0).U32(0xF | (id != 5 ? EInstance::kBoundTreeLeaf : 0u)).Box().End();
  }
  s.U32(0);
  ERLevel* level = ReadLevelStream(s.b);
  ASSERT_NE(level, nullptr);
  ASSERT_EQ(level->GetNumInstances(), 3);
  // The tree is walked left child first: the root's left is node 2 with leaf 4, then comes its
  // right leaf 3. Instance 5 follows from the list.
  EXPECT_EQ(level->GetInstance(0)->GetId(), 4u);
  EXPECT_EQ(level->GetInstance(1)->GetId(), 3u);
  EXPECT_EQ(level->GetInstance(2)->GetId(), 5u);
  EXPECT_EQ(level->GetPeakInstanceCount(), 3);
  for (int i = 0; i < 3; ++i) {
    // Once collected, the instances keep no trace of the tree: both the leaf flag and the node
    // pointer are cleared.
    EXPECT_EQ(level->GetInstance(i)->GetFlags() & EInstance::kBoundTreeLeaf, 0u);
    EXPECT_EQ(level->GetInstance(i)->GetBoundTreeNode(), nullptr);
  }
  level->SafeDelete();
  // The same objects in a level file: the file form has no bound trees.
  std::vector<uint8_t> file = {0, 0, 0, 0};
  // A level file wraps the stream between a leading and a trailing word, so the refusal below
  // comes from the content and not from missing framing.
  file.insert(file.end(), s.b.begin(), s.b.end());
  file.insert(file.end(), {0, 0, 0, 0});
  EXPECT_EQ(LoadLevelBytes(file), nullptr);
}

TEST(OrderTableRecordTest, SetDefaultsKeepsTheLinkAndTheSortKeys) {
  EOrderTableData a, b;
  a.next = &b;
  a.orderKey = 3.0f;
  a.distanceKey = 4.0f;
  a.sortGroup = 1;
  a.order = 2;
  a.alpha = 0.5f;
  a.flags = 4;
  a.userData = 9;
  // The link survives, so resetting a record that is in a list does not cut off the records behind
  // it. The group returns to 8192, which is 0x2000.
  a.SetDefaults();
  EXPECT_EQ(a.next, &b);
  EXPECT_EQ(a.orderKey, 3.0f);
  EXPECT_EQ(a.distanceKey, 4.0f);
  EXPECT_EQ(a.sortGroup, 8192);
  EXPECT_EQ(a.order, 0);
  EXPECT_EQ(a.alpha, 1.0f);
  EXPECT_EQ(a.flags, 0u);
  EXPECT_EQ(a.userData, 0u);
}

TEST(OrderTableRecordTest, ThePoolHands256RecordsThenTheMainHeap) {
  // The pool is shared by all levels and may already be partly in use, so the test fills it from
  // the present count and expects that count again at the end.
  const int before = ERLevel::GetOTDPoolUsed();
  std::vector<EOrderTableData*> records;
  for (int i = before; i < ERLevel::kOTDPoolSize; ++i) records.push_back(ERLevel::AllocOTD());
  EXPECT_EQ(ERLevel::GetOTDPoolUsed(), ERLevel::kOTDPoolSize);
  // With the pool full a record is still handed out, with the same defaults, but the pool's count
  // does not move. It is freed on its own and stays out of the list below.
  EOrderTableData* extra = ERLevel::AllocOTD();
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(ERLevel::GetOTDPoolUsed(), ERLevel::kOTDPoolSize);
  EXPECT_EQ(extra->sortGroup, 8192);
  ERLevel::FreeOTD(extra);
  // A list of pooled records goes back whole.
  EOrderTableData* head = nullptr;
  for (EOrderTableData* r : records) {
    r->next = head;
    head = r;
  }
  // Takes the head by reference and sets it to null, so the caller is not left with a pointer to
  // returned records.
  ERLevel::FreeOTDList(head);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(ERLevel::GetOTDPoolUsed(), before);
}

TEST(OrderTableRecordTest, RecordsOfFlagsExactlyFourSortLast) {
  ERLevel level;
  std::vector<int> drawn;
  // The callback captures nothing, so it reaches the vector through this static pointer, which is
  // set anew on each run.
  static std::vector<int>* s_drawn;
  s_drawn = &drawn;
  auto callback = [](ELevelDrawData&, EOrderTableData* r) { s_drawn->push_back(int(r->userData)); };
  struct Entry {
    int group;
    uint32_t flags;
  };
  int id = 0;
  for (const Entry& e : {Entry{0x0200, 4}, Entry{0x4000, 5}, Entry{0x2000, 0}, Entry{0x6000, 4}}) {
    // The record is gone before the table is drawn, so the test relies on the insertion keeping
    // its own copy.
    EOrderTableData r;
    r.sortGroup = e.group;
    r.flags = e.flags;
    r.userData = uintptr_t(id++);
    r.callback = callback;
    level.InsertInOrderTable(r);
  }
  level.DrawOrderTable();
  // Records whose flags are not exactly 4 come first by group: 0x2000 (id 2), 0x4000 (id 1). Then
  // come those with 4: 0x0200 (id 0), 0x6000 (id 3). Flags 5 contain the same bit but do not sort
  // last, so the test is for equality, not for the bit.
  EXPECT_EQ(drawn, (std::vector<int>{2, 1, 0, 3}));
}

}  // namespace

// The person animators test their rays against the walls of the level: a level that goes takes
// its walls along, so the animators gather them again.
TEST(LevelFileTest, DestroyingALevelMarksTheAnimatorsWallsStale) {
  ERLevel* level = LoadLevelBytes(WriteLevelFile(RichLevel(52)));
  ASSERT_NE(level, nullptr);
  float distance = 0.0f;
  // The search makes the animators gather their walls, which clears the stale mark. Without this
  // step the mark could already be set, and the last check would prove nothing about the level's
  // end.
  SAnimator2::FindClosestWall(EVec3(0.0f, 0.0f, 0.0f), EVec3(1.0f, 0.0f, 0.0f), distance, 1.0f);
  ASSERT_FALSE(SAnimator2::ShouldUpdateWallArray());
  level->SafeDelete();
  EXPECT_TRUE(SAnimator2::ShouldUpdateWallArray());
}
