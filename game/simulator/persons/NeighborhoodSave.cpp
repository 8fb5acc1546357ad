// The neighbourhood's load and save: the neighbourhood record ('NGBH'), the person records
// ('NBRS'), the families ('FAMI'), the object folder and the current house.
#include <algorithm>
#include <vector>

#include "engine/graphics/ERShader.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconStream.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/TownProgressionManager.h"
#include "game/simulator/objects/Commander.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/PlayerFamilyImpl.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/WorldPathPlanner.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/objects/RelMatrix.h"
#include "game/weather/service/WeatherService.h"

namespace {

// Version gates of the neighbourhood record.
constexpr int kNgbhFlagWords = 123;
// A gate is the first version whose record holds the section. For an older version DoStream skips
// the section in both directions, so after a load the member keeps what it held before.
constexpr int kNgbhGoalUnlocks = 110;
constexpr int kNgbhPlans = 119;
constexpr int kNgbhLots = 120;
constexpr int kNgbhWeather = 126;
// The weather's record: its log of 100 records, and from this version its state and damage.
constexpr int kWeatherLogRecords = 100;
constexpr int kNgbhWeatherState = 130;
constexpr int kNgbhLotDatasets = 127;
constexpr int kNgbhCareerData = 140;
constexpr int kNgbhDead = 173;
constexpr int kNgbhPlayerDead = 224;
constexpr int kNgbhConsistencyFlag = 199;
constexpr int kNgbhTownProgression = 226;
// From this version the record holds the memory meter's initial usage.
constexpr int kNgbhMeterUsageVersion = 225;

// Variables and simulator globals the load and save use.
constexpr int kNgbhVarOverridden1 = 1;
constexpr int kNgbhVarOverridden2 = 2;
// The sentinel takes 255 out of the usable range, so an override can set a variable to 0 through
// 254 only.
constexpr unsigned char kNgbhNoOverride = 255;
constexpr short kNgbhGlobalSaveHouseNumber = 26;
constexpr short kNgbhGlobalHour = 0, kNgbhGlobalDay = 1, kNgbhGlobalMinute = 5,
                kNgbhGlobalSecond = 6, kNgbhGlobalMonth = 7, kNgbhGlobalYear = 8;
constexpr short kNgbhGlobalHouseLoaded = 9, kNgbhGlobalLoadedHouse = 10;
// The person description's gender values and field 39's value for each.
constexpr unsigned kNgbhGenderMale = RuqTukDescription::kGenderMale;
constexpr unsigned kNgbhGenderFemale = RuqTukDescription::kGenderFemale;
constexpr int kNgbhGenderField = 39;

// An absent hook counts as not being in author mode, so the house load and save then take their
// normal play paths.
bool NgbhAuthorMode() {
  const HouseholdServices& services = GetHouseholdServices();
  return services.isAuthorMode != nullptr && services.isAuthorMode();
}

// The argument is an index from 0, not a variable number: 0 asks about variable 1 and 1 about
// variable 2.
unsigned char NgbhVarOverride(int which) {
  const HouseholdServices& services = GetHouseholdServices();
  return services.neighborhoodVarOverride != nullptr ? services.neighborhoodVarOverride(which)
                                                     : kNgbhNoOverride;
}

// Null when the hook is absent, when the number is negative, or when no family carries that
// number, so callers must test the result.
Family* NgbhSelectedFamily(const Neighborhood& town) {
  const HouseholdServices& services = GetHouseholdServices();
  if (services.selectedFamilyNumber == nullptr) return nullptr;
  const int number = services.selectedFamilyNumber();
  return number >= 0 ? town.GetFamily(number) : nullptr;
}

// Whether the transition starts the house at the game's start date and time.
bool NgbhStartsAtGameStart(int transition) {
  // Types 0 and 2 are here but not in NgbhSetsClock, so LoadHouse picks the start date for them
  // without applying it. Types 1 and 5 are in both and do start the clock there.
  return transition == 0 || transition == 1 || transition == 2 || transition == 5;
}

// Whether the transition sets the simulator's clock.
bool NgbhSetsClock(int transition) {
  // Types 3 and 6 are here but not in NgbhStartsAtGameStart: they put back the time read from the
  // simulator before the load. Type 4 puts back the time of the last transition.
  return transition == 1 || transition == 3 || transition == 4 || transition == 5 ||
         transition == 6;
}

}  // namespace

// ---- The neighbourhood record.

void Neighborhood::DoStream(ReconBuffer* buffer, int version) {
  // One body serves reading and writing, so the order of the calls below is the layout of the
  // record. Moving, adding or dropping a call without a version gate makes existing saves read
  // wrongly from that point on.
  const bool reading = buffer->IsReading();
  // Taken before the next call, which overwrites all 36 variables when reading.
  const short liveVariable1 = m_variables[kNgbhVarOverridden1];
  buffer->Recon16(m_variables, kNumVariables);
  if (reading) {
    // Variable 1 belongs to the running game, not to the save.
    short variable1 = liveVariable1;
    // The unsigned cast folds negatives into the same test: -1 becomes 65535 and so 0, as does 2,
    // while 0 and 1 pass unchanged.
    if (static_cast<unsigned short>(variable1) > 1) variable1 = 0;
    const unsigned char override1 = NgbhVarOverride(0);
    // The override comes after the range check, so it may set a value above 1.
    if (override1 != kNgbhNoOverride) variable1 = override1;
    m_variables[kNgbhVarOverridden1] = variable1;
    const unsigned char override2 = NgbhVarOverride(1);
    if (override2 != kNgbhNoOverride) m_variables[kNgbhVarOverridden2] = override2;
  }
  buffer->ReconString(m_name);
  if (version >= kNgbhFlagWords) buffer->Recon32(m_flags, 2);
  if (version >= kNgbhGoalUnlocks) GoalUnlock_DoStream(buffer, version);
  if (version >= kNgbhPlans) PlanManager_DoStream(buffer, version);
  if (version >= kNgbhLots) LotManager_DoStream(buffer, version);
  if (version >= kNgbhWeather) {
    // Without the town's weather its record is still written (an empty log) or read past, so the
    // record keeps its layout.
    WeatherService* weather = GetWeatherService();
    // The fallback also runs when the service returns false. The layout therefore depends on a
    // false return having streamed nothing itself.
    if (weather == nullptr || !weather->DoStream(buffer, version)) {
      for (int i = 0; i < kWeatherLogRecords; ++i) {
        // The locals start at zero on every pass: a write emits 100 empty records, and a read
        // drops each record's values at the end of the pass.
        int time = 0;
        short kind = 0;
        unsigned char levels[2] = {0, 0};
        buffer->Recon32(&time);
        buffer->Recon16(&kind);
        buffer->Recon8(levels, 2);
      }
      if (version >= kNgbhWeatherState) {
        int state[2] = {0, 0};
        float damage[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        buffer->Recon32(state, 2);
        buffer->ReconFloat(damage, 4);
      }
    }
  }
  // The loaded lot data goes straight into the helper that FlagDatasetForLot and its companions
  // work on.
  if (version >= kNgbhLotDatasets) m_lotHelper.DoStream(buffer, version);
  if (version >= kNgbhCareerData) {
    // Without the game's career data the worker lists are still written (none) or read past, so
    // the record keeps its layout.
    if (Simulation::Careers::CareerDataManager* careers = GetCareerDataManager())
      careers->DoStream(buffer, version);
    else
      Simulation::Careers::CareerDataManager::SkipStream(buffer, version);
  }
  if (version >= kNgbhDead) {
    int count = static_cast<int>(m_dead.size());
    buffer->Recon32(&count);
    if (reading) {
      // A damaged count is refused before it can drive the loop. Returning here abandons the rest
      // of the record too, since the position of every later section depends on this one.
      if (count < 0 || !buffer->CountFits(count)) {
        buffer->Fail();
        return;
      }
      // The record's dead persons replace those held: a load over the same neighbourhood must
      // not add them again.
      m_dead.clear();
      // A failed buffer ends the loop early, so a truncated record does not run through the
      // remaining count.
      for (int i = 0; i < count && !buffer->Failed(); ++i) {
        short key = 0;
        buffer->Recon16(&key);
        auto info = std::make_shared<DeadNeighborInfo>();
        info->DoStream(buffer, version);
        // Storing by key means that if a key occurs twice in the record, the later entry replaces
        // the earlier one.
        m_dead[key] = info;
      }
    } else {
      for (auto& [key, info] : m_dead) {
        // The map's key is const while the stream call needs a variable it could also write to,
        // hence the copy.
        short stored = key;
        buffer->Recon16(&stored);
        info->DoStream(buffer, version);
      }
    }
    // This list sits inside the section of the dead persons and follows it directly, so it is
    // reached only after that section was streamed without an early return.
    if (version >= kNgbhPlayerDead) {
      int players = static_cast<int>(m_playerDead.size());
      buffer->Recon32(&players);
      if (reading) {
        if (players < 0 || !buffer->CountFits(players)) {
          buffer->Fail();
          return;
        }
        m_playerDead.clear();
        for (int i = 0; i < players && !buffer->Failed(); ++i) {
          PlayerDeadTukInfo info;
          info.DoStream(buffer, version);
          m_playerDead.push_back(info);
        }
      } else {
        for (PlayerDeadTukInfo& info : m_playerDead) info.DoStream(buffer, version);
      }
    }
  }
  if (version >= kNgbhConsistencyFlag) {
    // Setting the flag before it is streamed matters when writing: a save made in author mode
    // stores true. When reading, the stored value replaces it again.
    if (NgbhAuthorMode()) m_checkRelationshipConsistency = true;
    buffer->ReconBool(&m_checkRelationshipConsistency);
  }
  // The memory meter's initial usage is part of the record whether or not a meter is installed,
  // so the record reads the same everywhere: without one its value is streamed and dropped (0 is
  // written).
  if (const auto meter = GetHouseholdServices().memoryMeterDoStream) {
    // The hook is called at every version, while the fallback streams only from 225. The hook gets
    // the version and has to apply that gate itself for both to agree on the layout.
    meter(buffer, version);
  } else if (version >= kNgbhMeterUsageVersion) {
    float usage = 0.0f;
    buffer->ReconFloat(&usage);
  }
  // The town's progression is there with or without a manager: without one, an empty manager's.
  if (version >= kNgbhTownProgression) {
    if (Simulation::TownProgressionManager* town = GetTownProgressionManager()) {
      town->DoStream(buffer, version);
    } else {
      // A temporary manager keeps the layout in step: a read fills it and throws it away, a write
      // stores the values of a freshly made one.
      Simulation::TownProgressionManager none;
      none.DoStream(buffer, version);
    }
  }
}

// ---- Load and save.

int Neighborhood::Load(NghResFile* file) {
  // Static, so the constants are read once per run of the program, not once per neighbourhood or
  // per load.
  static bool s_neighborhoodSaveConstantsRead = false;
  if (!s_neighborhoodSaveConstantsRead) {
    s_neighborhoodSaveConstantsRead = true;
    NeighborhoodConstants_sTheClient().UpdateConstants();
  }
  // This must come before the stream, or the old records and families would mix with the loaded
  // ones. It leaves the variables alone, which lets DoStream carry variable 1 across the load.
  Unload();
  int result = ReconLoadObject(this, file, kNeighborhoodResourceType, kNeighborhoodResourceID,
                               nullptr);
  // The saved value of variable 35 is kept apart here, because play may change the variable while
  // Save must write the kept value.
  m_storedVariable35 = m_variables[kVarStoredSeparately];
  ObjectFolder* folder = GetObjectFolder();
  // The user data is loaded whatever the first result was; the catalogue further down is loaded
  // only if the neighbourhood record was read.
  if (folder != nullptr) folder->LoadUserData(file);
  // A missing neighbourhood record also skips the persons and the catalogue, as its code is not 0
  // yet. It is turned into success only after this block.
  if (result == 0) {
    ResetRelMatrixStats();
    std::vector<Neighbor*>& slots = m_neighbors.Slots();
    result = ReconLoadPtrVector(slots, file, kNeighborsResourceType, kNeighborsResourceID, nullptr);
    LogRelMatrixStats();
    // A record names its slot: one that sits elsewhere makes the list unusable.
    for (size_t i = 0; i < slots.size() && result == 0; ++i)
      if (slots[i] != nullptr && slots[i]->GetID() != static_cast<short>(i + 1))
        result = kBadNeighborList;
    // A missing person list is no damage and simply leaves no persons. Any other failure drops the
    // whole list, so no partly read records remain.
    if (result != 0 && result != kResourceNotFound) m_neighbors.DeleteAll();

    int withSelector = 0;
    // The loop walks a copy because RemoveNeighbor changes the slots while it runs.
    for (Neighbor* record : std::vector<Neighbor*>(slots)) {
      if (record == nullptr) continue;
      // The short circuit counts only records with a selector. With 110 of those and 3 without,
      // the first 106 in slot order stay, and the other 4 and the 3 are removed.
      if (record->GetSelector() != nullptr && ++withSelector <= kMaxLoadedNeighbors) continue;
      // The order is required: DeleteNeighbor leaves a record alone as long as a slot still holds
      // it.
      RemoveNeighbor(record);
      DeleteNeighbor(record);
    }

    const HouseholdServices& services = GetHouseholdServices();
    if (services.isCreatingPerson == nullptr || !services.isCreatingPerson()) {
      for (Neighbor* record : slots) {
        if (record == nullptr || record->GetSelector() == nullptr) continue;
        const RuqTukDescription* description = record->GetSelector()->GetTukDescription();
        if (description == nullptr) continue;
        // The field is brought in line with the model's gender: a male with 1 gets 0, a female
        // with 0 gets 1. Other values are left as they are.
        const short field = record->GetNeighborPersonData(kNgbhGenderField);
        if (description->GetGender() == kNgbhGenderMale && field == 1)
          record->SetNeighborPersonData(kNgbhGenderField, 0);
        else if (description->GetGender() == kNgbhGenderFemale && field == 0)
          record->SetNeighborPersonData(kNgbhGenderField, 1);
      }
    }
    if (folder != nullptr) folder->Load(file);
  }
  if (result == kResourceNotFound) result = 0;

  const short familyCount = file->Count(kFamilyResourceType);
  // The test for index above 0 ends the loop if the count is 32767: the next increment wraps the
  // short to a negative number, which would still be below the count.
  for (short index = 1; index <= familyCount && index > 0; ++index) {
    iResFile::Handle handle = file->GetByIndex(kFamilyResourceType, index, nullptr);
    if (handle == nullptr) continue;
    short id = -1;
    file->GetID(handle, &id);
    // This check has to precede the bit test, because -1 has every bit set and would pass for a
    // player family.
    if (id == -1) continue;
    FamilyImpl* family = nullptr;
    if ((id & kPlayerFamilyIdBit) != 0) {
      family = new PlayerFamilyImpl(-1);
      // Removing the bit leaves the family's own number: 0x4005 becomes 5.
      id = static_cast<short>(id & ~kPlayerFamilyIdBit);
    } else {
      family = new FamilyImpl(-1);
    }
    // A family that does not load is skipped like an absent one.
    if (!family->LoadFamily(file, id)) {
      Family::DestroyInstance(family);
      continue;
    }
    // The family's number, not the bit in its resource ID, settles its class. If 10 families are
    // modifiable, a plain family 4 becomes a player family and a player family 11 becomes a plain
    // one, while a plain family 0 stays plain.
    const int modifiable = static_cast<int>(NghResFile::GetNumModifiableFamilies());
    const bool player = dynamic_cast<PlayerFamilyImpl*>(family) != nullptr;
    const int number = family->GetNumber();
    FamilyImpl* replacement = nullptr;
    if (!player && number >= 1 && number <= modifiable)
      replacement = new PlayerFamilyImpl(family);
    else if (player && number > modifiable)
      replacement = new FamilyImpl(family);
    if (replacement != nullptr) {
      // The old object may go only now, since the replacement was constructed from it. The pointer
      // then moves on, so the list receives the surviving object.
      Family::DestroyInstance(family);
      family = replacement;
    }
    AppendFamily(family);
    family->SetHouseNumber(family->GetHouseNumber());
    // Members without a record are dropped from the family. Each removal changes the list, so the
    // scan starts again at 0; members already linked are just given the same family once more.
    for (size_t m = 0; m < family->GetFamilyMemberList().size();) {
      const int guid = family->GetFamilyMemberList()[m].guid;
      Neighbor* record = FindNeighborByGUID(guid);
      if (record == nullptr) {
        family->RemoveMember(guid);
        m = 0;
        continue;
      }
      record->SetFamily(family);
      ++m;
    }
  }
  // Family 0 has to exist after a load: LoadHouse gives it to the house at the start of a
  // transition, for house 0, and when no other family is found.
  if (GetFamily(0) == nullptr) {
    FamilyImpl* fallback = new FamilyImpl(0);
    StackString2<32> name;
    name.assignDebug("Default");
    fallback->SetName(&name);
    AppendFamily(fallback);
  }

  if (folder != nullptr) {
    // Persons of the catalogue that have a description but no record get one with default values.
    // This needs the catalogue and the saved records in place, or persons already known would be
    // added twice.
    for (ObjSelector* selector = folder->GetNextSelector(nullptr); selector != nullptr;
         selector = folder->GetNextSelector(selector)) {
      if (!selector->GetIsPerson() || FindNeighborByType(selector) != nullptr ||
          selector->GetTukDescription() == nullptr)
        continue;
      if (Neighbor* record = AddNewNeighbor(selector)) record->InitDefaultValues();
    }
  }
  UpdateFamilyNumbers();
  const HouseholdServices& services = GetHouseholdServices();
  // Only a start from the main menu replaces the primary person, with 0 standing for none.
  // Otherwise the variable keeps its value.
  if (services.isStartingFromMainMenu != nullptr && services.isStartingFromMainMenu()) {
    Neighbor* primary = services.primaryNeighbor != nullptr ? services.primaryNeighbor() : nullptr;
    m_variables[kVarPrimaryPerson] = primary != nullptr ? primary->GetID() : 0;
  }
  m_variables[kVarClearedAfterLoad] = 0;
  return result;
}

int Neighborhood::Save(NghResFile* file, int version) {
  // Pending character and neighbour data is flushed before anything of the neighbourhood is
  // written.
  file->FlushCharacterData(false);
  file->FlushNeighborData();
  cSimulator* simulator = GetSimulator();
  // Done before the record is streamed, so the house number reaches the file. Unlike variable 35
  // below, the live variable keeps this value afterwards.
  if (simulator != nullptr && simulator->GetGlobal(kNgbhGlobalSaveHouseNumber) != 0)
    m_variables[kNgbhVarOverridden2] = static_cast<short>(m_houseNumber);
  // DoStream writes the variables as one block, so the kept value is swapped in for the write and
  // the live one put back even on failure. With 7 live and 3 kept, the file gets 3 and play goes
  // on with 7.
  const short liveVariable35 = m_variables[kVarStoredSeparately];
  m_variables[kVarStoredSeparately] = m_storedVariable35;
  int result =
      ReconSaveObject(this, file, kNeighborhoodResourceType, kNeighborhoodResourceID, version);
  m_variables[kVarStoredSeparately] = liveVariable35;
  if (result == 0) {
    ResetRelMatrixStats();
    result = ReconSavePtrVector(m_neighbors.Slots(), file, kNeighborsResourceType,
                                kNeighborsResourceID, version);
    LogRelMatrixStats();
  }
  // Families and the object folder are written even after a failure above, and their own outcome
  // does not enter the result.
  for (FamilyImpl* family : m_families) {
    // House 0 means no house, so a family without one is never given the value of the lot in play,
    // even when the current house is 0.
    if (family->GetHouseNumber() != 0 && family->GetHouseNumber() == m_houseNumber)
      family->SetHouseValue(CurrentHouseValue(simulator));
    GetFamilyFriendsCount(family);
    family->SaveFamily(file, version);
  }
  if (ObjectFolder* folder = GetObjectFolder()) {
    folder->Save(file);
    folder->SaveUserData(file);
  }
  return result;
}

int Neighborhood::SaveHouse(NghResFile* file) {
  // Outside author mode every live person's animator forgets what it was aware of.
  if (!NgbhAuthorMode())
    if (SpawnerManager* spawner = GetSpawnerManager())
      for (cXObject* object : spawner->GetAllPeople())
        if (object != nullptr && object->IsPerson())
          if (SAnimator2* animator = static_cast<cXPerson*>(object)->GetSAnimator())
            animator->ResetAwarenessManager();
  if (Family* selected = NgbhSelectedFamily(*this))
    selected->SetFunds(selected->GetFunds(), nullptr);
  // The house's pending data is flushed before the house file is written.
  file->FlushHouseData(file->GetCurrentHouse());
  House* house = GetHouse();
  // Without a house the save fails with -1, and the neighbourhood is then not written either.
  int result = house != nullptr ? house->SaveFile(file) : kBadNeighborList;
  // The neighbourhood's failure is the save's failure too.
  if (result == 0) result = Save(file, GetSaveFileVersion());
  return result;
}

int Neighborhood::LoadHouse(NghResFile* file, int house, Globs::TransitionType transition) {
  // Refilled only after a successful load of a house other than 0. Until then
  // GetNeighborHouseByIndex answers 0.
  m_neighborHouses.clear();
  House* current = GetHouse();
  // The house holds the default family during the load, until the proper one is chosen further
  // down.
  if (current != nullptr) current->SetFamily(GetFamily(0));
  file->SetCurrentHouse(house);

  cSimulator* simulator = GetSimulator();
  short year = GameTime::GameStartYear, month = GameTime::GameStartMonth,
        day = GameTime::GameStartDay, hour = GameTime::GameStartHour,
        minute = GameTime::GameStartMinute, second = GameTime::GameStartSecond;
  const int type = static_cast<int>(transition);
  if (type == 4) {
    m_lastTransitionTime.GetTimeParts(year, month, day, hour, minute, second);
  } else if (!NgbhStartsAtGameStart(type) && simulator != nullptr) {
    // Read before LoadFile so that types 3 and 6 can restore the running clock afterwards,
    // whatever the load does to these globals.
    year = simulator->GetGlobal(kNgbhGlobalYear);
    month = simulator->GetGlobal(kNgbhGlobalMonth);
    day = simulator->GetGlobal(kNgbhGlobalDay);
    hour = simulator->GetGlobal(kNgbhGlobalHour);
    minute = simulator->GetGlobal(kNgbhGlobalMinute);
    second = simulator->GetGlobal(kNgbhGlobalSecond);
  }
  int objectInfo = 0;
  const int result = current != nullptr ? current->LoadFile(file, &objectInfo) : kBadNeighborList;
  // Fetched again after the load instead of relying on the earlier pointer.
  simulator = GetSimulator();
  if (NgbhSetsClock(type) && simulator != nullptr)
    simulator->SetGameTime(year, month, day, hour, minute, second);
  if (simulator != nullptr)
    ERShader::InitDayNightShaders(simulator->GetGlobal(kNgbhGlobalHour),
                                  simulator->GetGlobal(kNgbhGlobalMinute));
  WorldPathPlanner::GetInstance();
  // On failure m_houseNumber still names the former house and the list of neighbour houses stays
  // empty.
  if (result != 0) return result;
  m_houseNumber = house;

  // Family 1 takes precedence, then the selected family, then family 0. House 0 gets family 0 in
  // any case.
  Family* family = GetFamily(1);
  if (family == nullptr) family = NgbhSelectedFamily(*this);
  if (family == nullptr || house == 0) family = GetFamily(0);
  if (current != nullptr) current->SetFamily(family);

  if (simulator != nullptr) {
    simulator->SetGlobal(kNgbhGlobalHouseLoaded, 1);
    simulator->SetGlobal(kNgbhGlobalLoadedHouse, static_cast<short>(house));
  }
  if (house == 0) {
    if (ObjectModule* objects = GetObjectModule()) objects->KillAllObjects();
  } else {
    // For house 4 this gives 1, 2, 3, 5, 6, 7, 8 and 9. The stable sort keeps this ascending order
    // between lots that compareHouses ranks equal.
    for (int lot = 1; lot <= kNumLots; ++lot)
      if (lot != house) m_neighborHouses.push_back(lot);
    if (m_neighborHouses.size() >= 2)
      std::stable_sort(m_neighborHouses.begin(), m_neighborHouses.end(),
                       [this](const int& a, const int& b) { return compareHouses(a, b); });
  }
  // This runs for house 0 as well, after its objects were removed, and hands on the object
  // information that LoadFile filled in.
  if (ObjectModule* objects = GetObjectModule()) objects->PostLoad(file, objectInfo, type);

  if (Family* selected = NgbhSelectedFamily(*this)) {
    // The flag is cleared in either mode, but only author mode creates the family here. Otherwise
    // the loop below makes the missing persons one by one.
    if (selected->GetHouseNumber() != house || selected->GetJustMovedIn()) {
      if (NgbhAuthorMode()) selected->CreateFamilyInLot();
      selected->SetJustMovedIn(false);
    }
  }
  // Outside author mode every record of a family without a live person, and not a service
  // person, gets one in the middle of its lot.
  ObjectModule* objects = GetObjectModule();
  if (!NgbhAuthorMode() && objects != nullptr) {
    // A copy again, so that creating persons cannot disturb the walk if it alters the slots.
    for (Neighbor* record : std::vector<Neighbor*>(m_neighbors.Slots())) {
      if (record == nullptr || record->GetPerson() != nullptr || record->GetFamily() == nullptr)
        continue;
      const ObjSelector* selector = record->GetSelector();
      if (selector == nullptr || selector->GetServiceNPC() != nullptr) continue;
      cXObject* person = objects->CreateNeighbor(record);
      if (person != nullptr && person->IsPerson())
        static_cast<cXPerson*>(person)->MoveToMiddleOfLot();
    }
  }
  // The loaded conversations find their persons again; those that cannot are dropped.
  if (auto* conversations = GetConversationManager()) conversations->OnLoadFixUp();
  // Sent last, when house, family, persons and conversations are in place, and not at all for a
  // load that failed.
  GlobalDispatch(144, 0);
  return result;
}
