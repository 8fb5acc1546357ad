// The object catalogue's player-made persons with the description service installed: a new one
// gets a whole adult-male description, the save writes each description after its identifier and
// the load gives the selector the description back with its names; without the service the
// selectors only record that they are persons.
#include "game/ruq/RuqDescriptionService.h"

#include <gtest/gtest.h>

#include <string>

#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/PersonDescriptionService.h"

namespace {

std::string Text(const BString2& s) {
  std::string out;
  for (uint32_t i = 0; i < s.length(); ++i) out += char(s[i]);
  return out;
}

class RuqDescriptionServiceTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    m_db.Namespace("template_person")
        .AddObject(1, 0x7101,
                   LiveDefinition({{ObjDefFields::kObjectType, ObjDefFields::kPersonType}}));
    m_db.Namespace("pvn7_baby")
        .AddObject(1, 0x7201,
                   LiveDefinition({{ObjDefFields::kObjectType, ObjDefFields::kPersonType}}));
    StartThings();
    InstallRuqDescriptionService();
  }
  void TearDown() override {
    SetPersonDescriptionService({});
    LiveObjectTest::TearDown();
  }
  NghResFile m_file;
};

TEST_F(RuqDescriptionServiceTest, PlayerMadePersonsKeepTheirDescriptionsThroughASave) {
  ObjSelector* made = m_folder->CreateNewUserSelector(false);
  ASSERT_NE(made, nullptr);
  RuqTukDescription* description = made->GetTukDescription();
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->GetSpecies(), Character::kAdultMale);
  description->SetFirstName("Wren");
  description->SetLastName("Larkspur");
  description->SkinColor() = 1;
  description->SetMorphTargetValue(2, 0.25f);
  const int guid = made->GetGUID();

  ASSERT_EQ(m_folder->SaveUserData(&m_file), 0);
  // Changed after the save: what loads back must come from the save, not from this description
  // (whose memory the loaded one may reuse once it is deleted).
  description->SkinColor() = 2;
  description->SetMorphTargetValue(2, 0.75f);
  m_folder->DeleteUserSelectors();
  ASSERT_EQ(m_folder->GetSelectorByGUID(guid), nullptr);
  ASSERT_EQ(m_folder->LoadUserData(&m_file), 0);
  ObjSelector* loaded = m_folder->GetSelectorByGUID(guid);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->FromUserObject());
  const RuqTukDescription* back = loaded->GetTukDescription();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetSkinColor(), 1);
  EXPECT_EQ(back->GetMorphTargetValue(2), 0.25f);
  EXPECT_EQ(Text(loaded->GetUserName()), "Wren");
  EXPECT_EQ(Text(loaded->GetUserLastName()), "Larkspur");

  // A player-made selector without a description is saved with a default one, so that each
  // record reads back whole.
  ObjSelector* bare = m_folder->AddUserSelector(0x6105, 7, false);
  ASSERT_NE(bare, nullptr);
  bare->SetUserMadePerson(true);
  ASSERT_EQ(bare->GetTukDescription(), nullptr);
  ASSERT_EQ(m_folder->SaveUserData(&m_file), 0);
  m_folder->DeleteUserSelectors();
  ASSERT_EQ(m_folder->LoadUserData(&m_file), 0);
  ASSERT_NE(m_folder->GetSelectorByGUID(0x6105), nullptr);
  ASSERT_NE(m_folder->GetSelectorByGUID(0x6105)->GetTukDescription(), nullptr);
  EXPECT_EQ(m_folder->GetSelectorByGUID(0x6105)->GetTukDescription()->GetSpecies(),
            Character::kAdultMale);
  ASSERT_NE(m_folder->GetSelectorByGUID(guid), nullptr);
  EXPECT_EQ(m_folder->GetSelectorByGUID(guid)->GetTukDescription()->GetSkinColor(), 1);

  // Without the service a load only restores the selectors (the description is skipped over).
  SetPersonDescriptionService({});
  m_folder->DeleteUserSelectors();
  ASSERT_EQ(m_folder->LoadUserData(&m_file), 0);
  ASSERT_NE(m_folder->GetSelectorByGUID(guid), nullptr);
  EXPECT_EQ(m_folder->GetSelectorByGUID(guid)->GetTukDescription(), nullptr);
}

}  // namespace
