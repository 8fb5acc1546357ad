#include "game/audio/GameSoundHooks.h"

#include "engine/core/EApp.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/GameSound.h"
#include "game/app/GameUi.h"
#include "game/audio/cAudioInfo.h"
#include "game/audio/cBoxX.h"
#include "game/audio/cGZSndSys.h"
#include "game/audio/SyncAudio.h"
#include "game/audio/cIGZSnd.h"
#include "game/audio/cSoundPlayer.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/RoomManager.h"
#include "game/statemachine/StateMachineFlow.h"
#include "game/world/instances/ITuksObjectModel.h"

namespace {

cXPerson* AudioPerson(int instance) {
  ObjectModule* objects = GetObjectModule();
  cXObject* object = objects != nullptr ? objects->GetObjectFromID(instance) : nullptr;
  return object != nullptr && object->IsPerson() ? static_cast<cXPerson*>(object) : nullptr;
}

// What the game's state tells the mixer: the live objects' positions and the persons' facts the
// track programs read, the selected person, whether live mode exists, whether a lot is loaded (the
// in-game ambient score starts only then) and whether a full-screen movie holds the sound. Live
// mode keeps no house-loading state, so it never answers that it loads a house.
// The game is in person creation in the family-creation and wardrobe flow states; the person made
// there is female when the creation screens' gender flags are 0x2000.
class GameAudioWorld : public cAudioWorld {
 public:
  // A vehicle's world position with its first two components exchanged; any other object's
  // (world x along the tile grid's second axis, y along the first, z the elevation / 16).
  bool GetObjectPosition(int instance, EVec3& position) override {
    ObjectModule* objects = GetObjectModule();
    cXObject* object = objects != nullptr ? objects->GetObjectFromID(instance) : nullptr;
    if (object == nullptr) return false;
    position = object->IsVehicle() ? object->GetLocationVecInverted() : object->GetLocationVec();
    return true;
  }
  bool IsPerson(int instance) override { return AudioPerson(instance) != nullptr; }
  bool IsFemale(int instance) override {
    cXPerson* person = AudioPerson(instance);
    return person != nullptr && person->IsFemale();
  }
  bool IsAdult(int instance) override {
    cXPerson* person = AudioPerson(instance);
    Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
    return record != nullptr && record->IsAdult();
  }
  int GetPersonData(int instance, int field) override {
    cXPerson* person = AudioPerson(instance);
    return person != nullptr ? person->GetPersonData(field) : 0;
  }
  bool GetRoomArea(int instance, int& area) override {
    cXPerson* person = AudioPerson(instance);
    RoomManager* (*managerAt)(const EVec3&) = cXObject::sWorldHooks.roomManagerAt;
    if (person == nullptr || managerAt == nullptr) return false;
    RoomManager* rooms = managerAt(person->GetLocationVec());
    const Room* room =
        rooms != nullptr ? rooms->GetRoom(static_cast<unsigned char>(person->GetRoom())) : nullptr;
    if (room == nullptr) return false;
    area = room->GetArea();
    return true;
  }
  int GetMoodValue(int instance) override {
    cXPerson* person = AudioPerson(instance);
    Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
    const Simulation::Mood::MoodManager* mood =
        record != nullptr ? record->GetMoodManager() : nullptr;
    return mood != nullptr ? mood->GetMoodValue() : 0;
  }
  int GetSelectedPerson() override {
    const cXPerson* selected = _globals.GetSelectedPerson();
    return selected != nullptr ? selected->GetID() : 0;
  }
  bool HasLiveMode() override { return _gd.GetLiveMode() != nullptr; }
  bool HasCurrentHouse() override { return _globals.GetCurHouse() != nullptr; }
  bool IsMovieStartingOrPlaying() override {
    return _pApp != nullptr && (_pApp->IsMovieStarting() || _pApp->IsMoviePlaying());
  }
  bool IsInPersonCreation() override {
    const StateMachineFlow::eGameState state = StateMachineFlow::GetCurrentState();
    return state == StateMachineFlow::GAMESTATE_CREATE_FAMILY ||
           state == StateMachineFlow::GAMESTATE_WARDROBE;
  }
  bool IsCreatedPersonFemale() override {
    const auto flags = GetGameUi().creationGenderFlags;
    return flags != nullptr && flags() == kCreatedFemale;
  }

 private:
  static constexpr uint32_t kCreatedFemale = 0x2000;
};
GameAudioWorld s_gameAudioWorld;

}  // namespace

void InstallGameSound() {
  cAudioInfo::SetWorld(&s_gameAudioWorld);
  GameSound sound = GetGameSound();
  sound.setGameMode = [](int32_t mode) {
    if (cSoundPlayer* player = GetSoundPlayer()) player->SetGameMode(static_cast<snd::eMode>(mode));
  };
  sound.resumeSounds = [] {
    if (cSoundPlayer* player = GetSoundPlayer()) player->ResumeSounds();
  };
  sound.soundSystemExists = [] { return g_pSndSys != nullptr; };
  sound.updateSoundPlayer = [] {
    if (cSoundPlayer* player = GetSoundPlayer()) player->Update();
  };
  sound.notifyViewChange = [] {
    if (cSoundPlayer* player = GetSoundPlayer()) player->NotifyViewChange();
  };
  sound.quietAll = [] {
    if (cSoundPlayer* player = GetSoundPlayer()) player->QuietAll();
  };
  sound.enableSound = [](bool on) {
    if (cSoundPlayer* player = GetSoundPlayer()) player->EnableSound(on);
  };
  sound.setOldFXVolume = [](int percent) {
    if (cSoundPlayer* player = GetSoundPlayer()) player->SetOldFXVolume(percent);
  };
  sound.fadeOutMusicAndSFX = [](unsigned int time) {
    if (g_pBoxX == nullptr) return;
    g_pBoxX->ModeManager().FadeOutMusic(time);
    g_pBoxX->ModeManager().FadeOutSFX(time);
  };
  sound.freeUnusedSounds = [] { cGZSndSys::FreeUnusedSounds(); };
  // playUISound is the UI sound player's PlaySound, installed by the UI layer (InstallGameUi).
  SetGameSound(sound);
  InstallSyncAudioService();
  // The play-sound and kill-sounds primitives of the behaviour machine.
  PresentationHooks& presentation = cXObject::sPresentationHooks;
  presentation.playBySource = [](uint32_t event, short source, int delay, bool footstep,
                                 const char* name) {
    if (cSoundPlayer* player = GetSoundPlayer())
      player->PlayBySource(event, source, delay, footstep, name);
  };
  presentation.quietBySourceID = [](int source) {
    if (cSoundPlayer* player = GetSoundPlayer()) player->QuietBySourceID(source);
  };
  // The game singletons make the sound player at start-up and delete it at shutdown.
  GameSingletonMakers makers = GetGameSingletonMakers();
  makers.makeSoundPlayer = [] {
    auto* player = new cSoundPlayer;
    player->Initialize();
    SetSoundPlayer(player);
  };
  makers.deleteSoundPlayer = [] {
    cSoundPlayer* player = GetSoundPlayer();
    if (player == nullptr) return;
    player->Shutdown();
    SetSoundPlayer(nullptr);
    delete player;
  };
  SetGameSingletonMakers(makers);
  // Vehicles start and stop their engines through the sound player.
  TransportHooks& rides = GetTransportHooks();
  rides.playSound = [](const char* name, short source) {
    if (cSoundPlayer* player = GetSoundPlayer()) player->PlayBySource(name, source, cSoundPlayer::kDelayAtOnce, false);
  };
  rides.quietSource = [](short source) {
    if (cSoundPlayer* player = GetSoundPlayer()) player->QuietBySourceID(source);
  };
  // The sound notes of an object's animation play through the sound player, from the object.
  ITuksObjectModel::s_playSound = [](const char* name, short source, int offset) {
    if (cSoundPlayer* player = GetSoundPlayer()) player->PlayBySource(name, source, offset, false);
  };
}
