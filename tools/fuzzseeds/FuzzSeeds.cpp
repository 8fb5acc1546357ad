#include "tools/fuzzseeds/FuzzSeeds.h"

#include "game/ruq/RuqTukDescription.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "base/memory/MemoryHandle.h"
#include "base/stream/ETypeInfo.h"
#include "engine/graphics/ERFlash.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/ERTexture.h"
#include "engine/utility/LZSSCompressor.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/MoodletInstanceKinds.h"
#include "game/simulator/needs/MoodletSocialKinds.h"
#include "game/simulator/objects/QueltVariableSet.h"
#include "game/simulator/objects/cXObject.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/persons/ClothingItem.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/LotHelper.h"
#include "game/simulator/persons/MTObjectItem.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/ObjectItem.h"
#include "game/simulator/persons/OwnableItem.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/persons/TokenItem.h"
#include "game/simulator/objects/RelMatrix.h"
#include "platform/gx/gx.h"
#include "tools/adpcm/DspAdpcmWriter.h"
#include "tools/animation/AnimChannelEncoder.h"
#include "tools/animation/AnimationWriter.h"
#include "tools/animation/CharacterWriter.h"
#include "tools/arrayres/ArrayWriter.h"
#include "tools/arrayres/WorldWriter.h"
#include "tools/bigfile/BigFileWriter.h"
#include "tools/ctgfile/CTGFileWriter.h"
#include "tools/dataresources/BinaryWriter.h"
#include "tools/dataresources/DatasetWriter.h"
#include "tools/dataresources/TreeSetWriter.h"
#include "tools/familyres/FamilyRecordWriter.h"
#include "tools/fuzzseeds/ActionRecordWorld.h"
#include "tools/fuzzseeds/PersonObjectRecord.h"
#include "tools/fuzzseeds/PersonRecordWorld.h"
#include "tools/fuzzseeds/SaveStreamRecord.h"
#include "tools/gfxres/GraphicsFuzzSeeds.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/levelres/LevelWriter.h"
#include "tools/levelres/WeatherBinWriter.h"
#include "tools/gxtex/GXTexEncoder.h"
#include "tools/homebutton/HomeButtonFiles.h"
#include "tools/wishdata/WishDataWriter.h"
#include "tools/houseres/HouseRecordWriter.h"
#include "tools/hutrecipe/HutRecipeWriter.h"
#include "tools/iff/IffWriter.h"
#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/kelmovie/KelMovieSeeds.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/movie/MovieWriter.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/objdb/ObjectSaveWorld.h"
#include "tools/quickdata/CareersWriter.h"
#include "tools/quickdata/DemographicTablesWriter.h"
#include "tools/quickdata/GameTablesWriter.h"
#include "tools/quickdata/OpportunityWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/quickdata/SocialTablesWriter.h"
#include "tools/resindex/ByteWriter.h"
#include "tools/resindex/DataHeaderWriter.h"
#include "tools/resindex/GlobalIndexWriter.h"
#include "tools/resindex/StructureWriter.h"
#include "tools/savefile/SaveFileWriter.h"
#include "tools/savetables/ConfigBlockWriter.h"
#include "tools/savetables/HouseTablesWriter.h"
#include "tools/soundfx/EffectsWriter.h"
#include "tools/soundfx/NoteTrackWriter.h"
#include "tools/soundfx/SoundResourceWriter.h"
#include "tools/quickdata/WeatherTablesWriter.h"
#include "tools/waypoints/WayPointsWriter.h"

namespace {

using Seeds = std::vector<std::vector<uint8_t>>;

Seeds AnimSeeds() {
  AnimationFile plain;
  plain.name = "wave";
  plain.frameCount = 90;
  plain.nodes = {{-1, 0, 1, 0, 0, 0, 0, 0}, {0, 4, 1, 0, -33, 2, 0, 0}};
  plain.morphChannels = {0, -7};
  plain.constants = {9.0f, 1.0f, 2.0f, 3.0f, 0.75f};
  plain.bitCount = 40;
  plain.bitWords = {0x12345678u, 0xABu};
  plain.noteTrackId = 0x1234;
  AnimationFile::Event e;
  e.words[0] = 1;
  plain.events = {e};

  // Keyed channels of every kind, as the encoder writes them.
  AnimChannelEncoder enc;
  enc.Put(0, 100);
  const int oneAxis =
      enc.AddOneAxisRotation(EVec3(0, 1, 0), {{0, 0.1f}, {3, 1.5f}, {9, -2.9f}}, {12, 3});
  const int rotation = enc.AddRotation({{0, EQuat(EVec3(1, 0, 0), 0.2f), 0.0f, true},
                                        {5, EQuat(EVec3(0, 1, 0), 1.2f), 0.5f, true},
                                        {9, EQuat(EVec3(0, 0, 1), -0.7f), 0.0f, false}},
                                       {14, 4});
  const int vector = enc.AddVec3(
      {{0, EVec3(0, 0, 0), 0.0f, true}, {4, EVec3(1, 5, -2)}, {9, EVec3(0, 0, 9)}}, {16, 4});
  const int scalar = enc.AddScalar({{0, 0.0f}, {5, 1.0f}, {9, 0.5f}}, {10});
  const int visibility = enc.AddVisibility(std::vector<bool>(10, true));
  AnimationFile keyed;
  keyed.name = "walk";
  keyed.frameCount = 10;
  keyed.constants = {0.0f, 7.0f};
  keyed.nodes = {{-oneAxis, 0, 1, -visibility, 0, -scalar, 0, 0},
                 {-rotation, -vector, 0, 0, 0, 0, 0, 0}};
  keyed.morphChannels = {-scalar};
  keyed.bitCount = enc.BitCount();
  keyed.bitWords = enc.Words();
  return {WriteAnimationFile(plain), WriteAnimationFile(keyed)};
}

Seeds CharacterSeeds() {
  CharacterFile c;
  c.name = "tuk";
  CharacterFile::Node root;
  root.name = "root";
  root.indexes = {1};
  CharacterFile::Node arm;
  arm.name = "arm_l";
  arm.firstWord = 0;
  arm.position = EVec3(1, 2, 3);
  arm.flag = true;
  c.nodes = {root, arm};
  c.boundsRadius = 2.5f;
  c.extraFloat = 0.25f;
  CharacterFile bare = c;
  bare.withHeader = false;
  return {WriteCharacterFile(c), WriteCharacterFile(bare)};
}

Seeds BinarySeeds() {
  return {
      WriteBinaryResource("bytes", {1, 2, 3, 4, 5, 6, 7, 8}),
      WriteBinaryResource("image", WriteEmbeddedImage(ByteWriter().U32(20).U32(7).take(), {16}))};
}

// Recipes of house shells in their binary resources: a furnished room, an old priced one, every
// record form, and one whose last record is cut short.
Seeds HutRecipeSeeds() {
  HutRecipeWriter forms;
  forms.Header(20, 500, 2)
      .Floor(1, 2, 1, 3)
      .ShellTile(2, 2, 1)
      .Wall(1, 2, 1, 0x03, 1, 4, 5)
      .Wall(1, 3, 1, 0x01, 10001, 0, 0)
      .FullWall(2, 3, 1, 0x10, 0, 6, 7, 2, 4, 8, 9)
      .Object(1, 2, 2, 4, 20001, 'd')
      .Raw('z', 1, {1, 2});
  std::vector<uint8_t> cut = HutRecipeWriter::Room(3, 3, 2, 1, 16, 900).Bytes();
  cut.resize(cut.size() - 6);
  return {WriteBinaryResource("room_unfur_bin", HutRecipeWriter::Room(4, 3, 2, 1, 16, 900)
                                                    .Object(1, 1, 1, 2, 20001)
                                                    .Bytes()),
          WriteBinaryResource("forms_bin", forms.Bytes()), WriteBinaryResource("cut_bin", cut)};
}

// The input of the language-files target: the text and key bodies' lengths, then the bodies.
Seeds LanguageFileSeeds() {
  auto join = [](const LanguageFileWriter& w, bool gender) {
    const std::vector<uint8_t> texts = w.TextBody();
    const std::vector<uint8_t> keys = w.KeyBody();
    std::vector<uint8_t> out =
        ByteWriter().U32(uint32_t(texts.size())).U32(uint32_t(keys.size())).take();
    out.insert(out.end(), texts.begin(), texts.end());
    out.insert(out.end(), keys.begin(), keys.end());
    if (gender) {
      const std::vector<uint8_t> female = w.GenderBody();
      out.insert(out.end(), female.begin(), female.end());
    }
    return out;
  };
  LanguageFileWriter w;
  w.AddUIKey("month_May", "May").AddKey("job_Chef", "Chef").AddKey("job_Chef_f", "Chef (she)");
  w.Add(5, "same id").Add(5, "\xC3\xA9t\xC3\xA9");
  w.AddFemale(LanguageFileWriter::KeyId("job_Chef"), LanguageFileWriter::KeyId("job_Chef_f"));
  return {join(w, true), join(w, false), join(LanguageFileWriter(), false)};
}

Seeds DatasetSeeds() {
  DatasetWriter d;
  d.Add("notetracks", 0x1111, WriteNoteTrackFile({"steps", 4, {{10, 1, "left"}}}));
  d.Add("binaries", 0x2222, WriteBinaryResource("b", {9, 9}), 3);
  d.AddEnd();
  DatasetWriter empty;
  return {d.Write("house"), empty.Write("none")};
}

Seeds TreeSetSeeds() {
  TreeSetWriter t;
  t.AddTree(0x1000, "idle", {0, 1, 2, 3, 4, 5, 6, 7});
  t.AddTree(0x1001, "greet", {7, 6, 5, 4});
  t.AddChunk("STR#", 0x80, "texts", {'h', 'i', 0});
  return {t.Write("trees")};
}

// With and without the map, the old form, languages, the other byte order and free blocks.
Seeds IffSeeds() {
  IffWriter iff;
  iff.AddResource(IffType("STR#"), 128, "names", {'T', 'u', 'k', 0});
  iff.AddResource(IffType("STR#"), 129, "Names", {1, 2}, 3);
  iff.AddFreeBlock(100);
  iff.AddResource(IffType("OBJD"), -5, "chair", {0, 1, 2, 3, 4, 5, 6, 7}, 0, true);
  iff.AddResource(IffType("BHAV"), 4096, "hidden", {9});
  IffWriter empty;
  return {iff.Build(), iff.Build(IffWriter::kVersion25, false), iff.Build(IffWriter::kVersion20),
          empty.Build()};
}

// Small pictures: video alone with the frame offset table, and video with stereo sound without it.
Seeds MovieSeeds() {
  MovieFile plain;
  plain.width = 32;
  plain.height = 16;
  for (uint32_t i = 0; i < 3; ++i) plain.frames.push_back(MakeMovieFrame(32, 16, i));
  MovieFile sound = plain;
  sound.withOffsetTable = false;
  sound.channels = 2;
  sound.frequency = 8000;
  sound.frameRate = 10.0f;
  for (uint32_t i = 0; i < 2 * 2400; ++i) sound.audio.push_back(int16_t(i * 37));
  sound.quality = 50;
  return {WriteMovie(plain), WriteMovie(sound)};
}

Seeds QuickdataSeeds() {
  QuickdataImageBuilder b(0x80A40000u);
  b.SetName("tuning");
  b.AddTable("Skills", 16,
             {{"Logic",
               ByteWriter().I32(3).U32(0).U32(0).F32(0.5f).take(),
               {{4, QdTarget::String("brainy")}, {8, QdTarget::LanguageSlot(1)}}},
              {"Cooking",
               ByteWriter().I32(7).U32(0).U32(0).F32(1.25f).take(),
               {{4, QdTarget::String("chef")}, {8, QdTarget::LanguageSlot(0)}}}});
  b.AddTable("Empty", 4, {});
  b.AddTable(
      "Moods", 8,
      {{"Happy", ByteWriter().U16(1).U16(5).U32(0).take(), {{4, QdTarget::Row("Moods", "Angry")}}},
       {"Angry", ByteWriter().U16(2).U16(0xFFFD).U32(0).take(), {}}});
  const uint32_t blob = b.AddBlob(ByteWriter().U32(1).U32(0).take(), {{4, QdTarget::Blob(0)}});
  b.AddTable("Blobs", 4, {{"first", ByteWriter().U32(0).take(), {{0, QdTarget::Blob(blob)}}}});
  b.AddLanguage({"Cook", "Think"});
  b.AddLanguage({"Cuisiner", "Penser"});
  QuickdataImageBuilder small;
  small.AddTable("A", 4, {{"x", ByteWriter().U32(1).take(), {}}});
  return {b.Build(), small.Build()};
}

// The game-wide tables: a world database with lighting, level data and lots, a tile database, an
// object-render database and a UI database, each in an image of its own.
Seeds GameTablesSeeds() {
  Seeds seeds;
  {
    QuickdataImageBuilder world;
    world.SetName("WORLD");
    GameTables::AddWorld(world, {{"Default", {0.0f, 6.0f, 18.0f}, 1, 2}, {"Seaside", {5.5f}, 0, 0}},
                         {{"Seaside", 1, 0, 0.0f}, {"", 0, 60, 0.5f}});
    GameTables::AddLotData(world, {{"a", 0, "town", 0, 0, 8, 8, "LogicalLot", "Private", "Editable", 0},
                                   {"b", 0, "town", 8, 0, 8, 8, "Scenery", "Public", "Editable", 1},
                                   {"c", 0, "town", 16, 0, 8, 8, "RabbitHole", "Public", "Empty", 14}});
    seeds.push_back(world.Build());
  }
  {
    QuickdataImageBuilder tiles;
    GameTables::AddWallSet(tiles, {{"w0", 0, 1, 0, 0, 0}, {"w1", 5, 2, 0, 0, 1}});
    GameTables::AddFloorSet(tiles, {{"f0", 3, 4, 0, 0, 2}});
    GameTables::AddFenceSet(tiles, {{"g0", 7, 0, 0, 9, 1}});
    seeds.push_back(tiles.Build());
  }
  {
    QuickdataImageBuilder objects;
    GameTables::AddSpriteTable(objects, {{3, 0x33, {0, 0, 0.5f}, {0.1f, 0.2f}}, {20, 0x20, {}, {}}});
    GameTables::AddCounterModels(objects, {{1, 2, 3}});
    seeds.push_back(objects.Build());
  }
  {
    QuickdataImageBuilder ui;
    GameTables::AddRelationshipTable(ui, {{"r1", 0x54554B01u, 5}});
    GameTables::AddWantCategories(ui, {{"c1", 1, {{2, "want_cooking"}, {7, "want_logic"}}}});
    seeds.push_back(ui.Build());
  }
  return seeds;
}

// Packed records of each version, one at a time (the record's map parts are shared).
std::vector<uint8_t> SaveStreamPacked(int version, bool full) {
  SaveStreamRecord r;
  r.m_count = full ? 0x01020304 : 0;
  r.m_flags[0] = 7;
  r.m_awake = full;
  r.m_name = BString("Tuk");
  const unsigned short title[] = {'H', 'o', 'm', 'e', 0};
  r.m_title = BString2(title);
  if (full) {
    r.m_parts.resize(2);
    r.m_parts[0].m_mood = -3;
    r.m_parts[1].m_weight = 1.5f;
    r.m_parts[1].m_label = BString("arm");
    r.m_owned = {new SaveStreamPart(), nullptr};
    r.m_owned[0]->m_mood = 9;
    r.m_byId[4] = new SaveStreamMapPart();
    r.m_byId[4]->m_label = BString("four");
    r.m_byId[-2] = nullptr;
    r.m_packed[0] = 1;
    r.m_packed[1] = -1000;
    r.m_packed[2] = 0x7FFFFFFF;
    r.m_small[1] = 300;
  }
  Memory::HandleNode* handle = ReconSaveObject(&r, SaveStreamRecord::kType, version);
  if (handle == nullptr) return {};
  const uint8_t* data = static_cast<const uint8_t*>(Memory::HLock(handle));
  std::vector<uint8_t> bytes(data, data + Memory::HGetSize(handle));
  Memory::HFree(handle);
  return bytes;
}

// Mono and stereo, looping or not, short and longer than one 8 KB block.
Seeds SampleSeeds() {
  const std::vector<int16_t> tone = MakeTone(700, 320.0, 32000, 10000.0);
  const std::vector<int16_t> other = MakeTone(700, 500.0, 32000, 6000.0);
  const std::vector<int16_t> longTone = MakeTone(20000, 200.0, 22050, 12000.0);
  return {WriteSampleResource(tone, nullptr, 32000, false),
          WriteSampleResource(tone, &other, 32000, true),
          WriteSampleResource(longTone, nullptr, 22050, true),
          WriteSampleResource(MakeTone(14, 1000.0, 32000, 100.0), nullptr, 32000, false)};
}

Seeds MusicStreamSeeds() {
  const std::vector<int16_t> tone = MakeTone(3000, 320.0, 32000, 10000.0);
  const std::vector<int16_t> other = MakeTone(3000, 500.0, 32000, 6000.0);
  return {WriteAudioStreamResource(tone, nullptr, 32000),
          WriteAudioStreamResource(tone, &other, 32000),
          WriteAudioStreamResource(MakeTone(14, 1000.0, 32000, 100.0), nullptr, 32000)};
}

// Person records in slots present, absent, present: a person with moodlets (timed, paused,
// delayed, with sources), commodities, skill points, family ties and knowledge, and a plain child;
// saved at versions on both sides of the record's format changes; the first two bytes are the
// version.
Seeds PersonRecordSeeds() {
  using namespace Simulation::Moodlets;
  PersonRecordWorld world;
  Seeds seeds;
  for (int version :
       {120, 149, 150, 154, 160, 161, 165, 166, 167, 172, 186, 187, 200, 214, 226}) {
    auto* tuk = new Neighbor;
    MoodletManager& m = *tuk->GetMoodletManager();
    m.AddElement(MoodletNames(93), -10, 700, 3, Origin(12));
    m.AddElementPaused(MoodletNames(203), Origin(2), -1);
    m.AddElement(MoodletNames(164), Origin(5));
    m.AddElement(MoodletNames(122), -20, Origin(7), 31, false);
    m.AddElement(MoodletNames(122), -30, Origin(8), 32, true);
    tuk->GetCommodityManager()->SetCommodity(static_cast<Simulation::CommodityKind>(0x01000001),
                                             -42.5f);
    tuk->GetCommodityManager()->AddCommodity(static_cast<Simulation::CommodityKind>(0x11000003));
    tuk->GetSkillManager()->AddSkillPoints(Simulation::Skills::SkillNames(1), 250.0f, false,
                                           false);
    // Instances with tails of their own: a betrayer, a consoled heart break, a horror.
    m.AddElement(kMoodletBetrayed, Origin(125));
    if (auto* betrayed = dynamic_cast<MoodletBetrayed::MoodletInstanceBetrayed*>(
            m.GetElement(kMoodletBetrayed)))
      betrayed->SetBetrayingTukGuid(0x1234);
    m.AddElement(kMoodletHeartBroken, Origin(167));
    if (auto* broken = dynamic_cast<MoodletHeartBroken::MoodletInstanceHeartBroken*>(
            m.GetElement(kMoodletHeartBroken)))
      broken->SetHasBeenConsoled(true);
    m.AddElement(kMoodletHorrified, Origin(3));
    FamilyRelationships& ties = tuk->GetFamilyRelationships();
    ties.partner = 501;
    ties.mother = 502;
    ties.children = {510, 511};
    ties.siblings = {520};
    tuk->SetID(1);
    tuk->SetGUID(500);
    tuk->SetShortFileName("tuk_500");
    tuk->KnownRecipes() = {4, 8};
    tuk->KnownCompositions() = {2};
    tuk->SetLifetimeHappinessScore(75.0f);
    // The managers' own payloads: the older relationship matrix, a past job, an opportunity.
    tuk->GetRelations()->SetValue(3, 1, 40);
    tuk->GetCareerManager()->JobHistoryList().push_back({2, 1, 0, 0x77, false});
    // A full-time and a part-time job with their people, completed actions and work-day state.
    tuk->SetNeighborPersonData(32, 1);
    tuk->SetNeighborPersonData(49, 3);
    tuk->SetNeighborPersonData(83, 2);
    Simulation::Careers::CareerManager::JobPeople& fullTime =
        tuk->GetCareerManager()->GetJobPeople(false);
    fullTime.completedActions = {2, 5};
    fullTime.coworkers = {601, 602};
    fullTime.subordinates = {603};
    fullTime.boss = 604;
    fullTime.raiseAsked = true;
    tuk->GetCareerManager()->GetJobPeople(true).coworkers = {605};
    tuk->GetCareerManager()->SetMealCountdown(1200);
    // Opportunities: an active one with its events (one of them absent), an alarm and a target,
    // a completed one and a request given to another person.
    Simulation::Opportunities::OpportunityManager& opportunities = *tuk->GetOpportunityManager();
    opportunities.AddActiveOpportunity(9, 2, true);
    Simulation::Opportunities::OpportunityStatus& active = opportunities.ActiveMap().at(9);
    active.Prerequisites().push_back(std::make_unique<Simulation::Opportunities::EventInfo>(
        Simulation::Opportunities::EventInfo{28, 510, 0, 2}));
    active.Prerequisites().push_back(nullptr);
    active.AddAlarmID(77);
    active.SetTargetedGUID(510);
    active.SetAlarmTime(90000);
    opportunities.CompletedMap().try_emplace(3, 3, Simulation::Opportunities::kCompleted, int8_t{0},
                                             false);
    opportunities.AddOpportunityRequest(14);
    opportunities.SetOpportunityRequestStatus(14, Simulation::Opportunities::kActive);
    opportunities.SetOpportunityRequestAssignmentNeighborGUID(14, 520);
    auto* child = new Neighbor(Neighbor::kChild);
    child->SetID(3);
    child->SetGUID(510);
    // The social manager: topics, action memory, a cool-down, party guests, passive topics.
    Simulation::Socializing::SocialManager& social = *tuk->GetSocialManager();
    social.AddTopic(31);
    social.AddTopic(243, child);
    // Topics about and held by another person, and one refreshed rather than doubled.
    social.AddTopic(206, child, child);
    social.AddTopic(116, tuk, child);
    social.AddTopic(31);
    social.RegisterActionPerformed(12);
    social.RegisterActionPerformed(40);
    social.SetWhenSocialDoneToMe(40);
    social.AddUsedTopicalSocial(12);
    social.AddShortTermDesireToSocializeWith(child, 1.5f);
    social.AddPartyWoo(child);
    social.HandlePassiveActiveTopics({185, 248});
    social.SetHasWonFight(true);
    std::vector<Neighbor*> slots = {tuk, nullptr, child};
    std::vector<uint8_t> bytes = {uint8_t((version - 100) >> 8), uint8_t(version - 100)};
    const std::vector<uint8_t> records = WritePersonRecords(slots, version);
    bytes.insert(bytes.end(), records.begin(), records.end());
    seeds.push_back(bytes);
    for (Neighbor* record : slots) delete record;
  }
  return seeds;
}

// The neighbourhood's record with variables, a name, flag words, dead persons and the consistency
// flag, saved on both sides of its gates (123, 173, 199, 224, 226); the first two bytes are the
// version.
Seeds NeighborhoodSeeds() {
  PersonRecordWorld world;
  Seeds seeds;
  for (int version : {110, 122, 123, 172, 173, 199, 210, 224, 226}) {
    Neighborhood town;
    for (int i = 0; i < Neighborhood::kNumVariables; ++i) town.SetNeighborhoodVar(i, short(i * 7));
    town.GetName().assignDebug("Willowmere");
    town.SetFlagWord(0, 0x00010002u);
    town.SetShouldCheckRelationshipConsistency(false);
    Neighbor lost(Neighbor::kElder), gone(Neighbor::kAdult);
    lost.SetGUID(0x30001);
    gone.SetGUID(0x30002);
    town.AddDeadNeighborInfo(&lost);
    town.AddDeadNeighborInfo(&gone);
    std::vector<uint8_t> bytes = {uint8_t((version - 100) >> 8), uint8_t(version - 100)};
    const std::vector<uint8_t> record =
        ReconWrittenBytes([&](ReconBuffer* b) { town.DoStream(b, version); });
    bytes.insert(bytes.end(), record.begin(), record.end());
    seeds.push_back(bytes);
  }
  return seeds;
}

// A queued interaction (a join, with its objects, parameters and flags) with two motive
// increments and a stack of object records, saved on both sides of the join value's move into the
// flag word (116); the first byte is the version.
Seeds InteractionSeeds() {
  ActionRecordWorld world;
  Seeds seeds;
  for (int version : {115, 116, 226}) {
    ActionRecords records;
    records.action = Interaction(world.Object(1), world.Object(2), 4, 60);
    const short vars[4] = {240, -1, 7, 0};
    records.action.SetStackVars(vars);
    records.action.SetIconObject(world.Object(3));
    records.action.SetJoin(true);
    records.action.SetContinuation(true);
    records.action.SetUniqueID();
    records.increments = {{0x01000002, 0.25f, 80.0f}, {0x01000001, -0.5f, -20.0f}};
    records.objects = {{world.Object(2), 1, true}, {world.Object(3), 2, false}};
    std::vector<uint8_t> bytes = {uint8_t(version - 100)};
    const std::vector<uint8_t> record = WriteActionRecords(records, version);
    bytes.insert(bytes.end(), record.begin(), record.end());
    seeds.push_back(bytes);
  }
  return seeds;
}

// The live person's record: person data, three queued interactions (one a join with its objects,
// one must-run, one hidden), two increments, an object record and the running flag, at versions on
// both sides of the join value's move (116); and a person whose animator holds two props, a running
// skill clock and its own description kept under a costume, at versions on both sides of the
// description's arrival (97). The first byte is the version.
Seeds PersonSeeds() {
  ActionRecordWorld world;
  KeepPersonFuzzProps();
  Seeds seeds;
  for (int version : {96, 97, 115, 116, 226}) {
    cXPerson person(nullptr);
    person.CreateSAnimator();
    for (int i = 0; i < 36; ++i) person.SetPersonData(i, static_cast<short>(i * 7 - 20));
    if (version < 100) {
      SAnimator2* animator = person.GetSAnimator();
      animator->AddProp(0x1234ABCD, true);
      animator->AddProp(0x00C0FFEE, false);
      animator->SetNonCostumedTukDescription(new RuqTukDescription(0));
    } else {
      Interaction join(world.Object(1), world.Object(2), 4, 60);
      join.SetIconObject(world.Object(3));
      join.SetJoin(true);
      Interaction mustRun(world.Object(1), world.Object(3), 1, 40);
      mustRun.SetMustRun(true);
      Interaction hidden(world.Object(1), world.Object(2), 2, 10);
      hidden.SetHidden(true);
      for (Interaction* a : {&join, &mustRun, &hidden}) person.GetActionQueue().Enqueue(*a);
      person.GetCommodityIncrements() = {{0x01000002, 0.25f, 80.0f}, {0x01000001, -0.5f, -20.0f}};
      person.GetObjectRecords() = {{world.Object(2), 2, true}};
      person.SetCurrentAction(Interaction(world.Object(1), world.Object(3), 5, 70));
      person.GetFBA().SetCurrentCommodity(0x01000003);
    }
    std::vector<uint8_t> bytes = {uint8_t(version - kFirstPersonFuzzVersion)};
    const std::vector<uint8_t> record = WritePersonObject(person, version);
    bytes.insert(bytes.end(), record.begin(), record.end());
    seeds.push_back(bytes);
  }
  SAnimator2::Services() = AnimatorServices();
  return seeds;
}

// Named 2D arrays: a uniform layer, a mixed one with runs and literals, a layer of 40000 bytes
// (runs cut at 32767) and an empty one, plain and packed.
Seeds Array2dSeeds() {
  arrayres::Array uniform{4, 25, 1, std::vector<uint8_t>(100, 7)};
  arrayres::Array mixed{3, 12, 2, {}};
  for (int i = 0; i < 72; ++i) mixed.elements.push_back(uint8_t(i < 30 ? 0 : i * 5));
  arrayres::Array large{1, 40000, 1, std::vector<uint8_t>(40000, 1)};
  arrayres::Array empty{0, 8, 1, {}};
  Seeds seeds;
  for (const arrayres::Array* a : {&uniform, &mixed, &large, &empty}) {
    for (bool compressed : {false, true}) seeds.push_back(arrayres::WriteArray(*a, compressed));
  }
  return seeds;
}

// The world stream of the fuzz town (lots of 6 by 6 and 5 by 5 tiles): walled lots of one and two
// levels, no lots at all, and a third lot the town does not have.
Seeds WorldStreamSeeds() {
  arrayres::LotLayers walled{6, 6, 2, {}, {}, {}, {}};
  walled.floor.assign(72, 3);
  walled.walls.assign(72 * arrayres::kWallRecordSize, 0);
  for (int x = 1; x <= 4; ++x) {
    walled.walls[size_t(x * 6 + 1) * 8] = 0x02;  // edge towards y - 1 on row 1
    walled.walls[size_t(x * 6 + 1) * 8 + 3] = 1;
  }
  walled.walls[size_t(3 * 6 + 3) * 8] = 0x10;  // a diagonal
  walled.walls[size_t(3 * 6 + 3) * 8 + 3] = 2;
  arrayres::LotLayers plain{
      5, 5, 1, std::vector<uint8_t>(25, 1), {}, {}, std::vector<uint8_t>(25, 0x20)};
  arrayres::LotLayers extra{2, 2, 1, {}, {}, {}, {}};
  return {arrayres::WriteWorldStream({walled, plain}), arrayres::WriteWorldStream({}),
          arrayres::WriteWorldStream({plain, plain, extra})};
}

// One logical lot's stream: one, two and four stories, walled and plain.
Seeds LogicalLotSeeds() {
  arrayres::LotLayers walled{6, 6, 2, {}, {}, {}, {}};
  walled.floor.assign(72, 3);
  walled.walls.assign(72 * arrayres::kWallRecordSize, 0);
  walled.walls[size_t(2 * 6 + 1) * 8] = 0x02;
  walled.walls[size_t(2 * 6 + 1) * 8 + 3] = 1;
  arrayres::LotLayers plain{
      6, 6, 1, std::vector<uint8_t>(36, 1), {}, {}, std::vector<uint8_t>(36, 0x20)};
  arrayres::LotLayers tall{6, 6, 4, std::vector<uint8_t>(144, 2), {}, {}, {}};
  return {arrayres::WriteLotStream(walled), arrayres::WriteLotStream(plain),
          arrayres::WriteLotStream(tall)};
}

// The town's "LotData": houses on Lot_A01 and Lot_B01, a park with a rabbit hole inside it, a
// row of an unknown subdivision, and a table without logical lots.
Seeds LotDataSeeds() {
  Seeds seeds;
  const std::vector<GameTables::LotSpec> town = {
      {"a", 0, "A01", 0, 0, 32, 32, "LogicalLot", "Private", "EditableForPlayer", 0, 0, 5, 12,
       2, 2},
      {"b", 0, "B01", 0, 0, 16, 16, "LogicalLot", "Private", "Editable", 0},
      {"c", 0, "A01", 32, 0, 32, 64, "Park", "Public", "Editable", 3},
      {"d", 0, "A01", 40, 8, 8, 8, "RabbitHole", "Public", "Empty", 14},
      {"e", 0, "Z99", 0, 0, 8, 8, "LogicalLot", "Public", "Editable", 0}};
  for (size_t n : {town.size(), size_t(1), size_t(0)}) {
    QuickdataImageBuilder world;
    world.SetName("WORLD");
    std::vector<GameTables::LotSpec> lots(town.begin(), town.begin() + std::ptrdiff_t(n));
    if (n == 1) lots = {town[2]};
    GameTables::AddLotData(world, lots);
    seeds.push_back(world.Build());
  }
  return seeds;
}

// The older layers: a choice byte and the chosen resource (the lot table, a floor, wall and flag
// level of the 16 by 16 world).
// A street grid with lot entrances, an empty set, and damaged link records.
Seeds WayPointsSeeds() {
  waypoints::Town town = waypoints::StreetGrid(4, 3, 0.0f, 0.0f, 10.0f);
  town.Add({100, 5.0f, -4.0f, 0.0f, 8});
  town.Add({101, 25.0f, -4.0f, 0.5f, 1});
  town.Add({102, 5.0f, 24.0f, 0.0f, 3});
  town.Link(100, 1);
  town.Link(101, 3);
  town.Link(102, 9);
  waypoints::Town damaged = waypoints::StreetGrid(2, 2, 0.0f, 0.0f, 10.0f);
  damaged.links[0].links.push_back(77);
  damaged.links[1].storedCount = int8_t(-2);
  return {town.Write(), waypoints::WriteWayPoints({}, {}), damaged.Write()};
}

Seeds WorldLayersSeeds() {
  Seeds seeds;
  std::vector<uint8_t> table = {0};
  const std::vector<uint8_t> lots =
      arrayres::WriteArray(arrayres::LotIdArray({{0, 0, 2}, {8, 2, 4}}), true);
  table.insert(table.end(), lots.begin(), lots.end());
  seeds.push_back(table);
  for (int choice : {1, 5, 9}) {
    const int elementSize = choice == 5 ? arrayres::kWallRecordSize : 1;
    std::vector<uint8_t> elements(size_t(16 * 16 * elementSize), 0);
    for (size_t i = 0; i < elements.size(); i += size_t(elementSize * 5)) elements[i] = 0x05;
    std::vector<uint8_t> seed = {uint8_t(choice)};
    const std::vector<uint8_t> level =
        arrayres::WriteArray(arrayres::WorldLayerLevel(16, 16, elementSize, elements), true);
    seed.insert(seed.end(), level.begin(), level.end());
    seeds.push_back(seed);
  }
  return seeds;
}

// The household record: a plain household of old and current versions and a player's with its
// statistics, on both sides of each version gate.
Seeds FamilyRecordSeeds() {
  familyres::FamilyRecord family;
  family.houseNumber = 3;
  family.funds = 20000;
  family.petPoints = 15;
  family.members = {501, 502};
  family.name = u"Tukwood";
  family.ownedObjects = {7};
  Seeds seeds;
  for (int version : {101, 134, 187, 226})
    seeds.push_back(familyres::WriteFamilyRecord(family, version));
  family.player = true;
  family.stats[0] = -4;
  family.stats[24] = 9;
  seeds.push_back(familyres::WriteFamilyRecord(family, 226));
  return seeds;
}

// Inventories of every item kind at versions on both sides of each gate of the payload; the first
// byte is the version less 100.
// Descriptions as a user-made person's record carries them: the marker, then the stream.
Seeds TukDescriptionSeeds() {
  Seeds seeds;
  for (int species : {0, 4, 7}) {
    RuqTukDescription description(species);
    description.SetFirstName("Ivy");
    description.SetLastName("Larkspur");
    description.SkinTone() = 3;
    ReconBuffer counter;
    description.DoStream(&counter, 0, true);
    std::vector<uint8_t> bytes(static_cast<size_t>(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kWrite);
    description.DoStream(&writer, 0, true);
    seeds.push_back(bytes);
  }
  return seeds;
}

// The sample's wish data in each header version, and with a version this game does not know.
Seeds WishDataSeeds() {
  Seeds seeds;
  for (int version : {1, 2, 3, 4}) {
    WishDataSpec spec = SampleWishData();
    spec.version = version;
    seeds.push_back(WriteWishData(spec));
  }
  return seeds;
}

// Wishes records over the sample's wish data: an empty one, and one with drawn wishes (one
// accepted), a lifetime wish and a declined wish, at the versions where the record changes.
Seeds WishesSeeds() {
  Seeds seeds;
  const std::vector<uint8_t> body = WriteWishData(SampleWishData());
  WishesDatabase database;
  database.LoadWishes(body.data(), body.size());
  for (int version : {160, 163, 169, 170, 179, 182, 190, 193, 195, 206, 208, 218, 226}) {
    for (bool filled : {false, true}) {
      Simulation::WishesManager wishes;
      if (filled) {
        for (int i = 0; i < 3; ++i) wishes.AddNewPendingWish();
        Wishes::NodeIdentifier first = wishes.GetPendingWishFromId(0)->identifier;
        wishes.Add2ActiveBookmark(first);
        wishes.DeleteFromActiveBookmark(first);
        wishes.Add2ActiveBookmark(wishes.GetPendingWishFromId(1)->identifier);
        wishes.SetLifetimeWish(Wishes::LifetimeWish(database.GetLifetimeWishEventByIndex(2)));
      }
      ReconBuffer counter;
      wishes.DoStream(&counter, version);
      std::vector<uint8_t> bytes(2 + static_cast<size_t>(counter.GetPosition()));
      const int pick = version - 159;  // the target reads 159 + (first two bytes) % 68
      bytes[0] = uint8_t(pick), bytes[1] = uint8_t(pick >> 8);
      ReconBuffer writer(bytes.data() + 2, counter.GetPosition(), ReconBuffer::kWrite);
      wishes.DoStream(&writer, version);
      seeds.push_back(bytes);
    }
  }
  return seeds;
}

Seeds InventorySeeds() {
  Seeds seeds;
  for (int version : {121, 122, 134, 135, 142, 143, 187, 188, 221, 222, 226}) {
    InventoryItems inventory;
    inventory.AddItem(new TokenItem(3, 12, kQuality_Great), kQuality_Great);
    auto* vase = new ObjectItem;
    vase->SetStatusText(2);
    for (int i = 0; i <= ObjectItem::kMaxDataIndex; ++i)
      if (i != 22 && i != 44 && i != 57) vase->SetData(i, static_cast<short>(i * 3));
    inventory.AddItem(vase, kQuality_Normal);
    auto* owned = new OwnableItem;
    owned->SetData(41, 90);
    owned->AddOwner({4, 60});
    owned->AddOwner({9, 20});
    inventory.AddItem(owned, kQuality_Normal);
    inventory.AddItem(new ClothingItem, kQuality_Normal);
    auto* sofa = new MTObjectItem;
    sofa->AddSubItem(0, 0, std::make_unique<ObjectItem>());
    sofa->AddSubItem(1, 0, std::make_unique<ObjectItem>());
    inventory.AddItem(sofa, kQuality_Normal);
    inventory.MarkTokenAsBeingCollected(3);
    ReconBuffer counter;
    inventory.DoStream(&counter, version);
    std::vector<uint8_t> seed(static_cast<size_t>(counter.GetPosition()) + 1);
    seed[0] = static_cast<uint8_t>(version - 100);
    ReconBuffer writer(seed.data() + 1, counter.GetPosition(), ReconBuffer::kWrite);
    inventory.DoStream(&writer, version);
    seeds.push_back(seed);
  }
  return seeds;
}

// The config block: current and older record versions on both sides of each version gate, an
// old-size checksum, stored values outside their ranges, and a wrong build version.
Seeds ConfigBlockSeeds() {
  savetables::ConfigRecord record;
  record.effectsVolume = 40;
  record.screenX = -30;
  record.tutorials = (uint64_t(1) << 3) | (uint64_t(1) << 40);
  record.members = {u"Ada", u"Bo"};
  record.familyName = u"Tukwood";
  record.funds = 2500;
  Seeds seeds;
  for (int version : {10, 13, 14, 16, 17, 18}) {
    record.version = version;
    seeds.push_back(savetables::WriteConfigBlock(record));
  }
  record.oldSizeChecksum = true;
  record.effectsVolume = -5;
  record.directSpeed = 0;
  seeds.push_back(savetables::WriteConfigBlock(record));
  record.buildVersion = 0x42080800;
  seeds.push_back(savetables::WriteConfigBlock(record));
  return seeds;
}

// A house's save tables: each type-table version, identifiers with and without kinds, and a
// demolition list naming a kind and a GUID without one.
Seeds HouseTablesSeeds() {
  savetables::HouseTables tables;
  tables.kinds = {{501, 1, 7}, {502, 2, 8}, {503, 3, -1}};
  tables.objects = {{10, 2}, {11, 1}, {12, 9}};
  tables.demolish = {503, 777};
  Seeds seeds;
  for (int version : {0, 1, 2}) {
    tables.typeVersion = version;
    seeds.push_back(savetables::WriteHouseTablesInput(tables));
  }
  tables.demolish.clear();
  seeds.push_back(savetables::WriteHouseTablesInput(tables));
  return seeds;
}

// The house record: names short and long, on both sides of the dropped block (version 90).
Seeds HouseRecordSeeds() {
  return {houseres::WriteHouseRecord("Maple Lane", 226), houseres::WriteHouseRecord("", 226),
          houseres::WriteHouseRecord("Oak", 89)};
}

// The lot dataset table: datasets flagged for several lots, saved sorted, and an empty table.
Seeds LotDatasetSeeds() {
  Seeds seeds;
  for (int n : {0, 3, 40}) {
    auto table = std::make_unique<LotHelper>();
    for (int i = 0; i < n; ++i) table->FlagDatasetForLot(uint32_t(1000 - i * 7), 1 + i % 32, true);
    ReconBuffer counter;
    table->DoStream(&counter, 226);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
    table->DoStream(&writer, 226);
    seeds.push_back(bytes);
  }
  return seeds;
}

// The simulator's record and the life-span setting, saved at versions on both sides of their
// format changes (64, 101, 160, 171, 192; the spawner's 194 and 196), with three persons'
// relationships; the first two bytes are the version.
Seeds SimulatorRecordSeeds() {
  PersonRecordWorld world;
  RelationshipTown town(true);
  LifeSpan::GetSingleton()->SetLifespan(kLifeSpanLong);
  Seeds seeds;
  for (int version :
       {60, 64, 100, 101, 159, 160, 170, 171, 186, 187, 191, 192, 193, 194, 195, 196, 226}) {
    std::vector<uint8_t> bytes = {uint8_t(version >> 8), uint8_t(version)};
    const std::vector<uint8_t> record = WriteSimulatorRecord(world.Simulator(), version);
    bytes.insert(bytes.end(), record.begin(), record.end());
    seeds.push_back(bytes);
  }
  LifeSpan::DestroySingleton();
  return seeds;
}

// Social tables: the sample long-term states with a few of every other table, and the rules'
// two sides with their lists and texts.
// Careers images: two careers with jobs, day vectors and actions with skill names, and one whose
// single job has no days and no actions.
Seeds CareersSeeds() {
  CareerImage::ActionSpec action;
  action.performanceDelta = 10;
  action.hours = 2.0f;
  action.trainedSkill = "Logic";
  action.bonusSkill = "Charisma";
  CareerImage::JobSpec job;
  job.outfitModel = "suit";
  job.actions = {action, action};
  CareerImage::CareerSpec office{1, {job, job, job}, {0, 0, 0}, 0x57524B01};
  CareerImage::JobSpec night = job;
  night.startHour = 22;
  night.workDays = {1, 0, 1};
  CareerImage::CareerSpec late{2, {night}, {0, 0, 0}, 0};
  CareerImage::JobSpec bare;
  bare.workDays.clear();
  bare.partTimeWorkDays.clear();
  CareerImage::CareerSpec empty{4, {bare}, {0, 0, 0}, 0};
  return {CareerImage::BuildCareersImage({office, late}), CareerImage::BuildCareersImage({empty})};
}

// The story tuning: the sample town's tables, and a small set with a negative desire and
// out-of-order buckets.
Seeds DemographicTablesSeeds() {
  DemographicTables::Set small;
  small.values["DemographicLotDensity"] = {{0.0f, 0.0f, 1.0f, "Move In Household", ""},
                                           {0.7f, -1.0f, 1.0f, "", "Bad Key"},
                                           {1.0f, 1.0f, 1.0f, "", "Emigrate Household"}};
  small.buckets["DemographicFamilySize"] = {{3, 5, 1.0f, 1.0f, "", ""}, {1, 2, 2.0f, 1.0f, "", ""}};
  small.buckets["DemographicRelationshipLiking"] = {{-100, 0, 1.0f, 1.0f, "Befriend", ""},
                                                    {0, 0, 1.0f, 1.0f, "", ""}};
  small.actions = {{"Befriend", 1.0f, 2, 1.0f, -1.0f}, {"Romance", 1.0f, 2, 5.0f, 2.0f}};
  return {DemographicTables::BuildImage(DemographicTables::SampleSet()),
          DemographicTables::BuildImage(small)};
}

Seeds SocialTablesSeeds() {
  SocialTables::Set set;
  set.ltr = SocialTables::SampleLTRRows();
  set.stc = {{"OK", "Neutral", 0, 0},
             {"Friendly", "Friendly", 2, 50},
             {"Awkward", "Awkward", 2, 100}};
  set.commodityDefs = {{1, 1, 0, 0}, {4, 0, 0, 1}, {5, 1, 0, 1}, {8, 0, 1, 1}};
  set.commodityTabs = {{"Friendly", {1, 2, 3, 4, 5, 6, 7, 0, 8, 9}}};
  set.actions = {{10, 3, 5, 2, 1, 3}, {20, 0, 4, 0, 1, 2}};
  set.topics = {{12, 24, 5}};
  set.topicActions = {{12, {}, {10}, {20}}, {12, {5, 6}, {20}, {}}};
  set.stcActions = {{13, {2, 3}, {10, 20}, {10}}};
  SocialTables::LHSRow rule;
  rule.action = 10;
  rule.actorTraits = {0x11000007, -0x11000009};
  rule.testName = "TestCharmingIntro";
  rule.actorAges = "ya";
  rule.responseCommodity = 5;
  SocialTables::LHSRow generic;
  generic.commodity = 4;
  generic.ltr = -13;
  generic.responseCommodity = 4;
  set.lhs = {rule, generic};
  SocialTables::RHSRow reaction;
  reaction.action = 10;
  reaction.commodity = 5;
  reaction.actorLoopAnims = {"a_talk", "a_laugh"};
  reaction.targetLoopAnims = {"t_listen", "t_laugh"};
  reaction.loopBytes = {1, 2};
  reaction.afterCallback = "AfterFriendly";
  set.rhs = {reaction};
  Seeds seeds = {SocialTables::SocialImage(set)};
  SocialTables::Set ltrOnly;
  ltrOnly.ltr = SocialTables::SampleLTRRows();
  seeds.push_back(SocialTables::SocialImage(ltrOnly));
  return seeds;
}

// Opportunities with every kind of sub-record, one without any, and a repeated identifier.
Seeds OpportunityDataSeeds() {
  using namespace OpportunityImage;
  OpportunitySpec full;
  full.id = 10;
  for (int i = 0; i < 7; ++i) full.textKeys[i] = 0x5000u + uint32_t(i);
  full.events = {{500, 1, 3, 0}, {28, 0, 1, 0}, {47, 0, 2, 1}};
  full.completion = EventSpec{39, 2, 1, 0};
  full.ordered = 1;
  full.timeoutEventType = 1;
  full.timeoutDays = 2;
  full.timeoutTime = 61200;
  full.targetType = 1;
  full.targetData = 2;
  full.targetStartTime = 79200;
  full.targetEndTime = 7200;
  full.targetItem = ObjectSpec{7, 1, 2};
  full.targetItemsNeeded = 2;
  full.object = ObjectSpec{1, 0x53480102, 0};
  full.objectRequired = 1;
  full.requirements = {{1, 1, 3, 5}, {5, 0, 0, 100}, {10, 2, 0, 0}, {77, 0, 0, 0}};
  full.completionRewards = {{1, 0, 300}, {8, 0, 10}, {13, 1, 50}};
  full.failureRewards = {{1, 0, -50}};
  OpportunitySpec bare;
  bare.id = 296;
  OpportunitySpec again = full;
  again.category = 4;
  again.type = 1;
  return {BuildOpportunityImage({full, bare}), BuildOpportunityImage({bare, full, again})};
}

Seeds SaveStreamSeeds() {
  return {SaveStreamPacked(1, true), SaveStreamPacked(2, true), SaveStreamPacked(3, true),
          SaveStreamPacked(3, false)};
}

// A small neighbourhood as the save-file writer lays it out.
savefile::Contents SaveFileSeedContents(bool pictures) {
  using savefile::MakeResource;
  using savefile::Tag;
  savefile::Contents c;
  c.config = std::vector<uint8_t>(64, 0x21);
  c.host = {MakeResource(Tag("TATT"), 1, 40, 1), MakeResource(Tag("TUKI"), 1, 300, 2),
            MakeResource(Tag("HOUS"), 1, 20, 3)};
  c.both = {MakeResource(Tag("NGBH"), 1, 200, 4), MakeResource(Tag("FAMI"), 2, 50, 5),
            MakeResource(Tag("User"), 1, 30, 6)};
  if (pictures) c.thumbnails = {{0x1234, savefile::WriteThumbnailPicture(226, 7)}};
  c.house = {MakeResource(Tag("Arry"), 1, 500, 8), MakeResource(Tag("ObjM"), 1, 120, 9)};
  return c;
}

// A card file without its trailing zeros (the target pads them again).
std::vector<uint8_t> TrimmedSaveFile(const savefile::Contents& c) {
  std::vector<uint8_t> image = savefile::WriteSaveFile(c, 17, true);
  while (!image.empty() && image.back() == 0) image.pop_back();
  return image;
}

Seeds SaveFileSeeds() {
  return {TrimmedSaveFile(SaveFileSeedContents(true)),
          TrimmedSaveFile(SaveFileSeedContents(false))};
}

Seeds SaveFileDefaultSeeds() {
  return {savefile::WriteSaveFile(SaveFileSeedContents(true), 17, false),
          savefile::WriteSaveFile(SaveFileSeedContents(false), 16, false)};
}

Seeds OptionsFileSeeds() {
  const std::vector<savefile::OptionsSection> sections = {
      {"Options", {{"SFXVolume", "0.800"}, {"MusicVolume", "0.500"}, {"CurrentLanguage", "EN"}}},
      {"Unlocks", {{"LuckyKarma", "true"}, {"MPGhost", "TRUE"}}}};
  Seeds seeds;
  for (const char* end : {"\n", "\r\n"}) {
    const std::string text = savefile::WriteOptionsText(sections, end);
    seeds.emplace_back(text.begin(), text.end());
  }
  return seeds;
}

// Records of an object without a definition, at two versions (first two bytes), one read as a
// placeholder (third byte).
Seeds ObjectRecordSeeds() {
  Seeds seeds;
  for (int version : {226, 138}) {
    cXObject* o = new cXObject(nullptr);
    o->Initialize();
    for (int i = 0; i < 8; ++i) o->SetAttr(i, short(i * 11 - 20));
    o->SetTemp(2, 99);
    o->SetData(20, 1234);
    o->SetAnimForwardTarget(5);
    // Two keys in the object's relationship matrix.
    o->GetRelMatrix()->SetValue(12, 2, -5);
    o->GetRelMatrix()->SetValue(30, 0, 40);
    std::vector<uint8_t> record(4096);
    ReconBuffer writer(record.data(), int(record.size()), ReconBuffer::kWrite);
    o->ReconStream(&writer, version, false);
    record.resize(size_t(writer.GetPosition()));
    o->DestroyObject();
    const int v = version - 25;
    std::vector<uint8_t> seed = {uint8_t(v), uint8_t(v >> 8), uint8_t(version == 138 ? 1 : 0)};
    seed.insert(seed.end(), record.begin(), record.end());
    seeds.push_back(seed);
  }
  return seeds;
}

// A house's objects as the fuzz target reads them: the length of the save-type table, the table,
// then the objects, as a manager over the target's catalogue saves them (and once at version 55).
Seeds ObjectSaveSeeds() {
  Seeds seeds;
  ObjectSaveWorld world;
  std::unique_ptr<ObjectModule> objects = world.NewObjects();
  auto make = [&](int32_t guid) {
    cXObject* o = objects->ConstructObject(world.Selector(guid), nullptr);
    objects->AddObject(o, 0, true);
    o->Initialize();
    return o;
  };
  cXObject* table = make(ObjectSaveWorld::kTableGUID);
  for (int i = 0; i < 12; ++i) table->SetAttr(i, short(100 + i));
  table->GetRelMatrix()->SetValue(7, 0, 25);  // a person's ownership points
  table->SetStaticAttr(2, 7);
  table->GetObjectArray()[4] = 12;
  table->SetLocation(FTilePt(FInt(3 * 16 + 5), FInt(9 * 16)), 1);
  cXObject* shelf = make(ObjectSaveWorld::kShelfGUID);
  cXObject* cup = make(ObjectSaveWorld::kTableGUID);
  shelf->GetObjectSlot(1)->SetObjectID(cup->GetID());
  cup->SetData(26, shelf->GetID());
  objects->SetIdleStatus(table->GetID(), 25);
  objects->SetTutorialObject(cup);
  objects->DisableBuyAndBuild(table);
  auto seedOf = [](NghResFile& file) {
    auto bytes = [&](uint32_t type, short id) {
      Memory::HandleNode* h = file.GetByID(type, id, nullptr);
      const auto* p = static_cast<const uint8_t*>(Memory::HLock(h));
      return std::vector<uint8_t>(p, p + Memory::HGetSize(h));
    };
    const std::vector<uint8_t> objt = bytes(MakeReconTag('o', 'b', 'j', 't'), 0);
    const std::vector<uint8_t> objm = bytes(MakeReconTag('O', 'b', 'j', 'M'), 1);
    std::vector<uint8_t> seed = {uint8_t(objt.size() >> 8), uint8_t(objt.size())};
    seed.insert(seed.end(), objt.begin(), objt.end());
    seed.insert(seed.end(), objm.begin(), objm.end());
    return seed;
  };
  NghResFile file;
  if (objects->Save(&file) == 0) seeds.push_back(seedOf(file));
  ReconSaveObject(objects.get(), &file, MakeReconTag('O', 'b', 'j', 'M'), 1, 55);
  seeds.push_back(seedOf(file));
  return seeds;
}

// The catalogue's records as the fuzz target reads them: the length of the type attributes, the
// type attributes, then one person made by the player (an adult, a baby), as the target's
// catalogue saves them.
Seeds FolderRecordSeeds() {
  Seeds seeds;
  ObjectSaveWorld world;
  ObjectFolder& folder = *world.Folder();
  std::unique_ptr<ObjectModule> objects = world.NewObjects();
  cXObject* table = objects->ConstructObject(world.Selector(ObjectSaveWorld::kTableGUID), nullptr);
  objects->AddObject(table, 0, true);
  table->Initialize();
  table->SetStaticAttr(0, 31);
  table->SetStaticAttr(2, -7);
  auto bytes = [](NghResFile& file, uint32_t type, short id) {
    Memory::HandleNode* h = file.GetByID(type, id, nullptr);
    if (h == nullptr) return std::vector<uint8_t>();
    const auto* p = static_cast<const uint8_t*>(Memory::HLock(h));
    return std::vector<uint8_t>(p, p + Memory::HGetSize(h));
  };
  NghResFile attributesFile;
  folder.Save(&attributesFile);
  const std::vector<uint8_t> attributes = bytes(attributesFile, MakeReconTag('T', 'A', 'T', 'T'), 1);
  for (bool baby : {false, true}) {
    folder.CreateNewUserSelector(baby);
    NghResFile usersFile;
    folder.SaveUserData(&usersFile);
    folder.DeleteUserSelectors();
    const std::vector<uint8_t> user = bytes(usersFile, MakeReconTag('U', 's', 'e', 'r'), 1);
    std::vector<uint8_t> seed = {uint8_t(attributes.size() >> 8), uint8_t(attributes.size())};
    seed.insert(seed.end(), attributes.begin(), attributes.end());
    seed.insert(seed.end(), user.begin(), user.end());
    seeds.push_back(seed);
  }
  world.MakeCurrent(nullptr);
  return seeds;
}

// Pictures as the save stream packs them: with the present flag, before it, and without a picture.
Seeds ThumbnailSeeds() {
  std::vector<uint8_t> absent = savefile::WriteThumbnailPicture(226, 1);
  absent.resize(13);
  absent[12] = 0;
  return {savefile::WriteThumbnailPicture(226, 7), savefile::WriteThumbnailPicture(133, 2), absent};
}

Seeds SoundEventSeeds() {
  SoundEventFile s;
  s.name = "step";
  s.eventType = 3;
  s.controlGroup = 1;
  s.hitLists = {{{1, 0x5555}, {2, 0}}, {{3, 0x6666}}};
  s.soundTrackId = 0x7777;
  SoundEventFile bare;
  bare.name = "bare";
  bare.hasSettings = false;
  return {WriteSoundEventFile(s), WriteSoundEventFile(bare)};
}

Seeds SoundTrackSeeds() {
  return {WriteSoundTrackDataFile("music", {0x01000010u, 0x02000020u, 0x03000000u, 0}),
          WriteSoundTrackDataFile("none", {})};
}

Seeds AmbientScoreSeeds() {
  AmbientScoreFile a;
  a.s1 = 1, a.s2 = 2, a.s3 = 3;
  a.block = {1, 2, 3, 4, 5, 6, 7, 8};
  a.s4 = 4, a.s5 = 5;
  AmbientScoreFile::Sound birds;
  birds.floats[0] = 1.5f;
  birds.bytes[0] = 2;
  birds.ids = {0x100, 0x200};
  a.sounds = {birds, AmbientScoreFile::Sound()};
  return {WriteAmbientScoreFile(a), WriteAmbientScoreFile(AmbientScoreFile())};
}

Seeds NoteTrackSeeds() {
  NoteTrackFile t;
  t.name = "steps";
  t.notes = {{0, 1, "left"}, {250, 1, "right"}, {500, 7, "sound_step"}};
  return {WriteNoteTrackFile(t)};
}

Seeds SocialAnimSetSeeds() {
  SocialAnimationSetFile s;
  s.name = "greetings";
  s.entries = {{0, 0x1234}, {3, 0x5678}};
  return {WriteSocialAnimationSetFile(s)};
}

Seeds EffectsAttachmentSeeds() {
  EffectsAttachmentFile current;
  current.name = "smoke";
  current.nodes = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  EffectsAttachmentFile old;
  old.name = "spark";
  old.version = 1;
  EffectsAttachmentFile::OldNode n;
  n.vector0[0] = 1.0f;
  n.value28 = 9;
  old.oldNodes = {n};
  return {WriteEffectsAttachmentFile(current), WriteEffectsAttachmentFile(old)};
}

Seeds EffectsEmitterSeeds() {
  EffectsEmitterFile current;
  current.name = "fire";
  current.emitterData.assign(144, 0x11);
  current.initRecord = MakeEmitterInitRecord(0x4444, 2.0f);
  EffectsEmitterFile old;
  old.name = "drip";
  old.version = 1;
  old.emitterData.assign(144, 0x22);
  old.initRecord = MakeOldEmitterInitRecord(0x5555);
  return {WriteEffectsEmitterFile(current), WriteEffectsEmitterFile(old)};
}

Seeds EffectsSequencerSeeds() {
  return {WriteEffectsSequencerFile("fireworks", {1, 2, 3, 4, 5, 6, 7, 8})};
}

Seeds ParticleSeeds() {
  ParticleFile shader;
  shader.name = "glow";
  shader.idText = "12345";
  ParticleFile model;
  model.name = "leaf";
  model.flags = 0x200000;
  model.idText = "678";
  ParticleFile models;
  models.name = "rain";
  models.flags = 0x2000000;
  models.modelCount = 2;
  models.modelIdTexts = {"11", "22"};
  ParticleFile bare = shader;
  bare.withHeader = false;
  return {WriteParticleFile(shader), WriteParticleFile(model), WriteParticleFile(models),
          WriteParticleFile(bare)};
}

Seeds GraphicsSeeds() {
  const struct {
    uint32_t type;
    uint32_t version;
  } kinds[] = {{ERShader::kFileType, ERShader::kMinVersion},
               {ERTexture::kFileType, ERTexture::kMinVersion},
               {ERFont::kFileType, ERFont::kMinVersion},
               {ERModel::kFileType, ERModel::kMaxVersion},
               {ERFlash::kFileType, ERFlash::kMinVersion}};
  Seeds seeds;
  for (const auto& k : kinds) {
    DataHeaderFields fields;
    fields.type = k.type;
    fields.version = k.version;
    fields.name = "item";
    seeds.push_back(WriteResourceFile(fields, std::vector<uint8_t>(24, 0x5A)));
  }
  const Seeds written = GraphicsResourceFuzzSeeds();
  seeds.insert(seeds.end(), written.begin(), written.end());
  for (std::vector<uint8_t>& model : ModelFuzzSeeds()) seeds.push_back(std::move(model));
  return seeds;
}

// Structures of the storable classes the structure target registers ("TestNode": a value and two
// references; "TestLeaf": a node and a float), and one naming a resource class.
Seeds StructureSeeds() {
  const uint32_t storable = ETypeInfo::CalcKey("EStorable");
  const uint32_t node = ETypeInfo::CalcKey("TestNode");
  const uint32_t leaf = ETypeInfo::CalcKey("TestLeaf");
  auto nodeData = [](int value, uint32_t a, uint32_t b) {
    return ByteWriter().I32(value).U32(a).U32(b).take();
  };
  StructureWriter mixed;
  mixed.AddEmptyGroup(storable, 0);
  mixed.AddGroup(node, 3, {nodeData(20, 3, 2), nodeData(22, 0, 0)});
  mixed.AddGroup(leaf, 5, {ByteWriter().I32(21).U32(1).U32(0).F32(1.5f).take()});
  StructureWriter self;
  self.AddEmptyGroup(storable, 0);
  self.AddGroup(node, 3, {nodeData(7, 1, 0)});
  // A behaviour-tree set named in a structure (the class cannot be read from a stream).
  StructureWriter trees;
  trees.AddEmptyGroup(storable, 0);
  trees.AddEmptyGroup(ETypeInfo::CalcKey("EResource"), 0);
  trees.AddGroup(ETypeInfo::CalcKey("ERQueltTreeSet"), 0, {ByteWriter().U32(0).U32(0).take()});
  return {mixed.Write(), self.Write(), trees.Write(), {0, 0, 0, 0}};
}

Seeds GlobalIndexSeeds() {
  GlobalIndexWriter index;
  index.AddType(0, "animations", {{0x10, 0, 40}, {0x20, 40, 12}});
  index.AddType(0, "textures", {{0x30, 0, 8}}, IndexHeader::Old);
  index.AddType(0, "empty", {});
  return {index.WriteIndexFile(0)};
}

Seeds IndexBlockSeeds() {
  return {WriteIndexBlock({{0x10, 0, 40}, {0x20, 40, 12}, {0x20, 52, 1}}, IndexHeader::New),
          WriteIndexBlock({{0x30, 0, 8}}, IndexHeader::Old), WriteIndexBlock({}, IndexHeader::New)};
}

Seeds BigFileSeeds() {
  Seeds seeds;
  const struct {
    int form;
    int digit;
  } forms[] = {{1, 4}, {2, 4}, {3, 3}, {3, 6}};
  for (const auto& f : forms) {
    BigFileWriter w(f.form, f.digit);
    w.Add("house.bin", {1, 2, 3, 4});
    w.Add("Garden/Tree.bin", {5, 6});
    w.AddReference("elsewhere", 0x100, 0xFFFFFFFFu);
    if (f.form != 1) w.SetDebugBlock('V', 123, 0xBEEF);
    std::vector<uint8_t> out;
    if (w.Write(out)) seeds.push_back(out);
  }
  return seeds;
}

// Game files of numbers and strings in both length forms, and XML texts the movies parse.
Seeds CTGFileSeeds() {
  CTGFileWriter numbers;
  numbers.String("Tuk").Integer(42).Float(0.5f).String("").Byte(7);
  CTGFileWriter lengths;
  lengths.String(std::string(254, 'a')).String(std::string(300, 'b')).String("end");
  CTGFileWriter odd;
  odd.LongLength(-1).Raw("abc").LongLength(12).Raw("short");
  return {numbers.Bytes(), lengths.Bytes(), odd.Bytes()};
}

Seeds XmlSeeds() {
  Seeds seeds;
  for (const char* text : {
           "<?xml version=\"1.0\"?>\n<tuks>\n  <tuk name=\"Ada\" age='30'/>\n"
           "  <tuk name=\"Bo &amp; Cy\">likes &lt;cake&gt;</tuk>\n</tuks>",
           "<menu><!-- items --><item id=1>Eat</item><item id=2/>tail<sub><a><b>x</b></a></sub>"
           "</menu>",
           "<text>&#65;&#x42;&nbsp;&quot;</text>",
       }) {
    seeds.emplace_back(text, text + std::strlen(text));
  }
  return seeds;
}

Seeds LzssSeeds() {
  std::string text = "The Tuks of Maple Lane had a party; the Tuks of Maple Lane had a party. ";
  for (int i = 0; i < 4; ++i) text += text;
  std::vector<unsigned char> in(text.begin(), text.end());
  std::vector<uint8_t> out(in.size() * 2 + 16);
  const int n = LZSSCompressor::Encode(in.data(), static_cast<int>(in.size()), out.data(),
                                       static_cast<int>(out.size()));
  out.resize(n > 0 ? n : 0);
  std::vector<unsigned char> zeros(300, 0);
  std::vector<uint8_t> packedZeros(700);
  const int z = LZSSCompressor::Encode(zeros.data(), 300, packedZeros.data(), 700);
  packedZeros.resize(z > 0 ? z : 0);
  return {out, packedZeros};
}

// Texture levels (the gxtexture target's header, a palette for the colour-index formats, then the
// image) of a 12 x 10 gradient in each format the encoder writes.
Seeds GxTextureSeeds() {
  const int width = 12, height = 10;
  std::vector<uint8_t> rgba(width * height * 4), indices(width * height);
  for (int i = 0; i < width * height; ++i) {
    rgba[4 * i] = uint8_t(i * 2), rgba[4 * i + 1] = uint8_t(255 - i),
             rgba[4 * i + 2] = uint8_t(i * 7);
    rgba[4 * i + 3] = uint8_t(i % 3 == 0 ? 255 : i);
    indices[i] = uint8_t(i);
  }
  std::vector<uint8_t> paletteRgba(256 * 4);
  for (size_t i = 0; i < paletteRgba.size(); ++i) paletteRgba[i] = uint8_t(i * 13);
  Seeds seeds;
  for (int format : {GX_TF_I4, GX_TF_I8, GX_TF_IA8, GX_TF_RGB565, GX_TF_RGB5A3, GX_TF_RGBA8,
                     GX_TF_CMPR, GX_TF_C4, GX_TF_C8}) {
    const bool indexed = format == GX_TF_C4 || format == GX_TF_C8;
    std::vector<uint8_t> image, palette;
    if (indexed ? !GXTexEncodeIndexed(format, indices.data(), width, height, image) ||
                      !GXTexEncodePalette(GX_TL_RGB5A3, paletteRgba.data(), 256, palette)
                : !GXTexEncode(format, rgba.data(), width, height, image)) {
      continue;
    }
    std::vector<uint8_t> seed = {uint8_t(format), width - 1, height - 1, GX_TL_RGB5A3};
    seed.insert(seed.end(), palette.begin(), palette.end());
    seed.insert(seed.end(), image.begin(), image.end());
    seeds.push_back(seed);
  }
  return seeds;
}

// Texture palette files: the HOME-button menu's icon, and a 4 x 4 one.
Seeds TexturePaletteSeeds() {
  std::vector<uint8_t> rgba(16 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 11);
  Seeds seeds = {WriteTPLFile(rgba.data(), 4, 4)};
  std::vector<uint8_t> icon(16 * 16 * 4, 0xC0);
  seeds.push_back(WriteTPLFile(icon.data(), 16, 16));
  return seeds;
}

// A keyed node record (version 0, a 64-byte name, a value, a count, then the points), as a model
// carries its cameras (96-byte points) and dummies (80-byte points); and the light records.
Seeds ModelNodeSeeds() {
  auto record = [](const std::string& name, int points, int pointSize) {
    ByteWriter w;
    w.U32(0);
    std::vector<uint8_t> field(64, 0);
    std::copy(name.begin(), name.end(), field.begin());
    w.Bytes(field).U32(5).U32(static_cast<uint32_t>(points));
    for (int p = 0; p < points; ++p)
      for (int i = 0; i < pointSize / 4; ++i) w.F32(float(p * 100 + i));
    return w.take();
  };
  std::vector<uint8_t> light;
  {
    ByteWriter w;
    w.U16(2).U16(7).U32(9).F32(1).F32(0.5f).F32(0.25f).F32(3).F32(4);
    for (int i = 0; i < 16 + 8; ++i) w.F32(float(i));
    w.U8(1).F32(1).F32(2).F32(3).F32(5).F32(6).F32(7).F32(8);
    light = w.take();
  }
  return {record("camera one", 2, 96), record("dummy", 3, 80), light};
}

// The object data save record: the form byte, the type code, then the record of a store with
// values of its own (cached, forced, differing from its category's and back to them).
std::vector<uint8_t> ObjectDataRecord(int version, int type) {
  QueltVariableSet vars;
  vars.Initialize(type, 12, 3);
  const short writes[][2] = {{1, 6},   {8, 0x4020}, {23, 4}, {23, 2}, {41, 180},
                             {12, -3}, {67, 1},     {72, 9}, {73, 2}, {39, -70}};
  for (const auto& w : writes) vars.WriteVar(w[0], w[1]);
  ReconBuffer count;
  vars.ReconStream(&count, version);
  std::vector<uint8_t> bytes(2 + count.GetPosition());
  bytes[0] = version >= QueltVariableSet::kWideKeysVersion ? 0 : 1;
  bytes[1] = static_cast<uint8_t>(type);
  ReconBuffer out(bytes.data() + 2, count.GetPosition(), ReconBuffer::kWrite);
  vars.ReconStream(&out, version);
  return bytes;
}

Seeds ObjectDataSeeds() {
  return {ObjectDataRecord(149, 1), ObjectDataRecord(148, 1), ObjectDataRecord(149, 8),
          ObjectDataRecord(149, 19)};
}

Seeds ObjDbSeeds() {
  ObjDbTreeTableEntry sit;
  sit.checkTree = 4097;
  sit.ads.resize(1);
  sit.ads[0].id = 3;
  ObjDbTreeTableEntry stand;
  stand.index = 1;
  stand.flags = 0x40041;
  stand.attenuation = 0;
  stand.customAttenuation = 0.5f;
  stand.activation = 0x12345678;
  stand.ads = {{.personality = 1, .minimum = 5, .range = 3, .id = 2},
               {.personality = 0, .minimum = 0, .range = 0, .id = 4},
               {.personality = 2, .minimum = 7, .range = 1, .id = 2}};
  ObjDbSlot routing;
  routing.kind = 3;
  routing.routingFlags = 0x15;
  ObjDbSlot held;
  held.kind = 0;
  held.stdHeight = 3;
  ObjDbSlot sprite;
  sprite.kind = 1;
  ObjectDatabaseWriter small;
  small.Namespace("global").AddConstants(256, {1, 2}).AddStrings(1, {"hello"});
  small.Namespace("lamp").SemiGlobal("global").AddSound(4, 9);
  ObjectDatabaseWriter full;
  full.Namespace("global").AddFloatConstants(1, {{"low attenuation", 0.5f}, {"high", 2.0f}});
  full.Namespace("chair")
      .AddObject(2, 0x1002)
      .AddObject(1, 0x1001)
      .AddAnimTable(1, {5, 6})
      .AddPropTable(3, {{1, 2, 3}})
      .AddStrings(1, {"sit", "stand"})
      .AddLocStrings(2, {7, 8})
      .AddSound(1, 99)
      .AddCatalog(1, 1, 2, 3)
      .AddConstants(4096, {3, 4, 5})
      .AddTreeTable(1, 0, {sit, stand})
      .AddSlotList(1, {{0, 3}, {0, 0}})
      .AddSlotList(2, {routing.Bytes(), held.Bytes(), sprite.Bytes()})
      .AddObject(3, 0x1003, ObjDbDefinitionRecord({{14, -1}, {20, 2}, {22, -1}, {180, 2}}))
      .SetDataSet(3, {0, 0, 0, 0, 0, 0, 0, 0, 1})
      .AddFunctions(1, {256, 4096})
      .SemiGlobal("seating")
      .ServicePersonRow("Maid");
  full.Namespace("seating");
  // The body of a 'SLOT' resource, which the target also reads.
  return {small.BuildImage(), full.BuildImage(), ObjectDatabaseWriter().BuildImage(),
          ObjDbSlotListBody({routing, held, sprite})};
}

const std::vector<FuzzSeedSet> kSets = {
    {"ambientscore", AmbientScoreSeeds},
    {"anim", AnimSeeds},
    {"array2d", Array2dSeeds},
    {"bigfile", BigFileSeeds},
    {"bundle", BundleFuzzSeeds},
    {"binary", BinarySeeds},
    {"hutrecipe", HutRecipeSeeds},
    {"character", CharacterSeeds},
    {"configblock", ConfigBlockSeeds},
    {"ctgfile", CTGFileSeeds},
    {"dataset", DatasetSeeds},
    {"demographictables", DemographicTablesSeeds},
    {"effectsattachment", EffectsAttachmentSeeds},
    {"effectsemitter", EffectsEmitterSeeds},
    {"effectssequencer", EffectsSequencerSeeds},
    {"familyrecord", FamilyRecordSeeds},
    {"folderrecords", FolderRecordSeeds},
    {"font", FontFuzzSeeds},
    {"gametables", GameTablesSeeds},
    {"globalindex", GlobalIndexSeeds},
    {"graphics", GraphicsSeeds},
    {"gxtexture", GxTextureSeeds},
    {"houserecord", HouseRecordSeeds},
    {"housetables", HouseTablesSeeds},
    {"iff", IffSeeds},
    {"indexblock", IndexBlockSeeds},
    {"interaction", InteractionSeeds},
    {"tukdescription", TukDescriptionSeeds},
    {"wishdata", WishDataSeeds},
    {"wishes", WishesSeeds},
    {"inventory", InventorySeeds},
    {"kelgeometry", KelGeometrySeeds},
    {"kelmovie", KelMovieSeeds},
    {"languagefiles", LanguageFileSeeds},
    {"level", LevelFuzzSeeds},
    {"logicallots", LogicalLotSeeds},
    {"lotdata", LotDataSeeds},
    {"lotdatasets", LotDatasetSeeds},
    {"lzss", LzssSeeds},
    {"modelnodes", ModelNodeSeeds},
    {"movie", MovieSeeds},
    {"musicstream", MusicStreamSeeds},
    {"notetracks", NoteTrackSeeds},
    {"objdb", ObjDbSeeds},
    {"objectdata", ObjectDataSeeds},
    {"objectrecord", ObjectRecordSeeds},
    {"objectsave", ObjectSaveSeeds},
    {"optionsfile", OptionsFileSeeds},
    {"particle", ParticleSeeds},
    {"person", PersonSeeds},
    {"neighborhood", NeighborhoodSeeds},
    {"careers", CareersSeeds},
    {"opportunitydata", OpportunityDataSeeds},
    {"personrecord", PersonRecordSeeds},
    {"quickdata", QuickdataSeeds},
    {"samples", SampleSeeds},
    {"savefile", SaveFileSeeds},
    {"savefiledefault", SaveFileDefaultSeeds},
    {"savestream", SaveStreamSeeds},
    {"shader", ShaderFuzzSeeds},
    {"simulatorrecord", SimulatorRecordSeeds},
    {"socialanimset", SocialAnimSetSeeds},
    {"socialtables", SocialTablesSeeds},
    {"soundevent", SoundEventSeeds},
    {"soundtrack", SoundTrackSeeds},
    {"structure", StructureSeeds},
    {"texture", TextureFuzzSeeds},
    {"texturepalette", TexturePaletteSeeds},
    {"thumbnail", ThumbnailSeeds},
    {"treeset", TreeSetSeeds},
    {"waypoints", WayPointsSeeds},
    {"weatherbin", WeatherBinFuzzSeeds},
    {"weatherrecord", WeatherTables::WeatherRecordFuzzSeeds},
    {"worldlayers", WorldLayersSeeds},
    {"worldstream", WorldStreamSeeds},
    {"xml", XmlSeeds},
};

}  // namespace

const std::vector<FuzzSeedSet>& FuzzSeedSets() { return kSets; }

bool WriteFuzzSeeds(const std::string& folder, std::string* error) {
  namespace fs = std::filesystem;
  for (const FuzzSeedSet& set : kSets) {
    const fs::path dir = fs::path(folder) / set.target;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    if (ec) {
      *error = "cannot make " + dir.string() + ": " + ec.message();
      return false;
    }
    const Seeds seeds = set.make();
    for (size_t i = 0; i < seeds.size(); ++i) {
      const std::string name = "seed-" + std::to_string(i);
      if (!WriteDataFile(dir.string(), name, seeds[i])) {
        *error = "cannot write " + (dir / name).string();
        return false;
      }
    }
  }
  return true;
}
