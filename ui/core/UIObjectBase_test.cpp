#include "ui/core/UIObjectBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "tools/gfxres/ShaderWriter.h"
#include "ui/core/UI2D.h"
#include "ui/core/UI3D.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UIAudioTestBits.h"
#include "ui/core/UICommandTables.h"
#include "ui/core/UIDrawTable.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIUpdateTable.h"
#include "ui/core/UIUserDrawCBTable.h"

namespace {

int s_objectBaseDraws = 0;
int s_objectBaseReady = 0;

// A screen target that registers a name, its update and draw, a sound and a custom control.
class ObjectBaseTestTarget : public UIObjectBase {
 public:
  explicit ObjectBaseTestTarget(bool init) {
    BindDefaultFunctors();
    m_name = "ObjectBaseTestTarget";
    if (!init) return;
    UIObjectBaseInit();
    InstallGetVariableCommand("tuk_hunger");
    InstallSetVariableCommand("tuk_hunger");
    InstallUpdate();
    InstallDraw();
    InstallAudio("DEF_Click", 7);
  }
  ~ObjectBaseTestTarget() override { UIObjectBaseClean(); }
  void Portrait(ERC*, structDrawCBparams*) { ++s_objectBaseDraws; }
};

struct ObjectBaseMessages : UIMessageQueueService {
  void ScreenToTopIfShowing(UIScreenID screen) override { s_objectBaseReady = screen; }
};

class UIObjectBaseTest : public ::testing::Test {
 protected:
  void TearDown() override {
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
    UI3D::Shutdown();
    UI2D::Shutdown();
    UIUpdateTable::Shutdown();
    UIDrawTable::Shutdown();
    UIUserDrawCBTable::Shutdown();
    UIAUDIO::Shutdown();
    SetUIMessageQueueService(nullptr);
  }
};

// Control taken with either pausing kind pauses the simulation once and its release ends that
// pause; the kinds without a pause leave the simulation's pause alone.
TEST_F(UIObjectBaseTest, ReleasingControlEndsThePauseItsTakingStarted) {
  cSimulator simulator;
  cSimulator* const saved = Globs::pSimulator;
  Globs::pSimulator = &simulator;
  const uint32_t before = simulator.GetPauseCount();
  const struct {
    eUIControlTypes kind;
    uint32_t pauses;
  } cases[] = {{UI_CONTROL_FULL_PAUSE, 1},
               {UI_CONTROL_INGAME_PAUSE, 1},
               {UI_CONTROL_FULL, 0},
               {UI_CONTROL_INGAME, 0}};
  for (const auto& c : cases) {
    ObjectBaseTestTarget target(false);
    target.UITakeControl(c.kind);
    EXPECT_EQ(target.GetControlType(), c.kind);
    EXPECT_EQ(simulator.GetPauseCount(), before + c.pauses) << c.kind;
    target.UIReleaseControl();
    EXPECT_EQ(target.GetControlType(), UI_CONTROL_NONE);
    EXPECT_EQ(simulator.GetPauseCount(), before) << c.kind;
  }
  Globs::pSimulator = saved;
}

TEST_F(UIObjectBaseTest, CleanUpRemovesEverythingTheTargetRegisteredAndNothingUnbound) {
  {
    ObjectBaseTestTarget target(true);
    EXPECT_TRUE(target.IsBound());
    auto* functor = new UIUserDrawCBTable::DrawFunctor(
        makeFunctor(static_cast<UIUserDrawCBTable::DrawFunctor*>(nullptr), target,
                    &ObjectBaseTestTarget::Portrait));
    EXPECT_TRUE(target.InstallUserDraw("tuk_portrait", functor));
    // A second entry for the control is refused and its functor deleted (the sanitizer checks).
    auto* second = new UIUserDrawCBTable::DrawFunctor(*functor);
    EXPECT_FALSE(target.InstallUserDraw("tuk_portrait", second));
    UIUserDrawCBTable::Instance()->ExecuteCallback(nullptr, "tuk_portrait");
    EXPECT_EQ(s_objectBaseDraws, 1);

    // A second target cannot take the name; the first keeps it.
    ObjectBaseTestTarget other(true);
    EXPECT_FALSE(other.InstallGetVariableCommand("tuk_hunger"));
    // The two targets' updates and the 3D registry's own.
    EXPECT_EQ(UIUpdateTable::Instance()->UsedEntries(nullptr, nullptr, 0), 3);

    // An unbound target registers nothing and its clean-up removes nothing.
    ObjectBaseTestTarget unbound(false);
    EXPECT_FALSE(unbound.InstallGetVariableCommand("tuk_other"));
    EXPECT_FALSE(unbound.InstallUpdate());
  }
  EXPECT_EQ(GetVariableCommandTable::Instance()->UsedNames(nullptr, 0), 0);
  EXPECT_EQ(SetVariableCommandTable::Instance()->UsedNames(nullptr, 0), 0);
  EXPECT_EQ(UIUpdateTable::Instance()->UsedEntries(nullptr, nullptr, 0), 1);
  EXPECT_EQ(UIDrawTable::Instance()->UsedEntries(nullptr, nullptr, 0), 0);
  EXPECT_EQ(UIAUDIO::Instance()->GetSound("DEF_Click"), 0u);
  UIUserDrawCBTable::Instance()->ExecuteCallback(nullptr, "tuk_portrait");
  EXPECT_EQ(s_objectBaseDraws, 1);
}

TEST_F(UIObjectBaseTest, TheReadySignalFocusesTheScreenAndBringsAMessageAboveIt) {
  ObjectBaseMessages messages;
  SetUIMessageQueueService(&messages);
  UIScreenManager manager;
  ObjectBaseTestTarget target(true);
  EXPECT_FALSE(target.IsFlashReady());
  target.SetFlashReady(6);
  EXPECT_TRUE(target.IsFlashReady());
  EXPECT_EQ(manager.GetLastFocusScreenId(), 6);
  EXPECT_EQ(s_objectBaseReady, 6);
}

TEST_F(UIObjectBaseTest, WideTextHelpersStayWithinTheirBuffers) {
  std::u16string text = u"a tuk is here";
  std::vector<unsigned short> buffer(text.begin(), text.end());
  buffer.push_back(0);
  UIObjectBase::ReplaceSpaceWithUnderscore(buffer.data());
  EXPECT_EQ(std::u16string(buffer.begin(), buffer.end() - 1), u"a_tuk_is_here");
  std::vector<unsigned short> longText(5000, 'x');
  longText.back() = 0;
  std::vector<unsigned short> out(UIObjectBase::kWideBufferSize, 1);
  UIObjectBase::WideStrCopy(out.data(), longText.data());
  EXPECT_EQ(out[4094], 'x');
  EXPECT_EQ(out[4095], 0);
  const unsigned short spaced[] = {'o', ' ', 'k', 0};
  EXPECT_EQ(UIObjectBase::RemoveSpaceInString(spaced)[1], '_');
  EXPECT_TRUE(UIObjectBase::varcmp("tuk", "tuk"));
  EXPECT_FALSE(UIObjectBase::varcmp("tuk", nullptr));
}

TEST_F(UIObjectBaseTest, OneMusicEntryPlaysWithoutTouchingTheGenerator) {
  UIRecordingAudio audio;
  UIAUDIO::Shutdown();  // made again with the device's voices
  const unsigned one[] = {42};
  UIObjectBase::PlayRandomMusic(one, 1);
  EXPECT_EQ(UIAUDIO::Instance()->GetVoiceSound(UIAUDIO::kLoopVoice), 42u);
  UIObjectBase::StopRandomMusic();
  EXPECT_EQ(UIAUDIO::Instance()->GetVoiceSound(UIAUDIO::kLoopVoice), 0u);
  const unsigned none[] = {0};
  UIObjectBase::PlayRandomMusic(none, 1);
  EXPECT_EQ(UIAUDIO::Instance()->GetVoiceSound(UIAUDIO::kLoopVoice), 0u);
  UIAUDIO::Shutdown();
}

// A person's portrait: the record's selector's picture (the registry holds its own reference, the
// one the picture call gave is dropped), else the blank image: a null record, no neighbourhood, a
// GUID nobody has, no selected Tuk. A null name registers nothing.
TEST_F(UIObjectBaseTest, APersonsIconIsItsSelectorsPictureOrTheBlankImage) {
  ResourceArchiveTestDisc disc;
  gfxrestest::ResourceGraphics gfx;
  disc.AddType("shaders", {{"EMPTY", WriteShaderFile(ShaderFile())}});
  disc.AddType("textures", {});
  ASSERT_TRUE(disc.WriteIndex());
  Neighborhood* const savedTown = Globs::pNeighborhood;
  const int status = restest::RunWithLoader([] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaders(_shaderman, "shaders");
    ObjSelector selector;
    Neighborhood town;
    selector.SetThumbnail(static_cast<ETexture*>(nullptr));  // a picture shader of its own
    Neighbor* record = town.AddNewNeighbor(&selector);
    ASSERT_NE(record, nullptr);
    record->SetGUID(0x7101);
    ERShader* picture = selector.GetThumbnail();
    ASSERT_NE(picture, nullptr);
    picture->DelRef();
    ASSERT_EQ(picture->GetNumRefs(), 1);
    auto owner = std::make_unique<ObjectBaseTestTarget>(true);
    ObjectBaseTestTarget& target = *owner;
    UI2D* registry = UI2D::Instance();
    const uint32_t blank = UIObjectBase::get_blank_shader_id();
    // 1 when the name shows the picture, 0 the blank image, -1 anything else or nothing.
    const auto shows = [&](const char* name) -> int {
      const UI2D::UI2DRecord* entry = registry->FindEntry(name);
      if (entry == nullptr) return -1;
      if (entry->shader == picture) return 1;
      return entry->shaderId == blank ? 0 : -1;
    };

    Globs::pNeighborhood = nullptr;
    target.InstallNPCIcon("tuk_face_0", 0x7101);
    EXPECT_EQ(shows("tuk_face_0"), 0) << "no neighbourhood";
    Globs::pNeighborhood = &town;
    target.InstallNPCIcon("tuk_face_1", 0x7102);
    EXPECT_EQ(shows("tuk_face_1"), 0) << "unknown GUID";
    target.InstallNPCIcon("tuk_face_2", static_cast<const Neighbor*>(nullptr));
    EXPECT_EQ(shows("tuk_face_2"), 0) << "no record";
    target.InstallNPCIcon(nullptr, 0x7101);
    target.InstallNPCIcon(nullptr, record);
    EXPECT_EQ(picture->GetNumRefs(), 1) << "a null name registers nothing";

    target.InstallNPCIcon("tuk_face_3", 0x7101);
    EXPECT_EQ(shows("tuk_face_3"), 1);
    target.InstallNPCIcon("tuk_face_4", record);
    EXPECT_EQ(shows("tuk_face_4"), 1);
    EXPECT_EQ(picture->GetNumRefs(), 3) << "the selector's and the two entries'";
    // A name shown again drops its old entry's reference.
    target.InstallNPCIcon("tuk_face_4", 0x7102);
    EXPECT_EQ(shows("tuk_face_4"), 0);
    EXPECT_EQ(picture->GetNumRefs(), 2);

    // Without a selected Tuk, the selected Tuk's icon is blank.
    EXPECT_EQ(_globals.GetSelectedPerson(), nullptr);
    target.InstallSelectedTukIcon("tuk_selected");
    EXPECT_EQ(shows("tuk_selected"), 0);
    target.InstallSelectedTukIcon(nullptr);

    target.UnInstall2DObject("tuk_face_3");
    EXPECT_EQ(picture->GetNumRefs(), 1);
    Globs::pNeighborhood = nullptr;
    // The registry gives its images back while the shader manager still runs.
    owner.reset();
    UI2D::Shutdown();
  });
  EXPECT_EQ(status, 0);
  Globs::pNeighborhood = savedTown;
}

}  // namespace
