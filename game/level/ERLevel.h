// The level resource: the rendered world of the current lot and its surroundings. It holds every
// drawable instance in draw order (sky domes and structure instances first, then the unlit ones,
// the level geometry, the wall run and the run-time instances), the static sub-model lists its file
// carries, the per-room floor slots, the shadow casters and receivers, the mid-lot scenery, three
// level masks, the cloud sky domes per weather state and the frame's order table. It is loaded
// from its file through ELevelManager ("levels", DATA/LEVELS.ARC) and registered as "ERLevel",
// version 8.
//
// The level file (big-endian): a word (0 from this system's writer), one structure of storables
// whose root is the level (see base/stream/EStream.h), a word. The level's record, after the
// resource record (its name when the EResource version read is 0): level version (52 from this
// system), three ints, then by the ERLevel version V read:
//   2: priority map, instance list
//   3: priority map, fading sub-models, instance list
//   4: priority map, extra, fading sub-models, instance list
//   5: priority map, legacy, extra, fading sub-models, instance list
//   6, 7, 8: priority map, sky-dome count, extra sub-models, unlit count, reserved count, fading
//      sub-models, ray-cast sub-models (7 and 8), instance list, mid-lot objects (level version
//      39 and later), three masks (level version 40 and later)
// Priority map: count, then (key, instance reference) pairs; a later pair of a key replaces the
// earlier. Sub-model lists: count, then references (capacities 50 fading, 100 extra, 10 ray-cast,
// 100 legacy). Instance list: count (at most 5000), then references. Mid-lot object: V 8:
// translation, rotation, scale (3 floats each), character id, animation id, clipping distance,
// transparency, streaming priority and type, progression level count L, then L x (low model, high
// model, low data set, high data set); V 6 and 7: translation, rotation, scale, low model, high
// model, low data set, high data set, character id, animation id, clipping distance, transparency.
// Mask: 16-bit version, origin x, origin y, width, height (bytes), (width + 7) / 8 x height bytes.
//
// A file that breaks these rules (a count beyond its list's capacity or beyond the data, a
// reference of the wrong kind, an object named twice or owned by nothing) fails the whole
// structure: the load gives null and nothing is left behind.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/EBoundSphere.h"
#include "base/EMat4.h"
#include "base/EVec3.h"
#include "engine/graphics/EWindow.h"
#include "engine/resource/EResource.h"
#include "game/level/ELevelDrawData.h"
#include "game/level/EInstance.h"
#include "game/level/WallPostCollection.h"
#include "game/world/EOrderTableData.h"

class BitArray2D;
class EBoundTreeNode;
class EFile;
class EIStaticModel;
class EIStaticSubModel;
class EMidLotInstance;
class ERC;
class ERModel;
class LevelReader;
class MidLotObject;
class WorldLighting;
struct RaycastLastHit;

// What the shadow pass is told of its focus (the selected person).
struct ShadowFocus {
  E3DWindow* camera = nullptr;
  EInstance* person = nullptr;
  EBaseInstance* caster = nullptr;
  float zoomRatio = 0.0f;
};

// A working record of the shadow plane's set-up.
struct ShadowPlane {
  EVec3 point;
  EVec3 scaledNormal;
  EVec3 normal;
  EVec3 up;
  EMat4 matrix;
};

// The projection scale that fits the sphere seen from the light: k d sqrt(1 - (r/d)^2) / (2 r).
float ShadowFindProjPlane(const EBoundSphere& sphere, const EVec3& lightPosition, float factor);
// The projective texture matrix of the shadow plane `distance` along the light's view.
void ShadowCalculatePlane(ShadowPlane* plane, float sx, float sy, EVec3& eye, EVec3& direction,
                          EVec3& up, float distance);

class ERLevel : public EResource {
 public:
  // What the cull of a world object's run-time instance asks of the object (through its render
  // instance) and of player 0's interactor.
  struct ObjectCullFacts {
    bool special = false;    // the object's attribute 59 is 11
    int room = 0;            // the object's room
    int story = 0;           // the object's story
    bool roof = false;       // a roof object
    bool structure = false;  // a structure, window or hut object
    bool hasInteractions = false;
  };
  struct CursorFacts {
    bool active = false;    // player 0 has an active interactor
    bool buildBuy = false;  // and it is a build/buy tool
    int cursorRoom = 0;     // the room under its cursor (0 outside every logical lot)
    int story = 0;          // its story (GetActualStory)
    int type = 0;           // player 0's interactor type
    int eyeRoom = 0;        // the wall fade's eye room
  };
  // What the level's draw asks of the layers above it, installed by them; a member left null
  // gives the default beside it.
  struct DrawServices {
    // The facts of the world object whose render instance this is; false (the default) for an
    // instance that is not a world object's.
    bool (*objectFacts)(EInstance* instance, ObjectCullFacts* facts) = nullptr;
    // Player 0's interactor; default none.
    void (*cursorFacts)(CursorFacts* facts) = nullptr;
    // The game-wide roof and structure display mode; default 0.
    int (*roofDisplayMode)() = nullptr;
    // Whether the instance is a person's render instance; default false.
    bool (*isPerson)(EInstance* instance) = nullptr;
    // The shadow map's focus: the player's camera window, the selected person's render instance
    // and its shadow caster, the camera's zoom ratio. False (the default) without a camera or a
    // selected person.
    bool (*shadowFocus)(struct ShadowFocus* focus) = nullptr;
    // Whether the instance is a building shell's model (kept among the sky domes, drawn after the
    // level geometry when in view); default false.
    bool (*isShell)(EInstance* instance) = nullptr;
  };
  static DrawServices& GetDrawServices();
  // The object rule of the run-time cull: false when the object is not drawn this frame; `factor`
  // gets the alpha factor (1.0, or 0.5 for an indoor object while the cursor is outside).
  static bool ObjectCullPasses(const ObjectCullFacts& object, const CursorFacts& cursor,
                               int roofDisplayMode, float& factor);
  // Culls and fades one run-time instance for the frame (view test, near-plane and pyramid fades,
  // alpha); true when it is visible and joins the visible list.
  bool CullAndFadeRunTimeInstance(EInstance* instance, const CursorFacts& cursor, float frameTime);
  // The same for a mid-lot instance; true when it is in view.
  bool CullAndFadeMidLotInstance(EMidLotInstance* instance, float frameTime);
  // A mid-lot building of a volume above this is large.
  static constexpr float kLargeMidLotVolume = 750.0f;

  // Capacities of the lists.
  static constexpr int kMaxFadingSubModels = 50;
  static constexpr int kMaxExtraSubModels = 100;
  static constexpr int kMaxRayCastSubModels = 10;
  static constexpr int kMaxLegacySubModels = 100;
  static constexpr int kMaxInstances = 5000;
  static constexpr int kCloudSkydomes = 4;
  static constexpr int kMasks = 3;
  // The level version this system writes; the first with mid-lot objects, with masks.
  static constexpr int kLevelVersion = 52;
  static constexpr int kFirstMidLotVersion = 39;
  static constexpr int kFirstMaskVersion = 40;
  // The order-table record pool.
  static constexpr int kOTDPoolSize = 256;

  enum EWallUpDownStateType : int { kWallStateNone = -1, kWallsUp = 1, kWallsDown = 2 };

  // Objects live in the level manager's memory, 16-byte aligned.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ERLevel();
  ~ERLevel() override;
  ERESOURCE_DECLARE_TYPE(ERLevel)
  static uint16_t GetReadVersion() { return m_typeInfo.GetReadVersion(); }

  // ---- the file and the stream ----
  // Reads a level file's body (leading word, structure, trailing word): the new level, or null.
  static ERLevel* AllocAndLoadLevel(EFile& file);
  // The same from the `length` bytes of an archive entry at the file's position (0: to the file's
  // end): nothing after the entry is read.
  static ERLevel* AllocAndLoadLevel(EFile& file, uint32_t length);
  void Load(EFile& file) override;
  void Read(EStream& stream) override;
  // The version-8 form, with level version 52.
  void Write(EStream& stream) override;
  // Run once the structure that held the level was read whole: the level takes its objects over
  // (an old level's tree is walked; its instances enter it). False when an old level's objects are
  // not each the level's once: the caller then destroys the level.
  bool FinishRead();
  // True from the start of a read until FinishRead.
  bool IsReading() const { return m_reading; }
  uint32_t GetLevelVersion() const { return m_levelVersion; }
  uint32_t GetReadVersionOfLevel() const { return m_readVersion; }

  // ---- the resource ----
  void Init() override;
  void Refresh(EFile* file) override;
  void Deallocate();
  void DeallocateSub();
  void DeallocateMidlotInstances();
  void DestroyInstancesOriginallyReadByLevel();

  // ---- instances ----
  // Null at or past the instance count.
  EInstance* GetInstance(int index) const {
    return index >= 0 && index < m_instanceCount ? m_instances[size_t(index)] : nullptr;
  }
  int GetNumInstances() const { return m_instanceCount; }
  int GetNumOuterLotInstances() const { return m_levelInstanceCount; }
  int GetPeakInstanceCount() const { return m_peakInstanceCount; }
  int GetSkydomeCount() const { return m_skydomeCount; }
  int GetUnlitCount() const { return m_unlitCount; }
  int GetFirstWall() const { return m_firstWall; }
  int GetLastWall() const { return m_lastWall; }

  virtual void InsertInstance(EInstance* instance, EInstance* other);
  virtual void InsertSkydomeInstance(EInstance* instance);
  virtual void RemoveInstance(EInstance* instance);
  virtual void SetRoomCount(int count);
  virtual void UpdateRooms(int count);
  virtual void UpdateFloorLighting();
  virtual void ClearWallIndexSaves() { m_firstWall = m_lastWall = -1; }
  virtual void SetWallFadeState(EWallUpDownStateType state) { m_wallFadeState = state; }
  EWallUpDownStateType WallFadeState() const { return m_wallFadeState; }

  void InsertWall(EInstance* wall, bool listed);
  void RemoveWall(EInstance* wall);
  // False when the instance could not be added (not valid, or the array is full).
  bool AddInstanceToLevel(EInstance* instance);
  bool AddInstanceToLevelHead(EInstance* instance);
  void PrepareInstance(EInstance* instance);
  // An instance may be added only when it has no level, neither flag 0x40 nor 0x80, no
  // priority-map entry and no list node.
  static bool ValidateInstanceInLevel(const EInstance* instance);

  void AddShadowCaster(EBaseInstance* instance);
  void RemoveShadowCaster(EBaseInstance* instance);
  void AddShadowReceiver(EBaseInstance* instance);
  void RemoveShadowReceiver(EBaseInstance* instance);
  const std::vector<EBaseInstance*>& GetShadowCasters() const { return m_shadowCasters; }
  const std::vector<EBaseInstance*>& GetShadowReceivers() const { return m_shadowReceivers; }
  const std::vector<EInstance*>& GetWalls() const { return m_walls; }

  void AddInstanceToRoom(EInstance* instance);
  void RemoveInstanceFromRoom(EInstance* instance);
  void RefreshRoomAssignment(EInstance* instance);
  int GetRoomIndex(EInstance* instance) const;
  void NotifyInstanceMoved(EInstance* instance);
  int GetRoomCount() const { return m_roomCount; }
  EInstance* GetRoomFloor(int room) const {
    return room >= 0 && room <= m_roomCount ? m_roomFloors[size_t(room)] : nullptr;
  }
  EOrderTableData* GetRoomFloorList(int room) const {
    return room >= 0 && room <= m_roomCount ? m_roomFloorLists[size_t(room)] : nullptr;
  }
  // Files a floor piece's record (copied) under the room of its instance.
  void RegisterFloor(EOrderTableData& record);

  void AddInstanceToIdMap(EInstance* instance);
  void RemoveInstanceFromIdMap(EInstance* instance);
  // The first instance under the id, or null.
  EInstance* FindInstanceById(uint32_t id) const;
  size_t GetIdMapSize() const { return m_idMap.size(); }
  void IncrementNumInstances();
  void SetBounds(EInstance* instance, const EBound3& box);

  // The priority map in key order: (key, instance).
  const std::multimap<uint32_t, EInstance*>& GetPriorityMap() const { return m_priorityMap; }

  // ---- sub-model lists ----
  int GetNumFadingSubModels() const { return int(m_fadingSubModels.size()); }
  EIStaticSubModel* GetFadingSubModel(int i) const { return m_fadingSubModels[size_t(i)]; }
  int GetNumExtraSubModels() const { return int(m_extraSubModels.size()); }
  EIStaticSubModel* GetExtraSubModel(int i) const { return m_extraSubModels[size_t(i)]; }
  int GetNumRayCastSubModels() const { return int(m_rayCastSubModels.size()); }
  EIStaticSubModel* GetRayCastSubModel(int i) const { return m_rayCastSubModels[size_t(i)]; }
  int GetNumLegacySubModels() const { return int(m_legacySubModels.size()); }
  EIStaticSubModel* GetLegacySubModel(int i) const { return m_legacySubModels[size_t(i)]; }

  // ---- mid-lot scenery ----
  std::vector<MidLotObject*>::const_iterator GetMidLotObjectListBegin() const {
    return m_midLotObjects.begin();
  }
  std::vector<MidLotObject*>::const_iterator GetMidLotObjectListEnd() const {
    return m_midLotObjects.end();
  }
  size_t GetNumMidLotObjects() const { return m_midLotObjects.size(); }
  void RegisterMidLotInstance(EMidLotInstance* instance);
  void UnRegisterMidLotInstance(EMidLotInstance* instance);
  virtual void CreateLowLODMidLotInstances();
  const std::vector<EMidLotInstance*>& GetMidLotInstances() const { return m_midLotInstances; }

  // ---- masks, wall posts, sky domes, lighting ----
  const BitArray2D* GetMask(int i) const { return i >= 0 && i < kMasks ? m_masks[i] : nullptr; }
  WallPostCollection& GetWallPosts() { return m_wallPosts; }
  uint32_t GetCloudSkydomeId(int state) const;
  EIStaticModel* GetCloudSkydome(int state);
  void UnLoadCloudSkydome(int state);
  ERModel* GetLevelModel() const { return m_levelModel; }
  WorldLighting* GetWorldLighting() const { return m_worldLighting; }
  // The draw data's sky and outer-lot light sets follow the world lighting.
  void SetWorldLighting(WorldLighting* lighting);
  void SetRainBlend(float blend) { m_rainBlend = blend; }
  float GetRainBlend() const { return m_rainBlend; }
  void UpdateLightingEtc() {}

  // ---- visible instances and drawing ----
  unsigned GetNumVisibleInstances() const { return unsigned(m_visibleInstances.size()); }
  // Null out of range.
  EInstance* GetVisInstance(unsigned index) const {
    return index < m_visibleInstances.size() ? m_visibleInstances[index] : nullptr;
  }
  // The frame's cull clears the list and appends each instance that passes it.
  void ClearVisibleInstances() { m_visibleInstances.clear(); }
  void AppendVisibleInstance(EInstance* instance) { m_visibleInstances.push_back(instance); }

  // The frame's draw state; the order table measures distances from its eye.
  ELevelDrawData& GetDrawData() { return m_drawData; }

  // ---- the frame ----
  // The instances' update (those not delayed, in view or persons), the drawn mid-lot scenery and
  // the wall posts.
  virtual void Update();
  // The level's frame, in order: floors, culled and faded run-time instances, sky domes, level
  // geometry, fading sub-models, run-time instances, mid-lot scenery, wall posts, the house's
  // records, particles, then the outside floor list and the sorted order table.
  virtual void Draw(ERC* rc);
  // The floors of the rooms with their floor lists.
  void DrawFloorTiles(ERC* rc);
  // Draws every record of the list in order (the records stay), then alpha 1.0.
  void DrawOrderTableSlot(EOrderTableData* list);
  // Pushes the record itself (not a copy) on the house-object list; the frame's draw moves it
  // into the order table.
  void InsertHouseObject(EOrderTableData* record);
  const EOrderTableData* GetHouseObjects() const { return m_houseObjects; }
  // Set by the shadow pass when it drew the shadow map this frame.
  void SetShadowMapDrawn(bool drawn) { m_shadowMapDrawn = drawn; }
  bool GetShadowMapDrawn() const { return m_shadowMapDrawn; }

  // ---- the shadow map ----
  // The frame's shadow pass: the casters drawn from the light over the selected person into the
  // shadow texture. False (and no shadow this frame) without a camera, a selected person or its
  // caster among the level's casters.
  bool DrawToShadowMap(ERC* rc);
  void PreDrawShadows(const EBoundSphere& sphere);
  void PostDrawShadows();
  // The light's projection and view, and the shadow matrix.
  void ShadowSetup(EVec3 lightPosition, EBoundSphere sphere, ERC* rc);
  // One caster; false when it casts no shadow (flag 0x200000) or lies outside the shadow window
  // or the camera window.
  bool DrawInstanceToShadowTexture(EBaseInstance* caster, bool shadowSphere, E3DWindow* camera);
  // The shadow over the level geometry from `first` on (all, or those in view); the count of
  // pieces drawn.
  int DrawOuterLotInstancesWithShadow(int first, bool all);
  // The shadow over the receivers farther from the light than the focus and in both windows; the
  // count drawn.
  int DrawInstancesWithShadow(const std::vector<EBaseInstance*>& receivers);
  const EVec3& GetShadowLightPosition() const { return m_lightPosition; }
  float GetShadowReceiverDistance() const { return m_receiverDistance; }
  const EMat4& GetShadowMatrix() const { return m_shadowMatrix; }
  E3DWindow& GetShadowWindow() { return m_shadowWindow; }
  const EBoundSphere& GetShadowFocusSphere() const { return m_shadowFocus; }

  // Copies the record to the head of the order table: its group keeps only bits 0x7E00, its
  // order key is its order, its distance key the distance in the ground plane from the eye to the
  // point its position names (0 without one).
  void InsertInOrderTable(EOrderTableData& record);
  // Copies the record into the depth-of-field foreground list, kept sorted by group: after every
  // record of a smaller or equal group.
  void InsertInDOFForegroundObjectList(EOrderTableData& record);

  // Sorts the order table (records whose flags are exactly kDrawsItself last; then smaller group,
  // larger order key, larger distance key, smaller user data first; equal records keep their list
  // order, so that a frame repeats), draws and frees every record and empties the table; then the
  // context's alpha goes back to 1.0. One record is drawn without sorting.
  void DrawOrderTable();
  // Sets a record's model matrix, lights and its instance's alpha (unless it draws itself), then
  // calls its callback.
  void DrawOrderTableEntry(EOrderTableData* record, ERC* rc);

  const EOrderTableData* GetOrderTable() const { return m_orderTable; }
  int GetOrderTableCount() const { return m_orderTableCount; }
  const EOrderTableData* GetDOFForegroundList() const { return m_dofForeground; }

  // ---- ray casts against the outer-lot geometry ----
  // A query's distance is in and out: a candidate counts a hit only when it is not farther than
  // the distance it is given, which then becomes the hit's, so the nearest hit wins. The hit
  // record may be null.
  // One instance: its box first, then one sub-model (its static sub-model's, else sub-model 0) in
  // the model's space; the hit point goes back to world space, the distance stays the model's.
  bool RaycastIntersection(EInstance* instance, const EVec3& start, const EVec3& direction,
                           EVec3& hitPoint, float& distance, bool fullSearch, RaycastLastHit* hit);
  // The level geometry: the ray-cast sub-model list when it has entries, else the static
  // sub-models of the level geometry; the record's instance index is the candidate's index there.
  bool RaycastLevelIntersection(const EVec3& start, const EVec3& direction, EVec3& hitPoint,
                                float& distance, bool unused, RaycastLastHit* hit);
  // The building shells of the logical lots that are at high detail with a render instance; a
  // vertical ray tests only the shell of the lot under it.
  bool RaycastShellIntersection(const EVec3& start, const EVec3& direction, EVec3& hitPoint,
                                float& distance, bool unused, RaycastLastHit* hit);
  // Shells (unless skipped) and then the level geometry: a shell hit answers at once, even with
  // geometry nearer.
  bool FindOuterLotInteresection(const EVec3& start, const EVec3& direction, EVec3& hitPoint,
                                 float& distance, RaycastLastHit* hit, bool skipShells);
  // The height of the outer-lot surface under a point, cast downwards from `height` above it
  // through the current house's level. With a record whose delay count is 0 the last point's
  // answer is kept in the record and a query at the same x and y is answered from it. On a miss
  // z is left as it was.
  static bool FindOuterLotIntersectionDown(const EVec3& point, float height, float& z,
                                           RaycastLastHit* hit, bool skipShells);
  // The hit records' triangles read from the model of the level's first instance after its sky
  // domes (the level's ground), and the vertices of a's triangle that b's shares, as the engine's
  // forms give them (RaycastLastHit). Without that instance or model: false, 0.
  bool ExtractVertexData(const RaycastLastHit& a, const RaycastLastHit& b, EVec3* verticesA,
                         EVec3* verticesB) const;
  int CoincidenceTest(const RaycastLastHit& a, const RaycastLastHit& b, EVec3* out) const;

  // ---- the record pool ----
  // A record from the pool while it has one free, else from the main heap; null when neither has.
  static EOrderTableData* AllocOTD();
  // Back to the pool when it lies in the pool's buffer, else to the main heap.
  static void FreeOTD(EOrderTableData* record);
  // Frees every record of the list (linked through next) and empties it.
  static void FreeOTDList(EOrderTableData*& head);
  // Records of the pool in use.
  static int GetOTDPoolUsed();

 private:
  // The body shared by Load and Read; `stream` adds the forms of read versions 0 and 1.
  bool ReadBody(LevelReader& in, bool stream);
  bool ReadPriorityMap(LevelReader& in);
  bool ReadSubModelList(LevelReader& in, std::vector<EIStaticSubModel*>& list, int capacity);
  bool ReadInstanceList(LevelReader& in);
  bool AppendReadInstance(EStorable* object);
  bool ReadMidLotObjects(LevelReader& in, uint32_t version);
  bool ReadMask(LevelReader& in, BitArray2D*& mask);
  bool ReadBoundTree(LevelReader& in);
  bool CollectBoundTree(EBoundTreeNode* node, int depth);
  // True when every object of the structure being read is this level or owned by it exactly once.
  bool OwnsWholeStructure(LevelReader& in) const;
  void ForgetReadObjects();
  void AppendToArray(EInstance* instance);
  void InsertIntoArray(int index, EInstance* instance);
  void AddWallInstanceToLevel(EInstance* wall);
  // Removes every occurrence from the array; the wall run follows the removed indices.
  void RemoveFromArray(EInstance* instance);
  void RemoveFromPriorityMap(EInstance* instance);
  void FreeRooms();
  void DropFloorRecords(EInstance* instance);
  static EOrderTableData* AllocAndCopyOTD(const EOrderTableData& record);

  int m_skydomeCount = 0;
  int m_unlitCount = 0;
  int m_reservedCount = 0;
  std::vector<EIStaticSubModel*> m_fadingSubModels;
  std::vector<EIStaticSubModel*> m_extraSubModels;
  std::vector<EIStaticSubModel*> m_rayCastSubModels;
  std::vector<EIStaticSubModel*> m_legacySubModels;
  EIStaticModel* m_cloudSkydomes[kCloudSkydomes] = {};
  uint32_t m_cloudSkydomeIds[kCloudSkydomes] = {};
  BitArray2D* m_masks[kMasks] = {};
  WallPostCollection m_wallPosts;
  ERModel* m_levelModel = nullptr;
  WorldLighting* m_worldLighting = nullptr;
  bool m_shadowMapDrawn = false;
  EVec3 m_lightPosition{0.0f, 0.0f, 0.0f};
  float m_receiverDistance = 0.0f;
  EMat4 m_shadowMatrix;
  E3DWindow m_shadowWindow;
  EBoundSphere m_shadowFocus{0.0f};
  EOrderTableData* m_orderTable = nullptr;
  int m_orderTableCount = 0;
  uint32_t m_readVersion = 0;
  uint32_t m_levelVersion = 0;
  ELevelDrawData m_drawData;
  std::multimap<uint32_t, EInstance*> m_idMap;
  std::multimap<uint32_t, EInstance*> m_priorityMap;
  std::vector<EInstance*> m_roomFloors;
  std::vector<EOrderTableData*> m_roomFloorLists;
  std::vector<EInstance*> m_walls;
  std::vector<EBaseInstance*> m_shadowCasters;
  std::vector<EBaseInstance*> m_shadowReceivers;
  int m_roomCount = 0;
  std::vector<EInstance*> m_instances;  // kMaxInstances entries
  int m_instanceCount = 0;
  int m_firstWall = -1;
  int m_lastWall = -1;
  int m_levelInstanceCount = 0;
  int m_peakInstanceCount = 0;
  std::vector<EInstance*> m_visibleInstances;
  EOrderTableData* m_houseObjects = nullptr;
  EWallUpDownStateType m_wallFadeState = kWallStateNone;
  float m_rainBlend = -1.0f;
  EOrderTableData* m_dofForeground = nullptr;
  std::vector<MidLotObject*> m_midLotObjects;  // a set: each object once, in the order added
  std::vector<EMidLotInstance*> m_midLotInstances;
  std::vector<EMidLotInstance*> m_drawnMidLotInstances;
  // While a structure holding the level is being read, the objects it names are the structure's:
  // a structure that fails destroys them itself.
  bool m_reading = false;
  std::vector<EBoundTreeNode*> m_readNodes;  // inner nodes of an old bound tree, freed once read
  EBoundTreeNode* m_readRootNode = nullptr;  // an old level's tree, walked once read whole
  std::vector<EInstance*> m_readLists[2];    // and its two instance lists
  uint32_t m_readObjectCount = 0;            // the objects of the structure that held the level
};

// The surface kinds of a ray-cast hit, by the shader of the piece hit.
enum ERaycastSurfaceType : int {
  kRaycastSurfaceOther = 0,
  kRaycastSurfaceSand = 1,
  kRaycastSurfaceWetSand = 2,
  kRaycastSurfaceWater = 3
};
bool IsWaterShader(unsigned int shaderId);
bool IsSandShader(unsigned int shaderId);
bool IsWetSandShader(unsigned int shaderId);
// The kind of the shader of the record's piece of its sub-model of its model; 0 when the model is
// not loaded or the piece is not in it.
int GetRaycastSurfaceType(const RaycastLastHit& hit);

// Level pointers as storable references.
EStream& operator<<(EStream& stream, ERLevel* level);
// A whole level read at the top level of a stream is finished (FinishRead); one that cannot be is
// destroyed and gives null.
EStream& operator>>(EStream& stream, ERLevel*& level);
EFile& operator>>(EFile& file, ERLevel*& level);

extern ETypeInfo* gpTypeInfo_ERLevel;
