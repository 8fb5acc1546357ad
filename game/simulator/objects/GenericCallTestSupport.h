// Test fixture of the generic-call tests (used only by *_test.cpp files): the live-object fixture
// with a household service and a game-flow service that record what they are asked and answer
// from plain fields, person objects with records, and a helper that runs one generic call.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/vm/TreeStack.h"

// Records stand for themselves by address; these are never read.
struct GcRecord {
  short id = 0;
  int32_t guid = 0;
  std::map<int, short> fields;
};
// The cast only relabels the address. The result may be stored, compared and turned back with
// FromRecord, but no Neighbor lies behind it, so nothing may read it as one.
inline Neighbor* AsRecord(GcRecord* r) { return reinterpret_cast<Neighbor*>(r); }
inline GcRecord* FromRecord(Neighbor* n) { return reinterpret_cast<GcRecord*>(n); }

// Families likewise.
struct GcFamily {
  int number = 0;
  std::vector<Neighbor*> members;
  int funds = 0;
  int netWorth = 0;
};
// Null stays null through both casts, which AddToFamily relies on when it tests the result of
// FromFamily.
inline Family* AsFamily(GcFamily* f) { return reinterpret_cast<Family*>(f); }
inline GcFamily* FromFamily(Family* f) { return reinterpret_cast<GcFamily*>(f); }

// A person (or an object) whose record the test chooses.
class GcObject : public cXObject {
 public:
  using cXObject::cXObject;
  bool IsPerson() const override { return m_person; }
  Neighbor* GetNeighbor() override { return m_record; }
  short* GetPersonDataArray() override { return m_person ? m_personData : nullptr; }
  // Refuses every placement into a container while set.
  bool CanPlace(const FTilePt& point, int level, cXObject* container, int slot) override {
    // A null container falls through to the base test, so placing on a tile is still decided
    // normally while the flag is set.
    if (m_refuseContainers && container != nullptr) return false;
    return cXObject::CanPlace(point, level, container, slot);
  }
  bool m_refuseContainers = false;
  bool m_person = false;
  Neighbor* m_record = nullptr;
  short m_personData[kNumPersonData] = {};
};

class GcHousehold : public HouseholdService {
 public:
  std::vector<std::string> calls;
  // Neither map owns what it points to: the test keeps its records and families alive, and m_owned
  // keeps those made by MakeNewFreePlayFamily.
  std::map<short, GcRecord*> records;
  std::map<int, GcFamily*> families;
  // Kept in step with GcFamily::members by AddToFamily and RemoveFromFamily. A test that fills
  // families by hand sets both, because FamilyOf reads this map while CountMembers reads the
  // member list.
  std::map<Neighbor*, GcFamily*> familyOf;
  std::vector<GcFamily> madeFamilies;  // storage for families made by the service
  int refuseAddsTo = -1;               // family number whose adds fail
  bool mergeAnswer = true;
  bool pregnancyAnswer = true;
  int notifyAnswer = 1;
  std::vector<ServicePerson> servicePeople;
  // CreateServicePerson hands out pointers into this vector, so it must not be resized once a
  // record has been made.
  std::vector<GcRecord> madeServiceRecords = std::vector<GcRecord>(4);
  int madeServiceCount = 0;
  std::map<int, bool> validLots;
  int lotAtTarget = 5;
  bool hasEntrance = false;
  EVec3 entrance{0.0f, 0.0f, 0.0f};
  std::map<std::pair<Neighbor*, short>, short> bookProgress;
  std::map<std::pair<Neighbor*, short>, bool> readOnce;
  std::map<std::pair<Neighbor*, short>, bool> compositions;
  std::vector<std::pair<int, float>> skillPoints;
  std::vector<bool> skillShown;
  std::map<int, uint32_t> skillIcons;
  std::vector<std::pair<int32_t, uint32_t>> events;
  std::vector<uint8_t> bookRow;
  int32_t bookGuid = 0;

  Neighbor* FindNeighbor(short id) override {
    auto it = records.find(id);
    return it != records.end() ? AsRecord(it->second) : nullptr;
  }
  // The lookup inserts a missing field, so one that was never set reads as 0.
  short GetRecordField(Neighbor* r, int field) override { return FromRecord(r)->fields[field]; }
  void SetRecordField(Neighbor* r, int field, short value) override {
    FromRecord(r)->fields[field] = value;
  }
  int32_t GetRecordGUID(Neighbor* r) override { return FromRecord(r)->guid; }
  Family* GetFamily(int number) override {
    auto it = families.find(number);
    return it != families.end() ? AsFamily(it->second) : nullptr;
  }
  // The map gets the raw pointer and m_owned the ownership. Making a number a second time
  // redirects the map, but the earlier family stays alive and pointers to it remain valid.
  Family* MakeNewFreePlayFamily(int number) override {
    calls.push_back("make family " + std::to_string(number));
    auto* f = new GcFamily;
    f->number = number;
    m_owned.emplace_back(f);
    families[number] = f;
    return AsFamily(f);
  }
  Family* FamilyOf(Neighbor* r) override {
    auto it = familyOf.find(r);
    return it != familyOf.end() ? AsFamily(it->second) : nullptr;
  }
  int RemoveFromFamily(Neighbor* r) override {
    // An unknown record gets a null entry here and the answer is -1; FamilyOf still answers null
    // for it afterwards.
    GcFamily* f = familyOf[r];
    if (f == nullptr) return -1;
    std::erase(f->members, r);
    familyOf.erase(r);
    calls.push_back("remove from " + std::to_string(f->number));
    return 0;
  }
  // A refused add changes and logs nothing. The record is not taken out of an earlier family, so a
  // move needs RemoveFromFamily first, or the record stays in both member lists.
  int AddToFamily(Neighbor* r, Family* family) override {
    GcFamily* f = FromFamily(family);
    if (f == nullptr || f->number == refuseAddsTo) return -1;
    f->members.push_back(r);
    familyOf[r] = f;
    calls.push_back("add to " + std::to_string(f->number));
    return 0;
  }
  int CountMembers(Family* family) override {
    return static_cast<int>(FromFamily(family)->members.size());
  }
  int GetFunds(Family* f) override { return FromFamily(f)->funds; }
  int GetNetWorth(Family* f) override { return FromFamily(f)->netWorth; }
  void SetFunds(Family* f, int funds) override { FromFamily(f)->funds = funds; }
  // Only the request is logged: funds and members stay as they were, whatever the answer.
  bool MergeInventories(Family* from, Family* into) override {
    calls.push_back("merge " + std::to_string(FromFamily(from)->number) + " into " +
                    std::to_string(FromFamily(into)->number));
    return mergeAnswer;
  }
  // A lot the test has not entered counts as invalid.
  bool IsValidLot(int lot) override { return validLots[lot]; }
  int LotIDAt(cXObject*) override { return lotAtTarget; }
  std::vector<ServicePerson> GetServicePeople() override { return servicePeople; }
  // The record stays in the maps and in its family, so later lookups still find it; the log entry
  // is the only effect.
  void DeleteCharacter(Neighbor* r) override { calls.push_back("delete " + Name(r)); }
  Neighbor* CreateServicePerson(int kind, Neighbor*, int lot) override {
    calls.push_back("create kind " + std::to_string(kind) + " lot " + std::to_string(lot));
    // The four records are used in turn. The first call fills index 0 with id 101; the fifth comes
    // back to index 0 and changes its id to 105, so the pointer from the first call then shows
    // 105. The record is not entered in the records map, so FindNeighbor does not find it by
    // itself.
    GcRecord& r = madeServiceRecords[madeServiceCount++ % 4];
    r.id = static_cast<short>(100 + madeServiceCount);
    return AsRecord(&r);
  }
  // The position is written even when the answer is false, so the pointer must be valid in both
  // cases.
  bool GetMainEntrance(int, EVec3* position) override {
    *position = entrance;
    return hasEntrance;
  }
  void SendServicePerson(Neighbor* r, int lot, const EVec3& position) override {
    calls.push_back("send " + Name(r) + " lot " + std::to_string(lot));
    sentTo = position;
  }
  EVec3 sentTo{0.0f, 0.0f, 0.0f};
  bool MakePregnant(Neighbor* mother, int32_t father) override {
    calls.push_back("pregnant " + Name(mother) + " by " + std::to_string(father));
    return pregnancyAnswer;
  }
  // Only the id and value are kept; the frame, operands and object are ignored.
  int NotifyEvent(int32_t id, uint32_t value, StackElem*, const uint8_t*, cXObject*) override {
    events.emplace_back(id, value);
    return notifyAnswer;
  }
  void SetCurrentActionCancelled(cXObject*, bool on) override {
    calls.push_back(on ? "cancelled" : "not cancelled");
  }
  short GetBookProgress(Neighbor* r, short b) override { return bookProgress[{r, b}]; }
  void SetBookProgress(Neighbor* r, short b, short p) override { bookProgress[{r, b}] = p; }
  bool HasReadOnce(Neighbor* r, short b) override { return readOnce[{r, b}]; }
  void SetReadOnce(Neighbor* r, short b) override { readOnce[{r, b}] = true; }
  void AddComposition(Neighbor* r, short c) override { compositions[{r, c}] = true; }
  bool KnowsComposition(Neighbor* r, short c) override { return compositions[{r, c}]; }
  // Both lists grow together, so the same index in skillPoints and skillShown belongs to one call.
  void AddSkillPoints(Neighbor*, int skill, float points, bool show) override {
    skillPoints.emplace_back(skill, points);
    skillShown.push_back(show);
  }
  // Without an entry for the skill the shader is left untouched.
  bool GetSkillIconShader(int skill, uint32_t* shader) override {
    auto it = skillIcons.find(skill);
    if (it == skillIcons.end()) return false;
    *shader = it->second;
    return true;
  }
  void UseCustomQueueIcon(cXObject*, uint32_t shader) override {
    calls.push_back("queue icon " + std::to_string(shader));
  }
  bool IsABook(int32_t guid) override { return guid == bookGuid; }
  // Only book 7 can have a row, and only once the test has filled bookRow. The pointer leads into
  // that vector, so changing the vector's size can invalidate it.
  bool GetBookData(short id, const uint8_t** row, int* size) override {
    if (id != 7 || bookRow.empty()) return false;
    *row = bookRow.data();
    *size = static_cast<int>(bookRow.size());
    return true;
  }

  // The name in the log is the record's id: deleting record 12 logs "delete 12". The record is
  // read, so it must not be null.
  std::string Name(Neighbor* r) const { return std::to_string(FromRecord(r)->id); }

 private:
  std::vector<std::unique_ptr<GcFamily>> m_owned;
};

class GcFlow : public GameFlowService {
 public:
  std::vector<std::string> calls;
  bool loadInProgress = false;
  bool irisComplete = false;
  int selectedFamily = 0;
  cXObject* selected = nullptr;
  short selectedNeighbor = 0;
  bool hud = false;
  int hudTransition = 0;
  std::map<std::string, int> uidb;
  std::vector<int> flowRequests;
  std::vector<short> guests;
  bool upperLeft = false;
  bool refuseSelection = false;

  // The load flag stays set until the test clears it, because LoadFinishing only logs.
  void StartingLoad(int mode) override {
    calls.push_back("load " + std::to_string(mode));
    loadInProgress = true;
  }
  bool LoadInProgress() override { return loadInProgress; }
  bool IsIrisTransitionInComplete() override { return irisComplete; }
  void LoadFinishing() override { calls.push_back("finishing"); }
  void ClearIntroCameraCountdown() override { calls.push_back("intro 0"); }
  void SetFlowRequest(int request) override { flowRequests.push_back(request); }
  int GetSelectedFamilyNumber() override { return selectedFamily; }
  void SetInitialTukSelection(int32_t id) override {
    calls.push_back("initial " + std::to_string(id));
  }
  // The clock stands still, so two readings within a test never differ.
  int32_t GetGameTimeSeconds() override { return 3600; }
  void SetUIDBInt(const char* name, int value) override { uidb[name] = value; }
  cXObject* GetSelectedPerson() override { return selected; }
  short GetSelectedNeighborID() override { return selectedNeighbor; }
  void SetSelectedPerson(cXObject* person) override {
    // A refusal is silent and keeps the earlier selection; a caller notices it only by asking
    // GetSelectedPerson again. The selected neighbor ID is a separate field that does not follow
    // the person.
    if (!refuseSelection) selected = person;
  }
  bool HasHudTarget() override { return hud; }
  int GetHudTransitionTarget() override { return hudTransition; }
  std::vector<short> GetPartyGuests() override { return guests; }
  bool HasUpperLeftPanel() override { return upperLeft; }
  void SetActionShaderId(uint32_t shader) override {
    calls.push_back("panel " + std::to_string(shader));
  }
};

class GenericCallTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    // The previous service is null when the default was installed; handing that null back in
    // TearDown installs the default again.
    m_previousHousehold = SetHouseholdService(&m_households);
    m_previousFlow = SetGameFlowService(&m_flow);
    m_previousPrims = cXObject::sPrimitiveHooks;
    m_previousPresentation = cXObject::sPresentationHooks;
    // The dialog tour is static and would otherwise carry state from one test into the next.
    cXObject::DialogTour fresh;
    cXObject::sDialogTour = fresh;
  }
  void TearDown() override {
    // Both services are members of the fixture, so they must be uninstalled before it is
    // destroyed, or the global pointers would dangle.
    SetHouseholdService(m_previousHousehold);
    SetGameFlowService(m_previousFlow);
    cXObject::sPrimitiveHooks = m_previousPrims;
    cXObject::sPresentationHooks = m_previousPresentation;
    LiveObjectTest::TearDown();
  }
  // Definition 1 is an ordinary object, 2 a person; both run a main tree that holds.
  void StartGc() {
    ObjDbTree main;
    main.locals = 2;
    main.nodes = {ObjDbNode{.code = 80}};
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{18, 1}}))
        .AddObject(2, 0x3002, LiveDefinition({{18, 2}}))
        .AddFunctions(1, {0, 0x1000})
        .AddFunctions(2, {0, 0x1000})
        .AddTree(0x1000, "main", main);
    StartThings();
  }
  GcObject* MakeGc(short id, bool person = false, GcRecord* record = nullptr) {
    GcObject* o = Make<GcObject>(person ? 2 : 1, id);
    // The person flag and record are set before Reset, so that overrides called during it already
    // answer with them. Without a record, GetNeighbor stays null.
    o->m_person = person;
    if (record != nullptr) o->m_record = AsRecord(record);
    o->Reset(false);
    return o;
  }
  // Runs generic call `code` on the object with the frame's stack object; bytes 2-15 carry
  // `filler`.
  static int Call(cXObject* o, short code, short stackObject = 0, uint8_t filler = 0) {
    std::array<uint8_t, 16> ops{};
    // The filler goes in first because it covers all 16 bytes; the code then overwrites the first
    // two, high byte first. Code 0x0123 gives 0x01 and 0x23.
    ops.fill(filler);
    ops[0] = static_cast<uint8_t>(static_cast<uint16_t>(code) >> 8);
    ops[1] = static_cast<uint8_t>(code);
    StackElem* frame = o->GetCurElem();
    // An object without a current frame still makes the call, with a null frame, and the stack
    // object is then dropped.
    if (frame != nullptr) frame->SetStackObject(stackObject);
    return o->TryGenericTukCall(frame, ops.data());
  }

  GcHousehold m_households;
  GcFlow m_flow;
  HouseholdService* m_previousHousehold = nullptr;
  GameFlowService* m_previousFlow = nullptr;
  PrimitiveHooks m_previousPrims;
  PresentationHooks m_previousPresentation;
};
