// A person's parking spaces on its home lot: which are there, which holds its car and which is
// free, as vehicles and the transportation managers ask.
#include <gtest/gtest.h>

#include <vector>

#include "game/level/lots/AbstractLot.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/TransportHooks.h"
#include "game/simulator/objects/cXVehicle.h"
#include "game/simulator/persons/TransportLinks.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

namespace ParkF = ObjDefFields;

constexpr int32_t kParkingSpaceGuid = static_cast<int32_t>(0xC5EB9640u);

// Parking spaces (definition 1, the catalogue's parking space, one slot for a car), cars (2), a
// bench with a slot of its own (3) and the person (4).
class PersonParkingTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    ObjDbSlot bay;
    bay.kind = 0;
    Things()
        .AddObject(1, kParkingSpaceGuid,
                   LiveDefinition({{ParkF::kObjectType, 1}, {ParkF::kSlotListID, 7}}))
        .AddObject(2, 0x7101, LiveDefinition({{ParkF::kObjectType, 12}}))
        .AddObject(3, 0x7102, LiveDefinition({{ParkF::kObjectType, 1}, {ParkF::kSlotListID, 7}}))
        .AddObject(4, 0x7103, LiveDefinition({{ParkF::kObjectType, 2}}))
        .AddSlotList(7, {bay.Bytes()});
    StartThings();
    tuk = Make<cXPerson>(4, 1);
    tuk->SetHomeLot(&home);
  }
  cXObject* Space(short id, int x) {
    cXObject* space = Make(1, id);
    PlacementSpec spec(FTilePt(x, 4), 1, nullptr, -1);
    space->Place(&spec);
    space->SetLocation(FTilePt(x, 4), 1);
    return space;
  }
  // A car parked in the object's slot 0.
  cXVehicle* ParkedIn(short id, cXObject* space) {
    cXVehicle* car = Make<cXVehicle>(2, id);
    PlacementSpec spec(FTilePt(0, 0), 1, space, 0);
    car->Place(&spec);
    return car;
  }

  AbstractLot home{1}, away{2};
  cXPerson* tuk = nullptr;
};

TEST_F(PersonParkingTest, OnlyTheHomeLotsParkingSpacesCountInTheLotsOrder) {
  cXObject* bench = Make(3, 10);
  cXObject* second = Space(11, 8);
  cXObject* first = Space(12, 4);
  cXObject* elsewhere = Space(13, 12);
  home.AddObject(bench);
  home.AddObject(second);
  home.AddObject(first);
  away.AddObject(elsewhere);
  std::vector<cXObject*> spaces{bench};
  tuk->GetParkingLots(spaces);
  EXPECT_EQ(spaces, (std::vector<cXObject*>{second, first})) << "emptied first, then the lot's order";
  tuk->SetHomeLot(nullptr);
  tuk->GetParkingLots(spaces);
  EXPECT_TRUE(spaces.empty()) << "no home, no parking";
  EXPECT_EQ(tuk->GetFreeParkingLot(), nullptr);
  EXPECT_EQ(tuk->GetParkedVehicle(), nullptr);
}

TEST_F(PersonParkingTest, TheParkedCarIsOnTheFirstSpaceHoldingOneAndTheFreeSpaceIsTheFirstEmpty) {
  cXObject* a = Space(11, 4);
  cXObject* b = Space(12, 8);
  cXObject* c = Space(13, 12);
  for (cXObject* s : {a, b, c}) home.AddObject(s);
  EXPECT_EQ(tuk->GetParkedVehicle(), nullptr);
  EXPECT_EQ(tuk->GetFreeParkingLot(), a);
  // A bench standing in space a's slot is no car, but the space is not free either.
  cXObject* bench = Make(3, 20);
  PlacementSpec spec(FTilePt(0, 0), 1, a, 0);
  bench->Place(&spec);
  ASSERT_EQ(a->GetContainedObject(0), bench);
  EXPECT_EQ(tuk->GetParkedVehicle(), nullptr);
  EXPECT_EQ(tuk->GetFreeParkingLot(), b);
  cXVehicle* car = ParkedIn(21, c);
  EXPECT_EQ(tuk->GetParkedVehicle(), car);
  EXPECT_EQ(tuk->GetFreeParkingLot(), b);
  cXVehicle* other = ParkedIn(22, b);
  EXPECT_EQ(tuk->GetParkedVehicle(), other) << "b comes before c";
  EXPECT_EQ(tuk->GetFreeParkingLot(), nullptr) << "every space taken";
}

TEST_F(PersonParkingTest, VehiclesFindTheOwnersFreeParkingSpaceThroughThePersons) {
  cXObject* taken = Space(11, 4);
  cXObject* free = Space(12, 8);
  home.AddObject(taken);
  home.AddObject(free);
  ParkedIn(21, taken);
  const TransportHooks saved = GetTransportHooks();
  {
    TransportLinks links;
    ASSERT_NE(GetTransportHooks().freeParkingLot, nullptr);
    EXPECT_EQ(GetTransportHooks().freeParkingLot(tuk), free);
    cXObject* bench = Make(3, 10);
    EXPECT_EQ(GetTransportHooks().freeParkingLot(bench), nullptr) << "not a person";
  }
  EXPECT_EQ(GetTransportHooks().freeParkingLot, saved.freeParkingLot) << "put back";
}

}  // namespace
