// The simulation's singletons and the four operations that make and unmake them, reached through
// free accessors that return the stored pointer (null outside the singleton's lifetime).
//
// Two lifetimes: the start-up set (object folder, sound player, lighting parameters, random seed,
// tuning tables) lives from Startup to Shutdown; the per-game set (alarm manager, neighbourhood,
// house with its simulator and live-object manager, the social, career, spawner, weather, event
// and town-progression managers and the static data tables) from InitGameSingletons to
// ResetGameSingletons. Singletons that publish themselves where they live (the object folder, the
// neighbourhood save file, the fixed world, the spawner manager, the sound player, the weather
// manager) are reached through their own accessors; the sound player and the weather manager
// belong to higher layers, which install their makers (SetGameSingletonMakers) at start-up.
#pragma once

#include <cstdint>

class AlarmManager;
class House;
class Neighborhood;
class ObjectModule;
class ReconBuffer;
class cSimulator;
struct ZEMCheats;
namespace Simulation {
class RewardManager;
class TownProgressionManager;
class CommunityEventManager;
}  // namespace Simulation
namespace Simulation::Careers {
class CareerDataManager;
}
namespace Simulation::Events {
class EventManager;
}
namespace Simulation::Socializing {
class ActiveTopicTests;
class ConversationManager;
class RelationshipManager;
class SocialCallbacks;
class SocialManagerData;
class SocialRuleManager;
class SocialTests;
}  // namespace Simulation::Socializing

// Fifteen 32-bit lighting values, all zero; nothing writes them after construction. The room
// manager reads the fourth as the outdoor ambient level of full daylight.
struct LightingParameters {
  uint32_t values[15] = {};
  float GetOutsideAmbientLevel() const;
};

// The makers of the singletons of higher layers; a member left null makes nothing.
struct GameSingletonMakers {
  // Makes the game sound player on the main heap, initialises and publishes it; deletes it after
  // its shutdown.
  void (*makeSoundPlayer)() = nullptr;
  void (*deleteSoundPlayer)() = nullptr;
  // Makes the weather manager (then its Init), and deletes it.
  void (*makeWeatherManager)() = nullptr;
  void (*deleteWeatherManager)() = nullptr;
  // Destroys the build/buy screens' shell catalogue data (made again on its next use).
  void (*deleteBuildBuyUtils)() = nullptr;
};
void SetGameSingletonMakers(const GameSingletonMakers& makers);
const GameSingletonMakers& GetGameSingletonMakers();

struct Globs {
  static cSimulator* pSimulator;
  static ObjectModule* pObjectModule;
  static House* pHouse;
  static Neighborhood* pNeighborhood;
  // The game's debug-option record (the application's; null before it publishes it).
  static ZEMCheats* pZEMCheats;
  static AlarmManager* pAlarmManager;
  static Simulation::Events::EventManager* pEventManager;
  static Simulation::RewardManager* pRewardManager;
  static Simulation::Socializing::RelationshipManager* pRelationshipManager;
  static Simulation::Socializing::ConversationManager* pConversationManager;
  static Simulation::Socializing::SocialRuleManager* pSocialRuleManager;
  static Simulation::Socializing::SocialManagerData* pSocialManagerData;
  static Simulation::Socializing::SocialTests* pSocialTests;
  static Simulation::Socializing::SocialCallbacks* pSocialCallbacks;
  static Simulation::Socializing::ActiveTopicTests* pActiveTopicTests;
  static Simulation::Careers::CareerDataManager* pCareerDataManager;
  static Simulation::CommunityEventManager* pCommunityEventManager;
  static Simulation::TownProgressionManager* pTownProgressionManager;
  static LightingParameters* pLightingParameters;
  static bool m_isStartupInit;
  static bool m_isGameInit;
  // A flag of the placement tool.
  static bool s_handlingPlacementObject;
  // The save version with which house and neighbourhood records are written.
  static constexpr int iSaveFileVersion = 226;
  // How the game comes to load a house, as the load paths number it (0 to 6); it decides the
  // game time the loaded house starts at.
  enum TransitionType : int {};

  // Once until Shutdown: the lighting record, the object folder, the sound player, the random
  // seed and the tuning tables.
  static void Startup();
  static void Shutdown();
  // Makes the per-game set in its order (the house's initialisation asks the neighbourhood, made
  // before it, for family 0); nothing while the set exists.
  static void InitGameSingletons();
  // Destroys the per-game set, the alarm manager last; nothing while there is none.
  static void ResetGameSingletons();
};

cSimulator* GetSimulator();
ObjectModule* GetObjectModule();
House* GetHouse();
Neighborhood* GetNeighborhood();
AlarmManager* GetAlarmManager();
Simulation::Events::EventManager* GetEventManager();
Simulation::RewardManager* GetRewardManager();
Simulation::Socializing::SocialRuleManager* GetSocialRuleManager();
Simulation::Socializing::SocialManagerData* GetSocialManagerData();
Simulation::Socializing::SocialTests* GetSocialTests();
Simulation::Socializing::SocialCallbacks* GetSocialCallbacks();
Simulation::Socializing::ActiveTopicTests* GetActiveTopicTests();
Simulation::Careers::CareerDataManager* GetCareerDataManager();
Simulation::CommunityEventManager* GetCommunityEventManager();
Simulation::TownProgressionManager* GetTownProgressionManager();
LightingParameters* GetLightingParameters();
inline int GetSaveFileVersion() { return Globs::iSaveFileVersion; }

// A block of the neighbourhood record kept for old saves: up to version 209 128 bytes, dropped
// when read; nothing from version 210.
void GoalUnlock_DoStream(ReconBuffer* b, int version);
