/*
 * Owns the simulator's global pointers and builds and tears down most of what they point at, in
 * two nested lifetimes. Startup and Shutdown frame the whole run: the object folder, the random
 * seeds and the tables filled from the objects database. InitGameSingletons and
 * ResetGameSingletons frame one game: the managers, the house, the neighborhood and further
 * tables. Startup has to come first, because the game's tables read the database of the folder it
 * creates. Other code reaches the objects through the Get functions.
 */
#include "game/simulator/persons/Globs.h"

#include <cstring>

#include "game/level/lots/LotsServices.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/RewardManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/StoryProgressionManager.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/goals/TownProgressionManager.h"
#include "game/simulator/needs/CommodityTuning.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/NameBank.h"
#include "game/simulator/needs/PassiveInfluenceTuning.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPersonAnimRefs.h"
#include "game/simulator/social/ActiveTopicTests.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/SocialCallbacks.h"
#include "game/simulator/routing/WorldPathPlanner.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/social/SocialManagerData.h"
#include "game/simulator/social/SocialRuleManager.h"
#include "game/simulator/social/SocialTests.h"
#include "platform/libc/libc.h"
#include "platform/os/os.h"

// Startup and InitGameSingletons leave pSimulator, pObjectModule and pZEMCheats alone, and the
// teardown functions do not clear them either.
cSimulator* Globs::pSimulator = nullptr;
ObjectModule* Globs::pObjectModule = nullptr;
House* Globs::pHouse = nullptr;
Neighborhood* Globs::pNeighborhood = nullptr;
ZEMCheats* Globs::pZEMCheats = nullptr;
AlarmManager* Globs::pAlarmManager = nullptr;
Simulation::Events::EventManager* Globs::pEventManager = nullptr;
Simulation::RewardManager* Globs::pRewardManager = nullptr;
Simulation::Socializing::RelationshipManager* Globs::pRelationshipManager = nullptr;
Simulation::Socializing::ConversationManager* Globs::pConversationManager = nullptr;
Simulation::Socializing::SocialRuleManager* Globs::pSocialRuleManager = nullptr;
Simulation::Socializing::SocialManagerData* Globs::pSocialManagerData = nullptr;
Simulation::Socializing::SocialTests* Globs::pSocialTests = nullptr;
Simulation::Socializing::SocialCallbacks* Globs::pSocialCallbacks = nullptr;
Simulation::Socializing::ActiveTopicTests* Globs::pActiveTopicTests = nullptr;
Simulation::Careers::CareerDataManager* Globs::pCareerDataManager = nullptr;
Simulation::CommunityEventManager* Globs::pCommunityEventManager = nullptr;
Simulation::TownProgressionManager* Globs::pTownProgressionManager = nullptr;
LightingParameters* Globs::pLightingParameters = nullptr;
// Two separate flags, so that a game can be reset and begun again while the run's own data stays
// loaded.
bool Globs::m_isStartupInit = false;
bool Globs::m_isGameInit = false;
bool Globs::s_handlingPlacementObject = false;

namespace {

// The lighting record of the whole run.
LightingParameters sLightingParameters;
// Optional hooks for objects built elsewhere. Each is tested for null before its call, so an unset
// hook simply skips its step.
GameSingletonMakers sSingletonMakers;

// The block of old neighbourhood records.
constexpr int kGoalUnlockBlockBytes = 128;
// The last version that still carries the block: 209 has it, 210 does not.
constexpr int kGoalUnlockLastVersion = 209;

// Asked for at each use and not cached, because the database belongs to the folder and goes with
// it. Null while there is no folder.
const ERQuickdata* ObjectsDatabase() {
  ObjectFolder* folder = GetObjectFolder();
  return folder != nullptr ? folder->GetObjectsDatabase() : nullptr;
}

}  // namespace

float LightingParameters::GetOutsideAmbientLevel() const {
  float level;
  // Copies the raw bits with no numeric conversion, so a stored 0x3F800000 reads as 1.0. The copy
  // also keeps clear of the aliasing rules that a pointer cast would break.
  std::memcpy(&level, &values[3], sizeof level);
  return level;
}

// Call this before Startup for the sound player and before InitGameSingletons for the weather
// manager. The delete hooks are read only at teardown, so a set swapped in between would pair one
// set's maker with another's deleter.
void SetGameSingletonMakers(const GameSingletonMakers& makers) { sSingletonMakers = makers; }
const GameSingletonMakers& GetGameSingletonMakers() { return sSingletonMakers; }

void Globs::Startup() {
  // A second call would otherwise create another ObjectFolder and seed the random numbers again.
  if (m_isStartupInit) return;
  m_isStartupInit = true;
  // Points at a static record, which is why Shutdown clears the pointer without a delete.
  pLightingParameters = &sLightingParameters;
  // The folder publishes itself (GetObjectFolder).
  (new ObjectFolder)->Init("./", true);
  // The global animation tables (the persons' standard animations among them) come from the
  // folder's catalogue.
  InitSkillLookup();
  if (sSingletonMakers.makeSoundPlayer != nullptr) sSingletonMakers.makeSoundPlayer();
  // One tick value seeds both generators, so runs differ from each other.
  const unsigned int seed = static_cast<unsigned int>(OSGetTick());
  clib::srand(seed);
  SetSRandSeed(seed);
  // Fetched only now, since before the folder exists this would be null.
  const ERQuickdata* database = ObjectsDatabase();
  Simulation::CommodityTuning::Initialize(database);
  Simulation::PassiveInfluenceTuning::GetInstance()->Initialize(database);
  Simulation::NameBank::InitData(database);
  Simulation::TraitManager::InitData(database);
}

void Globs::Shutdown() {
  // Lets a later Startup build everything anew.
  m_isStartupInit = false;
  pLightingParameters = nullptr;
  if (sSingletonMakers.deleteSoundPlayer != nullptr) sSingletonMakers.deleteSoundPlayer();
  if (NghResFile* file = GetNghResFile()) {
    // Cleared before the delete, so that GetNghResFile does not hand out a file that is being
    // destroyed.
    SetNghResFile(nullptr);
    delete file;
  }
  // The traits' rows lie in the objects database, which goes with the folder.
  Simulation::TraitManager::DestroyData();
  DestroySkillLookup();
  // Last, because the tables released above were built from the folder's contents. Without a
  // folder the delete does nothing.
  delete GetObjectFolder();
}

void Globs::InitGameSingletons() {
  // Running twice would overwrite the pointers, leaking the managers in use and losing their
  // state.
  if (m_isGameInit) return;
  m_isGameInit = true;
  // Made first and deleted after the other managers, so that alarms can be dropped while those are
  // torn down.
  pAlarmManager = new AlarmManager;
  pCareerDataManager = new Simulation::Careers::CareerDataManager;
  pRelationshipManager = new Simulation::Socializing::RelationshipManager;
  pRelationshipManager->CreateDataStructures(ObjectsDatabase());
  pNeighborhood = new Neighborhood;
  pHouse = new House;
  // Runs after pHouse and pNeighborhood are set, so code reached from here can already use their
  // getters.
  pHouse->Initialize();
  pRewardManager = new Simulation::RewardManager;
  pConversationManager = new Simulation::Socializing::ConversationManager;
  // A new game: no one has approached the player's person yet.
  Simulation::Socializing::SocialManager::smGuidOfTukAttemptedSocialWithPlayer = 0;
  // Both values are static members and would otherwise carry over from the previous game.
  Simulation::Socializing::SocialManager::smWhenSomeoneAttemptedSocialWithPlayer = 0;
  pSocialRuleManager = new Simulation::Socializing::SocialRuleManager;
  new SpawnerManager;  // publishes itself (GetSpawnerManager)
  // A person parked at the spawner's limbo position stands on no lot.
  GetLotsServices().isLimboPosition = [](const EVec3& p) { return SpawnerManager::IsLimboPos(p); };
  if (sSingletonMakers.makeWeatherManager != nullptr) sSingletonMakers.makeWeatherManager();
  pTownProgressionManager = new Simulation::TownProgressionManager;
  pEventManager = new Simulation::Events::EventManager;
  // The same database fills the social data and the four tables at the end. Those tables are
  // static, so ResetGameSingletons destroys them by name and not through a pointer.
  const ERQuickdata* database = ObjectsDatabase();
  pSocialManagerData = new Simulation::Socializing::SocialManagerData(database);
  pSocialTests = new Simulation::Socializing::SocialTests;
  pSocialCallbacks = new Simulation::Socializing::SocialCallbacks;
  pActiveTopicTests = new Simulation::Socializing::ActiveTopicTests;
  Simulation::Moodlets::MoodletManager::CreateMoodletTable(database);
  Simulation::Opportunities::OpportunityManager::InitData(database);
  Simulation::Skills::SkillManager::CreateSkillTable(database);
  // Static data of the class, separate from the pSocialRuleManager object created above; each is
  // torn down by its own call.
  Simulation::Socializing::SocialRuleManager::CreateDataStructures(database);
}

// Undoes InitGameSingletons, with the tables first and the managers in reverse order of creation.
// A new manager needs its delete at the mirrored place here.
void Globs::ResetGameSingletons() {
  if (!m_isGameInit) return;
  m_isGameInit = false;
  Simulation::Moodlets::MoodletManager::DestroyMoodletTable();
  Simulation::Opportunities::OpportunityManager::DestroyData();
  Simulation::Skills::SkillManager::DestroySkillTable();
  Simulation::Socializing::SocialRuleManager::DestroyDataStructures();
  // The house and then the neighborhood go ahead of their turn, while the other managers still
  // stand for their destructors to use.
  delete pHouse;
  // Cleared after the delete, as with the pointers below: during destruction the getter still
  // returns the object, afterwards null.
  pHouse = nullptr;
  delete pNeighborhood;
  pNeighborhood = nullptr;
  delete pActiveTopicTests;
  pActiveTopicTests = nullptr;
  delete pSocialCallbacks;
  pSocialCallbacks = nullptr;
  delete pSocialTests;
  pSocialTests = nullptr;
  delete pSocialManagerData;
  pSocialManagerData = nullptr;
  delete pEventManager;
  pEventManager = nullptr;
  delete pTownProgressionManager;
  pTownProgressionManager = nullptr;
  // The game singletons make no community-event manager: its pointer is only cleared.
  pCommunityEventManager = nullptr;
  if (sSingletonMakers.deleteWeatherManager != nullptr) sSingletonMakers.deleteWeatherManager();
  // There is no Globs pointer to clear for the spawner. The limbo test installed in
  // GetLotsServices stays in place; it captures nothing and calls a static function, so it does
  // not depend on this object.
  delete GetSpawnerManager();
  delete pSocialRuleManager;
  pSocialRuleManager = nullptr;
  delete pConversationManager;
  pConversationManager = nullptr;
  delete pRewardManager;
  pRewardManager = nullptr;
  delete pRelationshipManager;
  pRelationshipManager = nullptr;
  delete pCareerDataManager;
  pCareerDataManager = nullptr;
  // The town's story progression goes before the alarms it may hold one of.
  Simulation::StoryProgression::StoryProgressionManager::DestroyInstance();
  delete pAlarmManager;
  pAlarmManager = nullptr;
  // InitGameSingletons creates neither the build-buy utilities nor the path planner, yet both end
  // with the game here.
  if (sSingletonMakers.deleteBuildBuyUtils != nullptr) sSingletonMakers.deleteBuildBuyUtils();
  WorldPathPlanner::DestroySingleton();
}

// These getters are plain reads that create nothing. Those for the game's managers give null
// before InitGameSingletons and after ResetGameSingletons, so code that can run outside a game has
// to test the result, as GameTime::Now does with the simulator.
cSimulator* GetSimulator() { return Globs::pSimulator; }
ObjectModule* GetObjectModule() { return Globs::pObjectModule; }
House* GetHouse() { return Globs::pHouse; }
Neighborhood* GetNeighborhood() { return Globs::pNeighborhood; }
AlarmManager* GetAlarmManager() { return Globs::pAlarmManager; }
Simulation::Events::EventManager* GetEventManager() { return Globs::pEventManager; }
Simulation::RewardManager* GetRewardManager() { return Globs::pRewardManager; }
Simulation::Socializing::SocialRuleManager* GetSocialRuleManager() {
  return Globs::pSocialRuleManager;
}
Simulation::Socializing::SocialManagerData* GetSocialManagerData() {
  return Globs::pSocialManagerData;
}
Simulation::Socializing::SocialTests* GetSocialTests() { return Globs::pSocialTests; }
Simulation::Socializing::SocialCallbacks* GetSocialCallbacks() { return Globs::pSocialCallbacks; }
Simulation::Socializing::ActiveTopicTests* GetActiveTopicTests() {
  return Globs::pActiveTopicTests;
}
Simulation::Careers::CareerDataManager* GetCareerDataManager() {
  return Globs::pCareerDataManager;
}
Simulation::CommunityEventManager* GetCommunityEventManager() {
  return Globs::pCommunityEventManager;
}
Simulation::TownProgressionManager* GetTownProgressionManager() {
  return Globs::pTownProgressionManager;
}
// Follows the run and not the game: set from Startup until Shutdown.
LightingParameters* GetLightingParameters() { return Globs::pLightingParameters; }

// Keeps the stream position right for old saves: up to version 209 the 128 bytes are read and
// dropped, and without that step whatever follows would be read from the wrong offset.
void GoalUnlock_DoStream(ReconBuffer* b, int version) {
  if (version > kGoalUnlockLastVersion) return;
  // Zeroed so that writing at an old version puts out zeros and not leftover stack bytes.
  unsigned char block[kGoalUnlockBlockBytes] = {};
  b->Recon8(block, kGoalUnlockBlockBytes);
}
