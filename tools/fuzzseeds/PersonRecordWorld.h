// What the person-record and simulator-record fuzz targets and their seeds share: a simulator
// world with a moodlet table of a few types, the neighbourhood's person records ('NBRS') and the
// simulator's own record.
#pragma once

#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconStream.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/RelationshipManager.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/MoodletTableWriter.h"

// Moodlet types by their codes in the game's list: hungry, well rested (permanent, with a facial
// idle), exhausted, sleepy (with a delay), mourning, tranquil, and kinds whose instances save
// tails of their own: betrayed, heart broken, horrified, creeped out.
inline std::vector<MoodletRowSpec> PersonRecordMoodletRows() {
  return {{93, -10, 90},      {203, 20, -1, 3, 0, 1, 0, 1, "smile"},
          {57, -30, 60, 4},   {164, -5, 120, 1, 30},
          {122, -20, 600, 2}, {Simulation::Moodlets::kMoodletTranquil, 15, 240, 5},
          {17, -25, 600, 2},  {88, -35, 600, 2},
          {91, -15, 60, 1},   {36, -10, 60, 1}};
}

class PersonRecordWorld {
 public:
  PersonRecordWorld() {
    m_disc.Write("moodlets.bin", MoodletsImage(PersonRecordMoodletRows()));
    m_file = ENgcFile::Creator(nullptr, "moodlets.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny,
                               0, 0);
    Simulation::Moodlets::MoodletManager::DestroyMoodletTable();
    if (m_file != nullptr && m_db.Load(m_file, 0))
      Simulation::Moodlets::MoodletManager::CreateMoodletTable(&m_db);
    Globs::pEventManager = &m_bus;
    // The table is read: the disc's folder goes now, since the fuzz targets keep their world in a
    // static that a fuzzing engine's exit never destroys (the open file stays readable).
    m_disc.RemoveNow();
  }
  ~PersonRecordWorld() {
    Globs::pEventManager = nullptr;
    Simulation::Moodlets::MoodletManager::DestroyMoodletTable();
    if (m_file != nullptr) m_file->Destroy();
  }
  PersonRecordWorld(const PersonRecordWorld&) = delete;
  PersonRecordWorld& operator=(const PersonRecordWorld&) = delete;
  cSimulator& Simulator() { return m_world.simulator; }

 private:
  SimulatorTestWorld m_world;
  DVDTestDisc m_disc;
  EFile* m_file = nullptr;
  ERQuickdata m_db;
  Simulation::Events::EventManager m_bus;
};

// The town the simulator record's relationships and conversations are read in: three grown-ups
// (GUIDs 100, 200 and 300), the relationship manager and the conversation manager. With
// `related`, the first two are spouses, the second and third friends in a friendly exchange (a
// conversation with two topics), and the first and third dislike each other.
class RelationshipTown {
 public:
  explicit RelationshipTown(bool related) {
    for (int32_t guid : {100, 200, 300}) {
      auto* person = new Neighbor(Neighbor::kAdult);
      person->SetGUID(guid);
      m_town.GetNeighborList().Slots().push_back(person);
    }
    if (!related) return;
    Neighbor* a = Person(0);
    Neighbor* b = Person(1);
    Neighbor* c = Person(2);
    using namespace Simulation::Socializing;
    Relationship* ab = m_relationships.GetRelationship(a, b, true);
    ab->GetLTR()->UpdateLiking(80.0f);
    ab->GetLTR()->AddInteractionFlag(LongTermRelationship::kFlagCommitted);
    ab->GetInformationAbout(b)->LearnTrait(0x11000007);
    Relationship* bc = m_relationships.GetRelationship(b, c, true);
    bc->GetSTC()->Update(c, b, Commodity::kFriendly, 60.0f);
    bc->GetLTR()->UpdateLiking(45.0f);
    bc->SetWhenLastTalked(3600);
    m_relationships.GetRelationship(c, a, true)->GetLTR()->UpdateLiking(-30.0f);
    m_relationships.IncrementUserDirectedSameSexGenderPrefences();
    m_conversations.CreateConversation(c, b);
    Conversation* talk = m_conversations.GetConversation(0);
    talk->AddEventTopic(31, b, c);
    talk->AddEventTopic(116, c, c);
  }
  ~RelationshipTown() {
    m_conversations.Clear();
    m_town.GetNeighborList().DeleteAll();
  }
  RelationshipTown(const RelationshipTown&) = delete;
  RelationshipTown& operator=(const RelationshipTown&) = delete;
  Neighbor* Person(int i) { return m_town.GetNeighborList().Slots()[size_t(i)]; }

 private:
  Simulation::Socializing::RelationshipManager m_relationships;
  Neighborhood m_town;
  Simulation::Socializing::ConversationManager m_conversations;
};

// The person records of the neighbourhood's 'NBRS' payload: per slot a presence flag and, for a
// present slot, the whole person record.
inline void StreamPersonRecords(std::vector<Neighbor*>& slots, ReconBuffer* stream, int version) {
  DoPtrVectorStream(slots, stream, version);
}

// The bytes `stream(buffer)` writes: a counting pass sizes them, a writing pass fills them; none
// when the writing fails.
template <typename StreamFn>
std::vector<uint8_t> ReconWrittenBytes(StreamFn stream) {
  ReconBuffer counter;
  stream(&counter);
  std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  stream(&writer);
  if (writer.Failed()) bytes.clear();
  return bytes;
}

// The 'NBRS' payload's bytes at the version.
inline std::vector<uint8_t> WritePersonRecords(std::vector<Neighbor*>& slots, int version) {
  return ReconWrittenBytes([&](ReconBuffer* b) { StreamPersonRecords(slots, b, version); });
}

// The simulator's own saved part (its globals, clock, seeds and values) and the life-span setting,
// as the save file keeps them.
inline void StreamSimulatorRecord(cSimulator& simulator, ReconBuffer* stream, int version) {
  simulator.DoStream(stream, version);
  if (!stream->Failed()) LifeSpan::GetSingleton()->DoStream(stream, version);
}

inline std::vector<uint8_t> WriteSimulatorRecord(cSimulator& simulator, int version) {
  return ReconWrittenBytes([&](ReconBuffer* b) { StreamSimulatorRecord(simulator, b, version); });
}
