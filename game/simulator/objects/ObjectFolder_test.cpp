/*
 * Exercises the objects catalogue against small databases that the tests assemble with
 * ObjectDatabaseWriter and hand to the fixture's Start, which must succeed before m_folder or
 * Namespace() is used. The first group checks entries, namespaces, rumble rows and 16-bit GUIDs.
 * The second checks the selectors made from definitions: their order, multi-tile groups,
 * attributes, user-made persons and release of data. That group also records the global commands
 * sent while the catalogue loads and unloads, so expected command lists depend on when the
 * recorder was last cleared.
 */
#include "game/simulator/objects/ObjectFolder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/ByteOrder.h"
#include "engine/utility/Localization.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjFnTable.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "tools/dataresources/BinaryWriter.h"
#include "tools/locfiles/LanguageFileWriter.h"

namespace {

class ObjectFolderTest : public ObjectDataTest {};

TEST_F(ObjectFolderTest, NamespacesAreTheOffsetsOfTheEntryNamesAndNameTheirFiles) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("Sofa").SemiGlobal("seating");
  db.Namespace("seating");
  ObjectDatabaseWriter::Layout layout;
  db.BuildImage(&layout);
  ASSERT_TRUE(Start(db));

  // Two namespaces are added here, and AddRequiredNamespaces brings the other three: global,
  // template_person and pvn7_baby.
  ASSERT_EQ(m_folder->CountEntries(), 5u);
  const uint32_t sofa = Namespace("sofa");  // names are found without regard to case
  EXPECT_EQ(sofa, layout.names.at("Sofa"));
  EXPECT_EQ(ObjectFolder::GetGlobNamespaceID(), layout.names.at("global"));
  EXPECT_EQ(m_folder->GetTemplatePersonNamespace(), layout.names.at("template_person"));
  EXPECT_EQ(m_folder->GetTemplateBabyNamespace(), layout.names.at("pvn7_baby"));
  EXPECT_EQ(m_folder->FindAResFileByNamespace(sofa), m_folder->FindResFileByString("SOFA"));
  EXPECT_EQ(m_folder->FindResFileByString("chair"), nullptr);
  // A namespace ID is the offset at which an entry's name starts, so sofa + 1 points inside the
  // name "Sofa" and matches no entry. Lookups need the exact offset, not one that merely falls
  // within an entry.
  EXPECT_EQ(m_folder->FindAResFileByNamespace(sofa + 1), nullptr);

  iResFile* file = m_folder->GetFileByID(sofa);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetResFileData(), m_folder->FindResFileByString("sofa"));
  // A second request returns the same iResFile object, so callers may compare files by pointer.
  EXPECT_EQ(m_folder->GetFileByID(sofa), file);
  EXPECT_EQ(m_folder->GetFileByID(ObjectFolder::kNoNamespace), nullptr);
  EXPECT_EQ(m_folder->GetFileByID(sofa + 1), nullptr);
  iResFile* global = m_folder->GetFileByID(ObjectFolder::GetGlobNamespaceID());
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->GetResFileData(), m_folder->FindResFileByString("global"));

  EXPECT_EQ(m_folder->GetSemiGlobalID(sofa), Namespace("seating"));
  // The semi-global link goes one way: the sofa names seating, while seating names nothing and
  // answers kNoNamespace.
  EXPECT_EQ(m_folder->GetSemiGlobalID(Namespace("seating")), ObjectFolder::kNoNamespace);
  EXPECT_EQ(m_folder->GetSemiGlobalID(ObjectFolder::kNoNamespace), ObjectFolder::kNoNamespace);

  EXPECT_EQ(m_folder->GetNamespaceSelector(ObjectFolder::kNoNamespace), nullptr);
  EXPECT_EQ(m_folder->GetNamespaceSelector(sofa), m_folder->GetNamespaceSelector(sofa));

  m_folder->Destroy();
  EXPECT_EQ(m_folder->CountEntries(), 0u);
  // The global namespace ID is read through the class, not through a folder, so Destroy has to
  // reset it; otherwise the offset from this database would still be answered after the catalogue
  // is gone.
  EXPECT_EQ(ObjectFolder::GetGlobNamespaceID(), ObjectFolder::kNoNamespace);
  EXPECT_EQ(m_folder->GetFileByID(sofa), nullptr);
}

// The required namespaces count only together: with pvn7_baby missing, the IDs of global and
// template_person stay unset although both entries are in the database. Start still reports
// success, so callers have to look at the IDs.
TEST_F(ObjectFolderTest, ABuildFileWithoutTheBabyTemplateGivesNoGlobalFile) {
  ObjectDatabaseWriter db;
  db.Namespace("global");
  db.Namespace("template_person");
  ASSERT_TRUE(Start(db));
  EXPECT_EQ(ObjectFolder::GetGlobNamespaceID(), ObjectFolder::kNoNamespace);
  EXPECT_EQ(m_folder->GetTemplatePersonNamespace(), ObjectFolder::kNoNamespace);
}

TEST_F(ObjectFolderTest, NoBuildFileLeavesTheCatalogueEmpty) {
  ObjectFolder folder;  // the fixture's catalogue is not made: this one is the catalogue
  // The second argument is the skip flag: true leaves out definitions whose skip word is set.
  // Having nothing to load is not fatal, and the folder still becomes the one GetObjectFolder
  // returns.
  folder.Init("./", true);
  EXPECT_EQ(GetObjectFolder(), &folder);
  EXPECT_EQ(folder.CountEntries(), 0u);
  EXPECT_EQ(folder.FindResFileByString("global"), nullptr);
}

// Rumble patterns are rows of the objects database's "RumbleDataElement" table, found by name.
TEST_F(ObjectFolderTest, RumblePatternsAreRowsOfTheObjectsDatabaseByName) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.AddRumble("soft", 80, 0.25f).AddRumble("hard", 255, 1.5f);
  ASSERT_TRUE(Start(db));
  const ERQuickdata* objects = m_folder->GetObjectsDatabase();
  ASSERT_NE(objects, nullptr);
  const void* table = objects->getTable("RumbleDataElement");
  ASSERT_NE(table, nullptr);
  for (const char* name : {"soft", "hard"}) {
    const RumbleDataElement* row = m_folder->GetRumbleByName(name);
    ASSERT_NE(row, nullptr) << name;
    // The pointers are equal, so a pattern is the database's own row and not a copy. Callers
    // depend on the database staying loaded for as long as they use it.
    EXPECT_EQ(static_cast<const void*>(row), objects->getRow(table, name)) << name;
  }
  const auto* hard = reinterpret_cast<const uint8_t*>(m_folder->GetRumbleByName("hard"));
  // The strength is stored high byte first, so 255 is the bytes 0 and 255: 0 * 256 + 255. Reading
  // byte by byte keeps the check independent of the host's byte order.
  EXPECT_EQ(hard[0] * 256 + hard[1], 255);  // the strength leads the row
  EXPECT_EQ(m_folder->GetRumbleByName("medium"), nullptr);
  EXPECT_EQ(m_folder->GetRumbleByName(nullptr), nullptr);
  m_folder->Destroy();
  EXPECT_EQ(m_folder->GetRumbleByName("soft"), nullptr);  // no database
}

// Here the database itself loads and only the table is absent, which is a different path from the
// lookup after Destroy, where there is no database at all. Both must end in null.
TEST_F(ObjectFolderTest, AnObjectsDatabaseWithoutRumbleTableHasNoPatterns) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  ASSERT_TRUE(Start(db));
  ASSERT_NE(m_folder->GetObjectsDatabase(), nullptr);
  EXPECT_EQ(m_folder->GetRumbleByName("soft"), nullptr);
}

TEST_F(ObjectFolderTest, GuidsShareTheirLow16BitsAsTheLastRegisteredSays) {
  ObjectFolder folder;
  EXPECT_EQ(ObjectFolder::GetGuid16FromGuid(0x12345678), 0x5678);
  // The result is a signed 16-bit number, so low halves from 0x8000 up come out negative: 0xFFFF
  // becomes -1.
  EXPECT_EQ(ObjectFolder::GetGuid16FromGuid(0x0000FFFF), -1);
  EXPECT_FALSE(folder.GuidAlreadyExists(0x10005678));
  folder.AddNewGuid(0x12345678, nullptr);
  folder.AddNewGuid(0x7AAA5678, nullptr);
  // Both GUIDs have the low half 0x5678, so the second registration replaces the first and
  // 0x12345678 can no longer be recovered from its short form.
  EXPECT_EQ(folder.GetGuidFromGuid16(0x5678), 0x7AAA5678);
  // 0x10005678 was never added. It counts as existing because only the low half, 0x5678, is
  // compared, so a true answer means the short form is taken, not that this exact GUID is known.
  EXPECT_TRUE(folder.GuidAlreadyExists(0x10005678));
  // An unknown key answers 0 and stays registered with 0.
  EXPECT_FALSE(folder.GuidAlreadyExists(0x00001111));
  EXPECT_EQ(folder.GetGuidFromGuid16(0x1111), 0);
  // The same question was answered false just before: looking up an unknown key leaves an entry
  // behind, so these lookups are not read-only and the order of these checks matters.
  EXPECT_TRUE(folder.GuidAlreadyExists(0x00001111));
}

// ---- Selectors ----

// Records every global command; handles none.
struct FolderTestCommander : Commander {
  bool DoCommand(short command, int argument) override {
    commands.push_back({command, argument});
    // Returning false leaves the command unhandled, so the result of GlobalDispatch depends on the
    // other commanders. The dispatch test needs this to tell whether a catalogue exists.
    return false;
  }
  std::vector<std::pair<short, int>> commands;
};

// The catalogue's global commands are recorded by a commander made before it.
class ObjectFolderSelectorTest : public ObjectDataTest {
 protected:
  using Commands = std::vector<std::pair<short, int>>;

  // Also called by hand in the middle of a test, to forget the commands of an earlier load before
  // a second one is checked.
  void SetUp() override { m_recorder.commands.clear(); }

  // Has to stay declared before m_commands: members are initialised in declaration order, and the
  // reference is bound to a vector inside this object.
  FolderTestCommander m_recorder;
  Commands& m_commands = m_recorder.commands;

  // The GUIDs of the selectors in iteration order.
  std::vector<int> IterationOrder() const {
    // Walks with GetNextSelector alone, which leaves the order as it is. GetSelectorByGUID
    // reorders a bucket, so a test that cares about the order must call this before its lookups or
    // allow for them.
    std::vector<int> guids;
    for (ObjSelector* s = m_folder->GetNextSelector(nullptr); s != nullptr;
         s = m_folder->GetNextSelector(s)) {
      guids.push_back(s->GetGUID());
    }
    return guids;
  }
};

TEST_F(ObjectFolderSelectorTest, InitMakesASelectorPerDefinitionAndAnnouncesTheCatalogue) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("template_person").AddObject(1, 0x7101);
  db.Namespace("pvn7_baby").AddObject(1, 0x7201);
  db.Namespace("chair")
      .AddObject(2, 0x1002)
      .AddObject(1, 0x1001)
      .AddObject(3, 0x1003, ObjDbDefinitionRecord({{ObjDefFields::kSkip, 1}}))
      .SemiGlobal("seating");
  db.Namespace("seating");
  ASSERT_TRUE(Start(db));

  EXPECT_EQ(m_commands, (Commands{{137, 0}}));
  // Five definitions are written, and the four that count are 0x7101, 0x7201, 0x1001 and 0x1002.
  EXPECT_EQ(m_folder->CountSelectors(), 4);
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x1003), nullptr);  // its skip word is set
  ObjSelector* chair = m_folder->GetSelectorByGUID(0x1001);
  ASSERT_NE(chair, nullptr);
  EXPECT_STREQ(chair->GetName(), "chair");
  EXPECT_STREQ(chair->GetPath(), "chair");
  EXPECT_EQ(chair->GetNamespaceID(), Namespace("chair"));
  EXPECT_EQ(chair->GetSemiNamespaceID(), Namespace("seating"));
  EXPECT_EQ(chair->GetResFileData(), m_folder->FindResFileByString("chair"));
  // The definition ID comes from the record, not from the order of adding: 0x1001 was added second
  // but carries ID 1.
  EXPECT_EQ(chair->GetDefID(), 1);
  EXPECT_EQ(chair->GetLocation(), ObjSelector::kFromBuildFile);
  EXPECT_FALSE(chair->GetNeedsReset());
  EXPECT_EQ(chair->GetFolder(), m_folder.get());
  EXPECT_NE(chair->GetBehavior(), nullptr);
  EXPECT_EQ(chair->GetInstanceCount(), 0);
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x7101)->GetNamespaceID(),
            m_folder->GetTemplatePersonNamespace());
  ASSERT_NE(m_folder->GetTemplateBaby(), nullptr);
  EXPECT_EQ(static_cast<int32_t>(m_folder->GetTemplateBaby()->guid), 0x7201);
  // Every selector's GUID is registered under its 16-bit form.
  EXPECT_EQ(m_folder->GetGuidFromGuid16(0x1002), 0x1002);
  EXPECT_TRUE(m_folder->GuidAlreadyExists(0x1001));
  // Names are compared without regard to case; the first in iteration order wins.
  EXPECT_EQ(m_folder->GetSelectorByName("CHAIR"), chair);
  EXPECT_EQ(m_folder->GetSelectorByName("table"), nullptr);

  m_folder->Destroy();
  // Destroy sends command 137 just as Init does, so a listener can't tell from the command alone
  // whether the catalogue was filled or emptied.
  EXPECT_EQ(m_commands, (Commands{{137, 0}, {137, 0}}));
  EXPECT_EQ(m_folder->CountSelectors(), 0);
  EXPECT_EQ(m_folder->GetNextSelector(nullptr), nullptr);

  // Without the skip flag every definition becomes a selector.
  m_folder->Init("./", false);
  // The same folder can be started again after Destroy. The count rises from 4 to 5 because
  // 0x1003, whose skip word is set, is now kept.
  EXPECT_EQ(m_folder->CountSelectors(), 5);
  EXPECT_NE(m_folder->GetSelectorByGUID(0x1003), nullptr);
}

TEST_F(ObjectFolderSelectorTest, TheCatalogueAnswersEveryDispatchedCommandWhileItExists) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  // A command nobody handles: false without a catalogue, true while one exists (even an empty
  // one), false again once it is gone.
  EXPECT_FALSE(GlobalDispatch(kCmdObjectKilled, 7));
  ASSERT_TRUE(Start(db));
  for (short command : {short{kCmdObjectKilled}, short{kCmdTimeOfDayChanged}, short{1}})
    EXPECT_TRUE(GlobalDispatch(command, 7)) << command;
  m_folder->Destroy();
  // The answer depends on the folder object existing, not on its contents: Destroy empties it and
  // dispatch still gives true. Only deleting the object, in the next step, brings back false.
  EXPECT_TRUE(GlobalDispatch(kCmdObjectKilled, 7));
  m_folder.reset();
  EXPECT_FALSE(GlobalDispatch(kCmdObjectKilled, 7));
  EXPECT_EQ(m_commands.back(), (std::pair<short, int>{kCmdObjectKilled, 7}));
}

TEST_F(ObjectFolderSelectorTest, ABuildFileWithoutTheBabyTemplateMakesNoSelectors) {
  ObjectDatabaseWriter db;
  db.Namespace("global");
  db.Namespace("template_person").AddObject(1, 0x7101);
  db.Namespace("chair").AddObject(1, 0x1001);
  ASSERT_TRUE(Start(db));
  // The chair and the template person have valid definitions, yet neither becomes a selector,
  // because one missing required namespace stops the whole step. Command 137 is sent all the same.
  EXPECT_EQ(m_folder->CountSelectors(), 0);
  EXPECT_EQ(m_commands, (Commands{{137, 0}}));
}

TEST_F(ObjectFolderSelectorTest, AFoundSelectorMovesToTheHeadOfItsBucket) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  // 0x100, 0x200 and 0x300 share bucket 0; 0x101 is alone in bucket 1. Each selector goes to the
  // head of its bucket, so a bucket lists its selectors in the reverse order of definition IDs.
  db.Namespace("shelf").AddObject(1, 0x100).AddObject(2, 0x200).AddObject(3, 0x300).AddObject(
      4, 0x101);
  ASSERT_TRUE(Start(db));
  EXPECT_EQ(IterationOrder(), (std::vector<int>{0x300, 0x200, 0x100, 0x101}));
  ObjSelector* deep = m_folder->GetSelectorByGUID(0x100);
  ASSERT_NE(deep, nullptr);
  // The lookup moved 0x100 from the end of bucket 0 to its head, and bucket 1 is untouched. A
  // lookup during a walk can therefore lose entries: if the walk stands on 0x200 when 0x100 is
  // looked up, the next step goes on to 0x101 and 0x100 is never visited.
  EXPECT_EQ(IterationOrder(), (std::vector<int>{0x100, 0x300, 0x200, 0x101}));
  EXPECT_EQ(m_folder->GetNextSelector(deep)->GetGUID(), 0x300);
  EXPECT_EQ(m_folder->GetNextSelector(m_folder->GetSelectorByGUID(0x101)), nullptr);
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x400), nullptr);
  EXPECT_EQ(m_folder->GetPlaceholder(), nullptr);
}

// Each new selector goes to the head of its bucket, so bucket 0 holds lamp2's 0x100, then 0x200,
// then lamp's 0x100, and the lookup meets lamp2 first. A walk that found its place by GUID instead
// of by selector would jump from the last 0x100 back to 0x200 and never end.
TEST_F(ObjectFolderSelectorTest, TwoSelectorsOfOneGuidAreBothWalkedAndTheLaterIsFound) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("lamp").AddObject(1, 0x100).AddObject(2, 0x200);
  db.Namespace("lamp2").AddObject(1, 0x100);
  ASSERT_TRUE(Start(db));
  ObjSelector* later = m_folder->GetSelectorByGUID(0x100);
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->GetNamespaceID(), Namespace("lamp2"));
  // The walk visits both and ends.
  EXPECT_EQ(IterationOrder(), (std::vector<int>{0x100, 0x200, 0x100}));
  EXPECT_EQ(m_folder->CountSelectors(), 3);
}

TEST_F(ObjectFolderSelectorTest, MultiTileFamiliesStayInTheirFileAndGroup) {
  using F = ObjDefFields::Fields;
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  // A sofa of group 5: its master (tree table 7), three parts, and a single-tile cushion; a bench
  // of another file with the same group ID.
  db.Namespace("sofa")
      .AddObject(1, 0x2001,
                 ObjDbDefinitionRecord(
                     {{F::kMultiTileGroup, 5}, {F::kSubIndex, -1}, {F::kTreeTableID, 7}}))
      .AddObject(2, 0x2002, ObjDbDefinitionRecord({{F::kMultiTileGroup, 5}, {F::kTreeTableID, -1}}))
      .AddObject(3, 0x2003,
                 ObjDbDefinitionRecord({{F::kMultiTileGroup, 5},
                                        {F::kSubIndex, 0x0100},
                                        {F::kLeadWord, 1},
                                        {F::kTreeTableID, -2}}))
      .AddObject(4, 0x2004,
                 ObjDbDefinitionRecord(
                     {{F::kMultiTileGroup, 5}, {F::kSubIndex, 0x0100}, {F::kSubGroupKey, 1}}))
      .AddObject(5, 0x2005, ObjDbDefinitionRecord({{F::kTreeTableID, 3}}));
  db.Namespace("bench").AddObject(
      1, 0x3001,
      ObjDbDefinitionRecord({{F::kMultiTileGroup, 5}, {F::kSubIndex, 0x0200}, {F::kLeadWord, 1}}));
  ASSERT_TRUE(Start(db));
  ObjSelector* master = m_folder->GetSelectorByGUID(0x2001);
  ObjSelector* origin = m_folder->GetSelectorByGUID(0x2002);
  ObjSelector* lead = m_folder->GetSelectorByGUID(0x2003);
  ObjSelector* keyed = m_folder->GetSelectorByGUID(0x2004);
  ObjSelector* cushion = m_folder->GetSelectorByGUID(0x2005);
  ObjSelector* bench = m_folder->GetSelectorByGUID(0x3001);

  EXPECT_EQ(m_folder->GetMasterSelector(nullptr), nullptr);
  // The master is the definition of the same file and group whose sub index is -1. A selector
  // without a group, or whose file has no master for it, is its own master, as the cushion and the
  // bench show.
  EXPECT_EQ(m_folder->GetMasterSelector(keyed), master);
  EXPECT_EQ(keyed->GetMasterSelector(), master);
  EXPECT_EQ(m_folder->GetMasterSelector(cushion), cushion);
  EXPECT_EQ(m_folder->GetMasterSelector(bench), bench);  // its file has no master
  EXPECT_TRUE(keyed->GetIsMultiTileSubObject());
  EXPECT_FALSE(master->GetIsMultiTileSubObject());
  EXPECT_FALSE(cushion->GetIsMultiTileSubObject());

  EXPECT_EQ(m_folder->GetLeadSelector(origin), lead);
  EXPECT_EQ(m_folder->GetLeadSelector(cushion), nullptr);
  // The sub index packs two tile offsets, high byte first: 0x0100 is asked for as 1, 0. The lead
  // and the keyed part share that index, so the last argument, compared with the sub-group key,
  // decides between them: 1 gives the keyed part, 0 the lead.
  EXPECT_EQ(m_folder->GetSubTileSelector(master, 1, 0, 1), keyed);
  EXPECT_EQ(m_folder->GetSubTileSelector(master, 1, 0, 0), lead);
  EXPECT_EQ(m_folder->GetSubTileSelector(master, 0, 0, 0), origin);
  EXPECT_EQ(m_folder->GetSubTileSelector(master, 2, 0, 0), nullptr);  // only the bench has it
  // The master's own sub index is -1, but asking for a negative offset does not return it.
  EXPECT_EQ(m_folder->GetSubTileSelector(master, -1, 0, 0), nullptr);
  EXPECT_EQ(m_folder->GetSubTileSelector(cushion, 0, 0, 0), nullptr);
  // The parts that are not the master, in iteration order.
  std::vector<ObjSelector*> parts;
  // The parts are numbered from 0 without gaps, so the first null ends the list. The master is
  // left out, and so is the bench, which has the same group ID in another file.
  for (int n = 0; ObjSelector* part = m_folder->GetNthSubSelector(master, n); ++n)
    parts.push_back(part);
  EXPECT_EQ(parts, (std::vector<ObjSelector*>{origin, lead, keyed}));
  EXPECT_EQ(m_folder->GetNthSubSelector(cushion, 0), nullptr);

  // Tree-table IDs: -1 takes the master's, other negatives give none.
  EXPECT_EQ(origin->GetEffectiveTreeTableID(), 7);
  // Its tree-table field is -2. Only -1 means "use the master's", so the lead gets 0 and not 7,
  // and therefore has no tree table.
  EXPECT_EQ(lead->GetEffectiveTreeTableID(), 0);
  EXPECT_EQ(cushion->GetEffectiveTreeTableID(), 3);
  EXPECT_EQ(lead->GetTreeTable(), nullptr);
}

TEST_F(ObjectFolderSelectorTest, ABuildFileWithoutLeadFallsBackToThePartAtTheOrigin) {
  using F = ObjDefFields::Fields;
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("bed")
      .AddObject(1, 0x2101, ObjDbDefinitionRecord({{F::kMultiTileGroup, 2}, {F::kSubIndex, 1}}))
      .AddObject(2, 0x2102, ObjDbDefinitionRecord({{F::kMultiTileGroup, 2}}));
  ASSERT_TRUE(Start(db));
  // Neither part has its lead word set. 0x2101 has sub index 1, so it is off the origin; 0x2102
  // leaves the sub index at 0 and is chosen, even when the question starts from the other part.
  EXPECT_EQ(m_folder->GetLeadSelector(m_folder->GetSelectorByGUID(0x2101)),
            m_folder->GetSelectorByGUID(0x2102));
}

TEST_F(ObjectFolderSelectorTest, TypeAttributeBlocksFollowTheDefinitionsCounts) {
  using F = ObjDefFields::Fields;
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("book")
      .AddObject(1, 0x4001, ObjDbDefinitionRecord({{F::kTypeAttributeCount, 3}}))
      // A damaged count: negative numbers give no attributes rather than a huge array.
      .AddObject(2, 0x4002, ObjDbDefinitionRecord({{F::kTypeAttributeCount, -2}}))
      // Its attributes belong to the GUID 0x4001 (the s32 at offset 184).
      .AddObject(3, 0x4003, ObjDbDefinitionRecord({{184, 0}, {186, 0x4001}}));
  ASSERT_TRUE(Start(db));
  const ObjectTypeAttrBlock* block = m_folder->GetTypeAttrBlock(0x4001);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetNumAttr(), 3);
  EXPECT_EQ(block->GetAttr(2), 0);
  EXPECT_EQ(block->GetAttr(3), 0);  // outside the block
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x4001)->CountTypeAttributes(), 3);
  // The halves 0 and 0x4001 form the 32-bit value 0x00004001, so 0x4003 uses that GUID's block.
  // Its count is the 3 of the other definition, and the array is shared, not copied: a change made
  // through one selector shows in the other.
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x4003)->CountTypeAttributes(), 3);
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x4003)->GetTypeAttributes(), block->GetAttributes());
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x4002)->CountTypeAttributes(), 0);
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x4002)->GetTypeAttributes(), nullptr);
  // A count of 32000 gives an empty block instead of being cut down to the limit; 31999 is still
  // accepted in full.
  EXPECT_EQ(ObjectTypeAttrBlock(1, 32000).GetNumAttr(), 0);
  EXPECT_EQ(ObjectTypeAttrBlock(1, 31999).GetNumAttr(), 31999);
}

TEST_F(ObjectFolderSelectorTest, ADataSetRecordReachingPastTheImageFailsTheLoad) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  std::vector<uint8_t> dataSet(32, 0);
  dataSet[8] = 1;      // a swimming pool
  dataSet[31] = 0x2A;  // shader 42
  db.Namespace("pool").AddObject(1, 0x5001).SetDataSet(1, dataSet).AddObject(2, 0x5002);
  ObjectDatabaseWriter::Layout layout;
  std::vector<uint8_t> image = db.BuildImage(&layout);
  // The 32-bit data-set pointer lies 192 bytes into a definition. This is its place in the image
  // for the pool's first definition, so the test can redirect it after the image is built.
  const uint32_t pointer = layout.definitions.at("pool") + 192;
  {
    ASSERT_TRUE(StartWith(WriteBinaryResource("allobjects.odf", image), db));
    const ObjDefinition* def = m_folder->GetSelectorByGUID(0x5001)->GetDefinition();
    EXPECT_TRUE(ObjDefFields::IsPoolDataSet(*def));
    // The shader is the big-endian word in bytes 28 to 31 of the record. Only byte 31 is set, to
    // 0x2A, which gives 42. An object without a data set answers 0.
    EXPECT_EQ(m_folder->GetSelectorByGUID(0x5001)->GetShaderId(), 42u);
    EXPECT_EQ(m_folder->GetSelectorByGUID(0x5002)->GetShaderId(), 0u);
    // The fixture is restarted by hand to drop the first catalogue and clear the recorder. Without
    // this the final check would also see the commands of the first load and not a single 137.
    TearDown();
    SetUp();
  }
  // The record now starts 8 bytes before the image's end: its shader word lies outside.
  StoreBE32(&image[pointer], static_cast<uint32_t>(image.size() - 8));
  ASSERT_TRUE(StartWith(WriteBinaryResource("allobjects.odf", image), db));
  // The record is 32 bytes long and now has only 8 inside the image. One bad pointer empties the
  // entire catalogue, including 0x5002, which has no data set, while starting still reports
  // success.
  EXPECT_EQ(m_folder->CountEntries(), 0u);
  EXPECT_EQ(m_folder->CountSelectors(), 0);
  EXPECT_EQ(m_commands, (Commands{{137, 0}}));
}

TEST_F(ObjectFolderSelectorTest, PersonsMadeByThePlayerCopyTheTemplates) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("template_person")
      .AddObject(1, 0x7101, ObjDbDefinitionRecord({{ObjDefFields::kObjectType, 2}}))
      .AddFunctions(ObjectFolder::kUserDefID, {4096, 4097});
  db.Namespace("pvn7_baby").AddObject(1, 0x7201);
  ASSERT_TRUE(Start(db));
  // Drops the 137 sent by Start, so the list checked further down holds only what the
  // user-selector calls send.
  m_commands.clear();
  // A GUID of 0 and one already in use are both refused with null, so callers have to check the
  // result before using it.
  EXPECT_EQ(m_folder->AddUserSelector(0, 7, false), nullptr);
  EXPECT_EQ(m_folder->AddUserSelector(0x7101, 7, false), nullptr);  // taken

  ObjSelector* made = m_folder->AddUserSelector(0x6001, 7, false);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x6001), made);
  EXPECT_EQ(made->GetGUID(), 0x6001);
  EXPECT_EQ(made->GetDefinition()->GetID(), 7);
  // The new person gets its own copy of the template's definition. Its ID becomes 7 while the
  // object type 2 is carried over, and the template itself stays unchanged.
  EXPECT_NE(made->GetDefinition(), m_folder->GetTemplatePerson());
  EXPECT_TRUE(made->GetIsPerson());
  EXPECT_EQ(made->GetDefID(), ObjectFolder::kUserDefID);
  EXPECT_EQ(made->GetLocation(), ObjSelector::kUserMade);
  EXPECT_EQ(made->GetNamespaceID(), m_folder->GetTemplatePersonNamespace());
  EXPECT_STREQ(made->GetName(), "UserDefined");
  EXPECT_STREQ(made->GetPath(), "template_person");
  // The function table is the template file's record 128.
  EXPECT_EQ(made->GetFnTable()->GetTreeID(kEntryInit), 4096);

  ObjSelector* baby = m_folder->CreateNewUserSelector(true);
  ASSERT_NE(baby, nullptr);
  EXPECT_EQ(baby->GetNamespaceID(), m_folder->GetTemplateBabyNamespace());
  EXPECT_EQ(baby->GetDefinition()->GetID(), m_folder->GetHighestUserID());
  EXPECT_TRUE(baby->FromUserObject());

  EXPECT_TRUE(m_folder->RemoveSelector(made, true));
  // Adding the two selectors sent nothing. Removing one sends 149 with its GUID and then the
  // general 137.
  EXPECT_EQ(m_commands, (Commands{{149, 0x6001}, {137, 0}}));
  EXPECT_FALSE(m_folder->RemoveSelector(nullptr, true));
  const int before = m_folder->CountSelectors();
  m_folder->DeleteUserSelectors();
  // Only the baby is left to delete, as the other user-made selector has already been removed.
  // Selectors that came from the build file stay.
  EXPECT_EQ(m_folder->CountSelectors(), before - 1);
  EXPECT_EQ(m_commands.size(), 2u);  // no command for these
}

TEST_F(ObjectFolderSelectorTest, TheLastInstanceReleasesTheSelectorsData) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("lamp")
      .AddObject(1, 0x1101, ObjDbDefinitionRecord({{ObjDefFields::kTreeTableID, 2}}))
      .AddTreeTable(2, 0, {ObjDbTreeTableEntry{}});
  ASSERT_TRUE(Start(db));
  ObjSelector* lamp = m_folder->GetSelectorByGUID(0x1101);
  ASSERT_NE(lamp->GetFile(), nullptr);
  EXPECT_EQ(lamp->GetFile()->GetResFileData(), m_folder->FindResFileByString("lamp"));
  ASSERT_NE(lamp->GetTreeTable(), nullptr);
  ASSERT_NE(lamp->GetFnTable(), nullptr);
  m_folder->CreatingInstance(lamp);
  m_folder->CreatingInstance(lamp);
  m_folder->DeletingInstance(lamp);
  // Two instances were created and one deleted, so the count is 1 and the data must stay.
  // GetHeldTreeTable only reports what is loaded, whereas GetTreeTable loads on demand and would
  // hide a release.
  EXPECT_NE(lamp->GetHeldTreeTable(), nullptr);
  m_folder->DeletingInstance(lamp);
  EXPECT_EQ(lamp->GetInstanceCount(), 0);
  EXPECT_EQ(lamp->GetHeldTreeTable(), nullptr);
  EXPECT_EQ(lamp->GetOpenFile(), nullptr);
  // Loaded again on the next use.
  EXPECT_NE(lamp->GetTreeTable(), nullptr);
  m_folder->FreeUnusedData();
  // The table was loaded again while no instance existed, so no deletion would ever release it;
  // FreeUnusedData covers that case.
  EXPECT_EQ(lamp->GetHeldTreeTable(), nullptr);
}

TEST_F(ObjectFolderSelectorTest, ServicePersonsTakeTheirRowOfTheCreationDatabase) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.AddServicePerson("Maid", 0x11, 0x22).AddServicePerson("Baby", 0x33, 0x44);
  db.Namespace("maid").AddObject(1, 0x8001).ServicePersonRow("Maid");
  db.Namespace("butler").AddObject(1, 0x8002).ServicePersonRow("Butler");  // no such row
  db.Namespace("pvn7_baby").AddObject(1, 0x7201);
  db.Namespace("template_person").AddObject(1, 0x7101);
  // The maid's name key has a text in the language; the baby's has none.
  LanguageFileWriter language;
  language.Add(0x11, "Mae");
  const auto texts = language.TextBody();
  const auto keys = language.KeyBody();
  ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                               uint32_t(keys.size()), nullptr, 0));
  ASSERT_TRUE(Start(db));
  // The strings are unloaded before any name is read. The maid's name is still found below, so it
  // was taken while the catalogue started, and the language has to be loaded before that.
  localization::UnloadLanguageStrings();
  ASSERT_NE(m_folder->GetObjectsDatabase(), nullptr);
  // A service person's first name is its row's localised name.
  const unsigned short mae[] = {'M', 'a', 'e', 0};
  EXPECT_TRUE(m_folder->GetSelectorByGUID(0x8001)->GetUserName() == BString2(mae));
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x8002)->GetUserName().length(), 0u);
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x7101)->GetUserName().length(), 0u);
  const void* maid = m_folder->GetServicePersonRow("Maid");
  ASSERT_NE(maid, nullptr);
  // The row begins with its name key as a big-endian word, here the 0x11 that the language table
  // maps to "Mae".
  EXPECT_EQ(LoadBE32(maid), 0x11u);
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x8001)->GetServiceNPC(), maid);
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x8002)->GetServiceNPC(), nullptr);
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x7101)->GetServiceNPC(), nullptr);
  EXPECT_EQ(m_folder->GetServicePersonRow(""), nullptr);
  // A baby made by the player is the service person "Baby".
  ObjSelector* baby = m_folder->AddUserSelector(0x6101, 1, true);
  ASSERT_NE(baby, nullptr);
  // A user-made baby gets its row by the fixed name "Baby", not from its file. A user-made adult,
  // checked next, has no row.
  EXPECT_EQ(baby->GetServiceNPC(), m_folder->GetServicePersonRow("Baby"));
  EXPECT_EQ(m_folder->AddUserSelector(0x6102, 2, false)->GetServiceNPC(), nullptr);
}

TEST_F(ObjectFolderSelectorTest, WithoutTheCreationDatabaseNoSelectorIsMade) {
  ObjectDatabaseWriter db;
  AddRequiredNamespaces(db);
  db.Namespace("chair").AddObject(1, 0x1001);
  // Has to be set before Start, which uses it. The objects database is complete here, so the empty
  // catalogue comes from the absent creation database alone.
  m_withCreationDatabase = false;
  ASSERT_TRUE(Start(db));
  EXPECT_EQ(m_folder->CountSelectors(), 0);
  EXPECT_EQ(m_folder->CountEntries(), 0u);
  EXPECT_EQ(m_commands, (Commands{{137, 0}}));
}

}  // namespace
