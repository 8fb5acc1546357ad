// The parts of a model: submodels (ESubModel), each tied to one animation node and holding one
// strip set per shader (ESubModelShader), each strip set holding its triangle strips (ESMSStrip)
// with their vertex streams.
//
// Byte order. The model file is big-endian. The vertex streams are turned into the host's order
// once, as they are read (16-bit or float positions and texture coordinates, morph deltas and
// vertex flags; normals, colours and weights are bytes), so that drawing, ray casts, welding,
// morphs and texture-coordinate transforms all read one form. The index block stays exactly as
// read: it is a display list of the graphics processor (a command byte, a big-endian 16-bit
// count, then per vertex the big-endian 16-bit indices of its position, normal, colour and texture
// coordinates) that the renderer hands on unchanged; its readers use IndexAt.
//
// Every count, size and offset of a strip is checked against the body while it is read, and every
// index of an index block against the stream it selects: a bad record fails the model's load.
#pragma once

#include <cstdint>

#include "base/EBound3.h"
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "base/TArray.h"

class EDL;
class EQuadTree;
class ERC;
class ERModel;
class ERShader;
class ESubModel;
class ResourceBodyReader;
struct ESMBuildDisplayListData;
struct RaycastLastHit;

// Every skinned 16-bit strip blends all the weights of its palette (a debug option).
extern bool _UseCPUSmoothSkins;

// Allocation policy of every array inside a model: the model manager's heap.
struct TArrayERModelAllocator {
  static void* Alloc(uint32_t bytes);
  static void* AllocAligned(uint32_t bytes, uint32_t alignment);
  static void Free(void* p);
};

// One triangle strip. Assignment copies every field, the pointers included.
struct ESMSStrip {
  void* positions = nullptr;        // components values a vertex: int16_t (16-bit data) or float
  void* texcoords = nullptr;        // 2 values a vertex, 4 with two sets: int16_t or float
  int8_t* normals = nullptr;        // components values a normal
  uint8_t* colours = nullptr;       // RGBA
  uint8_t* weights = nullptr;       // 4 a vertex, one per palette slot
  uint8_t* indexData = nullptr;     // the first entry inside the index block
  uint16_t* vertexFlags = nullptr;  // one per index entry
  int16_t* morphDeltas[4] = {nullptr, nullptr, nullptr, nullptr};
  uint32_t positionCount = 0;
  uint32_t normalCount = 0;
  uint32_t colourCount = 0;
  uint32_t texcoordCount = 0;
  uint32_t indexCount = 0;
  uint32_t indexBlockSize = 0;
  uint32_t indexStride = 0;  // 16-bit indices an entry; the first is the position's
  uint8_t* indexBlock = nullptr;
  uint8_t palette[4] = {255, 255, 255, 255};
  uint16_t drawCount = 0;
  uint8_t skinnedSection = 0;
  uint8_t paletteCount = 0;
  uint8_t hasPalette = 0;

  // Index `which` (0: the position's) of index entry `entry`, read from the block as stored.
  uint16_t IndexAt(uint32_t entry, uint32_t which) const;
  // Takes the source's positions, texture coordinates, normals and colours with their counts.
  void OverrideVertexPrimitives(const ESMSStrip* source);
};

class ESubModelShader {
 public:
  // Flags.
  static constexpr uint32_t kSimple = 0x001;
  static constexpr uint32_t kTexcoords = 0x002;
  static constexpr uint32_t kColours = 0x004;
  static constexpr uint32_t kNormals = 0x008;
  static constexpr uint32_t kShortData = 0x010;
  static constexpr uint32_t kIndexed = 0x020;
  static constexpr uint32_t kTwoTexcoordSets = 0x040;
  static constexpr uint32_t kMorphDeltas = 0x100;
  static constexpr uint32_t kSeparateCounts = 0x200;

  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  static void operator delete(void* p);

  ESubModelShader() = default;
  ~ESubModelShader();
  ESubModelShader(const ESubModelShader&) = delete;
  ESubModelShader& operator=(const ESubModelShader&) = delete;
  // Arrays of strip sets are sized while empty; a move hands every field over.
  ESubModelShader& operator=(ESubModelShader&& other) noexcept;

  void SetParent(ESubModel* parent) { m_parent = parent; }
  // Reads the strip-set record of a model file of `version`; false when it is damaged.
  bool Read(ResourceBodyReader& body, uint32_t version);
  // Releases the display list, the shader and every stream.
  void Deallocate();
  // True when every index of every index block selects an element of its stream.
  bool IndicesFit() const;

  void AddRefSubResources();
  void DelRefSubResources();
  bool TryIncrementSubResources();
  bool ShouldFullyAnimate() const;

  // Records the strips into a display list of their own (destroying the one before) and raises
  // the record's alpha flag for an alpha-blended shader.
  void BuildDisplayList(ESMBuildDisplayListData* data);
  // The same without the vertex-morph pass and without the alpha flag, named `name` (the other
  // arguments have no effect): the rebuild after a texture-coordinate transform.
  void BuildDisplayList(bool, const char* name, bool, float, float);
  // Scales (and with applyOffset offsets) every texture coordinate in place: by scaleB and
  // offsetB when the strip set's shader id is shaderId, else by scaleA and offsetA; nothing for
  // scale (1, 1) and offset (0, 0). The display list is rebuilt unless the model has none. A
  // strip set fed by a vertex source leaves the source's shared coordinates alone.
  void TransformModelUV(const EVec2& scaleA, const EVec2& offsetA, unsigned int shaderId,
                        const EVec2& scaleB, const EVec2& offsetB, bool weldable, bool applyOffset);
  // Records one strip; the triangles recorded (count - 2), 0 for fewer than 3 vertices. The strip
  // primitives are the console context's: another context records nothing.
  int CreateRCPrimitive(unsigned int count, ERC* rc, ESMSStrip* strip, bool, bool, bool);
  // Records the vertex-morph command of a non-indexed 16-bit strip with all four morph deltas.
  void CreateVertexMorphRCPrimitive(unsigned int count, ERC* rc, ESMSStrip* strip);
  // Selects the shader, sets the mip-map bias and replays the display list; nothing without a
  // display list, a shader or a context.
  void Draw(ERC* rc);
  // The same without selecting the shader.
  void DrawGeometry(ERC* rc);
  // The same with the shader's shadow-mask selection.
  void DrawAsShadow(ERC* rc);
  void DrawWireFrame(ERC* rc) {}

  // Ray casts (origin and direction in the frame of the vertices): true when a triangle nearer
  // than distance is hit; hitPoint and distance then hold the nearest hit found, and the record
  // the strip (and triangle). A strip set whose shader asks for no ray casts is never hit. With
  // firstHit the record's strip and triangle are tried first (unless ignoreHint) and the first hit
  // ends the cast.
  bool RaycastIntersection(const EVec3& origin, const EVec3& direction, EVec3& hitPoint,
                           float& distance, bool firstHit, bool ignoreHint, RaycastLastHit* hit);
  // The strip's triangles, two-sided; only index-block strips are tested.
  bool RaycastIntersectionStrip(int strip, const EVec3& origin, const EVec3& direction,
                                EVec3& hitPoint, float& distance, bool firstHit,
                                RaycastLastHit* hit);
  // Only the record's triangle of the strip (a valid record, 16-bit indexed data).
  bool RaycastIntersectionStripLast(int strip, const EVec3& origin, const EVec3& direction,
                                    EVec3& hitPoint, float& distance, RaycastLastHit* hit);
  // The position of index entry `entry` of the strip (16-bit values / 4096, or the floats).
  EVec3 EntryPosition(const ESMSStrip& strip, uint32_t entry) const;

  // Morph targets: the target model's corresponding strip sets, browse slots and user-selected
  // slots (two a body region), and the morph strips, which share every stream of their strips
  // but the positions.
  // Empties and sizes both slot arrays; false (with none) when a count does not fit 8 bits.
  bool AllocateMorphTargetArray(unsigned int browseCount, unsigned int regions);
  // Both have as many strips, each pair as many positions, in the same layout.
  bool CanMorphWith(const ESubModelShader& target) const;
  bool RegisterCurrentBrowseMorphTarget(ESubModelShader* target, int slot);
  void UnregisterCurrentBrowseMorphTarget(int slot);
  void UnregisterUserSelectedMorphTarget(int slot);
  // pair: the two browse slots picked (-1: none), moved into user slots 2r and 2r + 1 when those
  // are empty.
  void PromoteCurrentBrowseMorphTarget(const int* pair, int region);
  void AllocateStripsMorph();
  void ResetStripsMorph();
  // Adds the weighted positions of every target to the morph strips; false without weights.
  bool ApplyMorphTargetsToStripsMorph(const float* browseWeights, const float* userWeights);
  // Morph positions = base + summed displacement; the display list is recorded from the morph
  // strips. True when it was.
  bool BuildDisplayListStripsMorph();
  void FreeMorphStripResource();
  const TArray<ESMSStrip, TArrayERModelAllocator>& GetMorphStrips() const { return m_morphStrips; }
  ESubModelShader* GetBrowseTarget(int slot) const { return m_browseTargets[slot]; }
  ESubModelShader* GetUserTarget(int slot) const { return m_userTargets[slot]; }
  uint8_t GetBrowseCount() const { return m_browseCount; }
  uint8_t GetUserCount() const { return m_userCount; }

  EDL* GetDisplayList() const { return m_displayList; }
  // Puts the shader (whose reference the caller hands over) in place of the one held, which is
  // released; the shader id stays the authored one.
  void ReplaceShader(ERShader* shader);
  uint32_t GetComponents() const { return m_components; }
  ERShader* GetShader() const { return m_shader; }
  uint32_t GetShaderId() const { return m_shaderId; }
  uint32_t GetFlags() const { return m_flags; }
  const TArray<ESMSStrip, TArrayERModelAllocator>& GetStrips() const { return m_strips; }
  float GetMipMapBias() const { return m_mipMapBias; }
  const EBound3& GetAuthoredBox() const { return m_authoredBox; }
  uint32_t GetQuadTreeLevel() const { return m_quadTreeLevel; }
  int32_t GetQuadrant() const { return m_quadrant; }
  EVec2 GetCellSizeFraction() const { return EVec2(m_cellSizeX, m_cellSizeY); }
  const EVec2& GetCellOffset() const { return m_cellOffset; }
  // The index in the submodel, set when the quad trees are built (-1 before).
  int32_t GetIndex() const { return m_index; }

 private:
  friend class ESubModel;
  void RecordDisplayList(const char* name, bool morphs);
  // Records `strips` into a new display list named `name` (the one before destroyed).
  void RecordStrips(TArray<ESMSStrip, TArrayERModelAllocator>& strips, const char* name,
                    bool morphs, bool colourModulation);
  void FreeMorphTargetArrays();
  bool ReadStrip(ResourceBodyReader& body, uint32_t version, ESMSStrip& strip, bool weights);
  bool ReadIndices(ResourceBodyReader& body, uint32_t version, ESMSStrip& strip);
  void DeallocateStripData(ESMSStrip& strip, bool keep);
  void FreeStripResource(bool keep);
  void DeallocateDisplayList();
  // This strip set owns its vertex streams (it is not fed by its submodel's vertex source).
  bool OwnsStreams() const;

  EDL* m_displayList = nullptr;
  uint32_t m_components = 4;
  ERShader* m_shader = nullptr;
  uint32_t m_shaderId = 0;
  uint32_t m_flags = 0;
  TArray<ESMSStrip, TArrayERModelAllocator> m_strips;
  ESubModel* m_parent = nullptr;
  float m_mipMapBias = 1.0f;
  EBound3 m_authoredBox;
  uint32_t m_quadTreeLevel = 0;
  int32_t m_quadrant = -1;
  float m_cellSizeX = 0.0f;
  float m_cellSizeY = 0.0f;
  EVec2 m_cellOffset{0.0f, 0.0f};
  int32_t m_index = -1;
  TArray<ESMSStrip, TArrayERModelAllocator> m_morphStrips;
  ESubModelShader** m_browseTargets = nullptr;
  ESubModelShader** m_userTargets = nullptr;
  uint8_t m_browseCount = 0;
  uint8_t m_userCount = 0;
};

// A root quad tree of a submodel: its key and box as the file gives them, and the tree over that
// box (owned by the submodel). Roots are kept in key order.
struct ESubModelQuadTreeRoot {
  uint32_t key = 0;
  EBound3 box;
  EQuadTree* tree = nullptr;
};

class ESubModel {
 public:
  ESubModel() = default;
  ~ESubModel();
  ESubModel(const ESubModel&) = delete;
  ESubModel& operator=(const ESubModel&) = delete;
  ESubModel& operator=(ESubModel&& other) noexcept;

  void SetParent(ERModel* parent) { m_parent = parent; }
  ERModel* GetParent() const { return m_parent; }
  // Reads the submodel record of a model file of `version`; false when it is damaged.
  bool Read(ResourceBodyReader& body, uint32_t version);

  void AddRefSubResources();
  void DelRefSubResources();
  bool TryIncrementSubResources();
  bool ShouldFullyAnimate() const;
  bool HasModifiableColor() const { return false; }
  // Each applies the strip sets' operation of the same name, in order.
  void BuildDisplayList(ESMBuildDisplayListData* data);
  void TransformModelUV(const EVec2& scaleA, const EVec2& offsetA, unsigned int shaderId,
                        const EVec2& scaleB, const EVec2& offsetB, bool weldable, bool applyOffset);
  void Draw(ERC* rc);
  void DrawGeometry(ERC* rc);
  void DrawAsShadow(ERC* rc);

  // Places every strip set in the root of its key (its index when the model keys trees by index,
  // else its shader id), then sets the inner nodes' actual boxes.
  void CreateQuadTrees();
  // treeOrigin: the ray's origin in the frame of the quad trees; origin and direction: the ray in
  // the frame of the vertices. The record's strip set is tried first (unless ignoreHint); then the
  // strip sets the trees give for the ray (for a vertical line when the direction's x and y are
  // both 0). A hit stores the strip set's index, shader id and surface flags in the record.
  bool RaycastIntersection(const EVec3& treeOrigin, const EVec3& origin, const EVec3& direction,
                           EVec3& hitPoint, float& distance, bool firstHit, bool ignoreHint,
                           RaycastLastHit* hit);

  // Morph targets: each applies the strip sets' operation.
  bool AllocateMorphTargetArray(unsigned int browseCount, unsigned int regions);
  // As many strip sets, each able to morph with its counterpart.
  bool CanMorphWith(const ESubModel& target) const;
  bool RegisterCurrentBrowseMorphTarget(ESubModel* target, int slot);
  void UnregisterCurrentBrowseMorphTarget(int slot);
  void UnregisterUserSelectedMorphTarget(int slot);
  void PromoteCurrentBrowseMorphTarget(const int* pair, int region);
  void ResetStripsMorph();
  bool ApplyMorphTargetsToStripsMorph(const float* browseWeights, const float* userWeights);
  void BuildDisplayListStripsMorph();

  TArray<ESubModelShader, TArrayERModelAllocator>& GetStripSets() { return m_stripSets; }
  const ESubModelShader* GetVertexSource() const { return m_vertexSource; }
  const TArray<ESubModelShader, TArrayERModelAllocator>& GetStripSets() const {
    return m_stripSets;
  }
  int32_t GetNodeIndex() const { return m_nodeIndex; }
  const TArray<ESubModelQuadTreeRoot, TArrayERModelAllocator>& GetQuadTreeRoots() const {
    return m_quadTrees;
  }
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }

 private:
  void Release();
  // Reads the vertex source (into `source`, owned by the caller) and the strip sets, and feeds the
  // strip sets from the source.
  bool ReadStripSets(ResourceBodyReader& body, uint32_t version, ESubModelShader*& source);

  ESubModelShader* m_vertexSource = nullptr;
  TArray<ESubModelShader, TArrayERModelAllocator> m_stripSets;
  int32_t m_nodeIndex = -1;
  ERModel* m_parent = nullptr;
  TArray<ESubModelQuadTreeRoot, TArrayERModelAllocator> m_quadTrees;
  bool m_visible = true;
};
