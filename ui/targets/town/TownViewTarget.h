// The town view (screen 7, "TV1", movie "_root.TV1"): takes the camera high above the town, pans
// and zooms over a map of flags (TownViewList) and turns the player's pick into a game action:
// choosing a house for a new household (entry map), a destination to travel to (in-game map), or
// selling the home and choosing another (moving map). It owns the lot window (TVWindowTarget).
// While it exists the simulation stands still and the view has the input.
//
// Movie names: gets "TV1_exists", "TV1_pieMenu_optionNum", "TV1_flagType_selected",
// "TV1_filter_selected", "TV1_flagType_N", "TV1_filterType_0..3"; sets "pvn7_town_view_ready",
// "TV1_Choice", "TV1_Back", "TV1_mouseOver", "TV1_mouseOut"; localizable "TV1_familyName",
// "TV1_funds", "TV1_tutorial", "TV1_flagInfo_N", "TV1_filterName_0..3"; images "TV1_flagIcon_N".
#pragma once

#include <cstdint>
#include <memory>

#include "base/EVec3.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIStringGenerator.h"
#include "ui/targets/town/TVWindowTarget.h"
#include "ui/targets/town/TownViewList.h"

class ETuksCam;
class Neighbor;

namespace UI {

class TownViewTarget : public UIObjectBase {
 public:
  static constexpr UIScreenID kScreen = 7;
  static constexpr int kTextSize = 4096;
  static constexpr uint32_t kNoTransport = 4;
  static constexpr float kDefaultModeRot = 0.0f;
  // World units a second of the stick's pan, the Z zoom and the auto-centring.
  static constexpr float kPanSpeed = 200.0f;
  static constexpr float kZoomSpeed = 200.0f;
  static constexpr float kCenterSpeed = 400.0f;
  // The town view's camera mode and its zoom and tilt limits.
  static constexpr int kCameraMode = 6;
  static constexpr float kMinZoom = 150.0f;
  static constexpr float kMaxZoom = 300.0f;
  static constexpr float kTilt = 45.0f;
  static constexpr float kEyeHeight = 300.0f;
  // The nunchuk's Z button.
  static constexpr uint32_t kZoomButton = 0x400;

  enum eTownViewModes : int32_t { kEntryMap = 0, kInGameMap = 1, kMovingMap = 2 };
  enum eStates : int32_t {
    kStateMap = 0,
    kStateFilter = 1,
    kStateCentring = 2,
    kStatePieMenu = 3,
    kStateWindow = 4,
    kStateMoving = 5,
    kStateBackFromMoving = 7,
    kStateExit = 8,
  };

  struct stCaminfo {
    float minZoom = kMinZoom;
    float maxZoom = kMaxZoom;
    float minTilt = kTilt;
    float maxTilt = kTilt;
    int32_t mode = 0;
    EVec3 eye{0.0f, 0.0f, 0.0f};
    EVec3 target{0.0f, 0.0f, 0.0f};
    EVec3 third{0.0f, 0.5f, 0.5f};
    float zoom = 0.0f;
    float rotation = 0.0f;
    float tilt = 0.0f;
  };
  struct stTownViewStatus {
    int32_t state = kStateMap;
    int32_t index = 0;
    uint32_t selectedFlag = 0;
    int32_t selectedType = kFlagNone;
    int32_t filter = 2;
    int32_t pieChoice = 0;
    void ResetState() { state = kStateMap; }
    void ResetFlag() {
      selectedFlag = 0;
      selectedType = kFlagNone;
    }
  };
  struct stTownViewTransport {
    uint32_t kind = kNoTransport;
    uint16_t vehicle = 0;
  };

  // A world point's place on screen; false when the view does not see it.
  using Projection = bool (*)(const EVec3& world, EVec2& screen);

  TownViewTarget(eTownViewModes mode, uint32_t transport, uint16_t vehicle);
  ~TownViewTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override;
  void Draw(ERC* rc) override {}

  // Flags (see TownViewList).
  void InitTownViewList();
  void ReInitTownViewList();
  void UpdateTownViewList();
  void RefreshFlagsPosition(bool create);
  void RefreshFlagShader(const TownViewNode& node);
  void OnGetFlagInfo(uint32_t flagId, unsigned short* out) const;
  void RefreshBanner();

  // Camera.
  void InitCamera();
  void RestoreCamera();
  void UpdateMap();
  float GetZoomValue() const;
  void AdjustCameraBoundingBox();
  void UpdateAutoCenter();
  static bool UpdateCameraPosition(float& value, float& companion, float goal);

  // Choices.
  void UpdateCurrentStatus(const char* text);
  void OnButtonSelect(const char* text);
  void OnButtonBack(const char* text);
  void OnButtonSelectFlag();
  void OnButtonSelectMoving();
  void OnButtonSelectPieMenu();
  void ShowPieMenu(bool show);
  void UpdateWindow();
  void SwitchToMovingMap();
  void SwitchToInGameMap();
  void SetupGotoLocation();
  void GotoSelectedLocation();
  void ExitTownView(bool cancel);
  void SetFlagToQuitTownView() { RequestExit(); }
  // The entry map's question before the new household's game starts: yes saves through the
  // pause menu's save page, anything else (or no arbiter) leaves the town view at once.
  void SaveBeforeStartingGame();
  void SaveBeforeStartingGameCallback(int result);
  void OnSaveCompleteCallback();

  void InitTranport(uint32_t kind, uint16_t vehicle);
  // The projection of the flags: the camera window's (EGlobal::TransformToScreen) unless another is
  // set; null sets the camera window's again.
  static void SetProjection(Projection projection);
  eTownViewModes GetTownViewMode() const { return m_mode; }
  bool IsEntryMapMode() const { return m_mode == kEntryMap; }
  bool IsInGameMapMode() const { return m_mode == kInGameMap; }
  bool IsMovingMapMode() const { return m_mode == kMovingMap; }
  bool IsFromQuelt() const { return m_fromBehaviour; }
  int GetNumOfPieMenuOptions() const { return 1; }

  const TownViewList& GetList() const { return m_list; }
  const stTownViewStatus& GetStatus() const { return m_status; }
  stTownViewStatus& Status() { return m_status; }
  const stCaminfo& GetCamInfo() const { return m_cam; }
  const stCaminfo& GetSavedCamInfo() const { return m_saved; }
  const EVec3& GetDestination() const { return m_destination; }
  void SetDestination(const EVec3& destination) { m_destination = destination; }
  const stTownViewTransport& GetTransport() const { return m_transport; }
  TVWindowTarget& GetWindow() { return m_window; }
  bool WillRestoreCamera() const { return m_restoreCamera; }

 private:
  void InitInGameMap();
  void InitEntryOrMovingMap();
  void RetrieveTuk();
  void RetrieveTukHouse();
  void RetrieveTukWorkplace();
  void RetrieveTukOpportunities();
  void TryCurrentJob(const void* job, short careerId);
  void RetrieveFriends();
  void RetrieveVenues();
  void TryAvailableJob(short careerId);
  bool Project(const EVec3& world, EVec2& screen) const;
  void AddLotNode(const LogicalLot* lot, eTownViewFlagTypes type, TownViewList::stNodeParams p);
  void InstallCommandsForFlags();
  void UnInstallCommandsForFlags();
  void OnGetFamilyName(unsigned short* out) const;
  void OnGetFunds(unsigned short* out) const;
  void OnGetTutorialText(unsigned short* out) const;
  void CallMovie(const char* function, int count = 0, const char** args = nullptr);

  UIStringGenerator m_flagIcons;
  UIStringGenerator m_flagTypes;
  UIStringGenerator m_flagInfos;
  UIStringGenerator m_filterTypes{"TV1_filterType_%s", TownViewTable::kFilters, 1};
  UIStringGenerator m_filterNames{"TV1_filterName_%s", TownViewTable::kFilters, 1};
  ETuksCam* m_camera = nullptr;
  stCaminfo m_cam;
  stCaminfo m_saved;
  // The weather's fog level when the town view took the view over.
  int m_savedFogLevel = 0;
  eTownViewModes m_mode;
  stTownViewStatus m_status;
  TownViewList m_list;
  EVec3 m_destination{0.0f, 0.0f, 0.0f};
  stTownViewTransport m_transport;
  bool m_fromBehaviour = false;
  TVWindowTarget m_window;
  Neighbor* m_person = nullptr;
  bool m_restoreCamera = true;
};

}  // namespace UI
