/*
 * Loads a model body from a big-endian stream, then draws it, hands out its bounds and blends
 * morph targets into it, mostly by passing each request to the submodels in order. LoadModel
 * clears the old body, checks the header, lets LoadFromFile read the fields in file order, and
 * FinishLoad turns the flag byte into metadata before quad trees and display lists are built.
 * Morph state lives in parallel target and weight arrays, guarded by byte counts and one dirty
 * flag. The reset, apply and build passes share that flag and must run in that order, because the
 * last one clears it.
 */
#include "engine/graphics/ERModel.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/EFloatTree.h"
#include "base/EHashTable.h"
#include "base/EMat4.h"
#include "base/EVec4.h"
#include "base/TuksLightRecord.h"
#include "base/file/EFile.h"
#include "base/memory/QvHeap.h"
#include "base/stream/EDataHeader.h"
#include "engine/graphics/EACNodeState.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/EWindow.h"
#include "engine/resource/ResourceBodyReader.h"

ERESOURCE_DEFINE_TYPE(ERModel, EResource)

ETypeInfo* gpTypeInfo_ERModel = ERModel::RegisterType(4);

// Resource ids of the models whose skinned strips blend every weight of their palettes. Written
// once at start-up, before any model loads.
THashTable<uint32_t, bool>* weWantFourBones = nullptr;

namespace {

// Smallest records: a node or a volume (its version word) and a submodel (node index, strip-set
// count).
constexpr uint64_t kMinNodeRecord = 4;
// These minimums only bound a count before an array is sized. A record that turns out longer still
// has to pass the checks of its own reader.
constexpr uint64_t kMinSubModelRecord = 8;

// Takes the whole record in one read and decodes it afterwards, so a short body leaves `light` as
// it was. The overloads differ in record size and decoder, and the type of `light` selects one.
bool ReadLight(ResourceBodyReader& body, TuksLightInfo& light) {
  unsigned char b[TuksLightInfo::kFileSize];
  if (!body.Bytes(b, sizeof(b))) return false;
  DecodeTuksLightInfo(b, light);
  return true;
}

bool ReadLight(ResourceBodyReader& body, TuksLightInfoEx& light) {
  unsigned char b[TuksLightInfoEx::kFileSize];
  if (!body.Bytes(b, sizeof(b))) return false;
  DecodeTuksLightInfoEx(b, light);
  return true;
}

// A keyed node (dummy or camera): the version word, and for version 0 the name, value, point count
// and points, handed to the node's own reader in one piece.
template <class Node>
bool ReadNode(ResourceBodyReader& body, Node& node, uint32_t pointSize) {
  // The version word, the name, the value and the point count, in that order. The count is
  // therefore the last four bytes of `head`, which is where it is read from below.
  constexpr uint32_t kFixed = 4 + Node::kNameSize + 4 + 4;
  unsigned char head[kFixed];
  if (!body.Bytes(head, 4)) return false;
  // For a version other than 0 nothing after the version word is taken from the body. The node's
  // reader gets just those 4 bytes and must report that it used all 4.
  if (LoadBE32(head) != 0) return node.Read(head, 4) == 4;
  if (!body.Bytes(head + 4, kFixed - 4)) return false;
  const int32_t points = int32_t(LoadBE32(head + kFixed - 4));
  // The sign test comes first because the count is then cast to unsigned, where -1 would become
  // 4294967295. The body check keeps the size computed next within what the body can supply.
  if (points < 0 || !body.CanHold(uint32_t(points), pointSize)) return false;
  const uint32_t size = kFixed + uint32_t(points) * pointSize;
  TArray<unsigned char> record;
  if (!record.SetSize(int(size), int(size))) return false;
  std::memcpy(record.GetData(), head, kFixed);
  if (!body.Bytes(record.GetData() + kFixed, size - kFixed)) return false;
  // The reader has to consume exactly the bytes gathered. With 3 points that is kFixed + 3 *
  // pointSize, and a different result fails the load.
  return node.Read(record.GetData(), size) == int(size);
}

// A count, then the array emptied and sized to it: false when the body cannot hold that many
// records of at least `minRecord` bytes.
template <class Array>
bool SizeFromCount(ResourceBodyReader& body, Array& array, uint64_t minRecord) {
  uint32_t count = 0;
  // With 40 bytes left and a minimum of 4, a count of 10 passes and 11 fails. The INT32_MAX limit
  // protects the casts to int that follow.
  if (!body.U32(count) || !body.CanHold(count, minRecord) || count > INT32_MAX) return false;
  array.RemoveAll();
  return array.SetSize(int(count), int(count));
}

bool ReadBox(ResourceBodyReader& body, EBound3& box) {
  // All six floats are read before the box is written, so a failed read leaves `box` unchanged.
  // The first three form one corner, the last three the other.
  float v[6];
  for (float& f : v)
    if (!body.F32(f)) return false;
  box = EBound3(EVec3(v[0], v[1], v[2]), EVec3(v[3], v[4], v[5]));
  return true;
}

}  // namespace

// Memory comes from the model manager, so operator delete has to give it back there and not to the
// global heap.
void* ERModel::operator new(std::size_t size) { return _modelman.Alloc(size, 8); }

void ERModel::operator delete(void* p) { _modelman.Free(p); }

void ERModel::InitializeWhatShouldBeMetaData() {
  if (weWantFourBones == nullptr) weWantFourBones = new THashTable<uint32_t, bool>();
  // The table is keyed by resource id, and FinishLoad tests just for the presence of the key; the
  // stored `true` is not looked at.
  weWantFourBones->Insert(EResourceManager::CalcId("ISPALMTREELEAF"), true, false);
}

ERModel::~ERModel() {
  FreeMorphTargetArrays();
  ClearBody();
}

// Runs before each load, after a failed one and on destruction, so it must cope with a half-filled
// or already empty model. Pointers are set to null once freed for that reason.
void ERModel::ClearBody() {
  // The cached matrix was built from the old m_scale. Dropping it makes GetScaleMatrix build a new
  // one from the scale loaded next.
  DeallocateScaleMatrix();
  if (m_attachmentVertices != nullptr) _modelman.Free(m_attachmentVertices);
  m_attachmentVertices = nullptr;
  m_attachmentCount = 0;
  m_cameras.RemoveAll();
  m_dummies.RemoveAll();
  m_volumes.RemoveAll();
  m_lightsEx.RemoveAll();
  m_lights.RemoveAll();
  m_subModels.RemoveAll();
  m_metadata = MdfData();
  m_boundSphere = EBoundSphere(0.0f);
  m_boundBox = EBound3();
  m_secondBoundBox = EBound3();
  m_scale = 1.0f;
  m_matsInDLs = false;
  m_usesAlphaShader = false;
  m_headerByte = 0;
  m_headerWord = 0;
  for (EVec3& v : m_headerVectors) v.Set(0.0f, 0.0f, 0.0f);
  m_loadFlags = 0;
  // A reloaded body brings untransformed texture coordinates, so TransformModelUV has to be
  // allowed to run once more.
  m_uvTransformed = false;
  // New strips have not been through the morph passes, which do nothing while this flag is false.
  m_morphDirty = true;
  m_fullyAnimate = false;
  m_loaded = false;
}

bool ERModel::LoadModel(EFile* file, unsigned int length) {
  if (file == nullptr) return false;
  // A refresh reloads the body into the same model; the morph targets registered on it stay.
  ClearBody();
  // Remembered so that both failure paths can put the file back where the caller had it.
  const uint32_t start = file->Tell();
  EDataHeader header;
  if (ReadFileHeader(*file, header, kFileType, kMinVersion, kMaxVersion, length) !=
      FileHeader::kBody) {
    file->Seek(start, EFile::kSeekStart);
    return false;
  }
  // LoadFromFile returns at the first bad field without cleaning up. The ClearBody here removes
  // whatever had been filled by then.
  if (!LoadFromFile(*file, header.GetSize(), header.GetVersion())) {
    ClearBody();
    file->Seek(start, EFile::kSeekStart);
    return false;
  }
  m_loaded = true;
  return true;
}

void ERModel::Refresh(EFile* file) {
  // Length 0 means the archive length is not known. The result is dropped, so callers learn the
  // outcome from IsLoaded.
  if (file != nullptr) LoadModel(file, 0);
}

// The reads follow the file layout exactly, and moving one would shift all the fields after it. On
// false the model may be partly filled, and LoadModel empties it.
bool ERModel::LoadFromFile(EFile& file, uint32_t bodySize, uint32_t version) {
  ResourceBodyReader body(file, bodySize, ResourceBodyReader::kHeaderSize);
  m_loadFlags = 0;
  if (!body.U32(m_headerWord)) return false;
  for (EVec3& v : m_headerVectors)
    if (!body.F32(v.x) || !body.F32(v.y) || !body.F32(v.z)) return false;
  if (!body.U8(m_headerByte) || !body.U32(m_attachmentCount) ||
      !body.CanHold(m_attachmentCount, kAttachmentVertexSize))
    return false;
  if (m_attachmentCount > 0) {
    // The product cannot wrap, because CanHold has already accepted this many 64-byte records; 3
    // vertices take 192 bytes. A count of 0 leaves the pointer null.
    const uint32_t bytes = m_attachmentCount * kAttachmentVertexSize;
    m_attachmentVertices = static_cast<uint8_t*>(_modelman.Alloc(bytes, 16));
    if (m_attachmentVertices == nullptr || !body.Bytes(m_attachmentVertices, bytes)) return false;
  }
  if (!SizeFromCount(body, m_volumes, kMinNodeRecord)) return false;
  for (int i = 0; i < m_volumes.GetSize(); ++i)
    if (!m_volumes[i].Read(body)) return false;
  if (!SizeFromCount(body, m_dummies, kMinNodeRecord)) return false;
  for (int i = 0; i < m_dummies.GetSize(); ++i)
    if (!ReadNode(body, m_dummies[i], ENDummyPoint::kFileSize)) return false;
  if (!SizeFromCount(body, m_cameras, kMinNodeRecord)) return false;
  for (int i = 0; i < m_cameras.GetSize(); ++i)
    if (!ReadNode(body, m_cameras[i], ENCameraPoint::kFileSize)) return false;
  if (!SizeFromCount(body, m_lights, TuksLightInfo::kFileSize)) return false;
  for (int i = 0; i < m_lights.GetSize(); ++i)
    if (!ReadLight(body, m_lights[i])) return false;
  uint8_t depthSort = 0;
  if (!body.U8(depthSort) || !body.F32(m_scale)) return false;
  // Provisional value: it stands while the submodels are read and is overwritten by the later
  // depth-sort byte.
  m_metadata.flags[kMdfDepthSort] = depthSort != 0;
  if (!SizeFromCount(body, m_subModels, kMinSubModelRecord)) return false;
  for (int i = 0; i < m_subModels.GetSize(); ++i) {
    // The parent is set before Read, so the submodel has it while reading. At that point the
    // model's bounds, load flags and later metadata are not yet filled.
    m_subModels[i].SetParent(this);
    if (!m_subModels[i].Read(body, version)) return false;
  }
  if (!body.F32(m_boundSphere.centre.x) || !body.F32(m_boundSphere.centre.y) ||
      !body.F32(m_boundSphere.centre.z) || !body.F32(m_boundSphere.radius) ||
      !ReadBox(body, m_boundBox) || !ReadBox(body, m_secondBoundBox))
    return false;
  uint8_t matsInDLs = 0;
  uint8_t intVerts = 0;
  if (!body.U8(m_loadFlags) || !body.U8(matsInDLs) || !body.U8(intVerts) || !body.U8(depthSort))
    return false;
  m_matsInDLs = matsInDLs != 0;
  m_metadata.flags[kMdfIntVerts] = intVerts != 0;
  m_metadata.flags[kMdfDepthSort] = depthSort != 0;
  // Version 68 has neither trailing block and keeps these three flags at 0, version 70 has the
  // flags but no extended lights, and version 71 has both.
  if (version >= 69) {
    for (int flag : {kMdfFile11, kMdfFile12, kMdfQuadTreesByIndex}) {
      uint8_t value = 0;
      if (!body.U8(value)) return false;
      m_metadata.flags[flag] = value != 0;
    }
  }
  if (version >= 71) {
    if (!SizeFromCount(body, m_lightsEx, TuksLightInfoEx::kFileSize)) return false;
    for (int i = 0; i < m_lightsEx.GetSize(); ++i)
      if (!ReadLight(body, m_lightsEx[i])) return false;
  }
  if (body.Failed()) return false;
  // The file is left after the body, whatever the body held beyond what was read.
  body.Skip(body.Remaining());
  FinishLoad(m_loadFlags);
  return true;
}

// Spreads the flag byte over the metadata. For example, 0x13 (0x01 + 0x02 + 0x10) gives a
// hierarchical, weldable model without display lists. It needs the whole body read, since the
// submodels are processed here.
void ERModel::FinishLoad(uint8_t flags) {
  m_fullyAnimate = weWantFourBones != nullptr && weWantFourBones->Find(GetResId()) != nullptr;
  uint8_t* f = m_metadata.flags;
  f[kMdfHierarchical] = (flags & 0x01) != 0;
  f[kMdfWeldable] = (flags & 0x02) != 0;
  f[kMdfDontFrontPlaneFade] = (flags & 0x04) != 0;
  f[kMdfCleared] = 0;
  f[kMdfNoDisplayLists] = (flags & 0x10) != 0;
  f[kMdfDontInterestFade] = (flags & 0x40) != 0;
  f[kMdfDontCull] = (flags & 0x80) != 0;
  f[kMdfLoadBit3] = (flags & 0x08) != 0;
  // Quad trees are built whether or not display lists are wanted, and after the metadata flags
  // have their final values.
  for (int i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].CreateQuadTrees();
  if (f[kMdfNoDisplayLists] == 0) {
    ESMBuildDisplayListData data;
    data.name = GetResName();
    data.metadata = &m_metadata;
    // The range starts inverted, with near above far. One record is shared by all submodels, so
    // what one writes into it is seen by the next.
    data.nearValue = 1e8f;
    data.farValue = -1e8f;
    for (int i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].BuildDisplayList(&data);
    // Holds the result gathered over all submodels. When display lists are skipped, it keeps the
    // false set by ClearBody.
    m_usesAlphaShader = data.usesAlphaShader;
  }
}

void ERModel::TransformModelUV(const EVec2& scaleA, const EVec2& offsetA, unsigned int shaderId,
                               const EVec2& scaleB, const EVec2& offsetB, bool applyOffset) {
  // A second pass would scale and offset coordinates that are already transformed. ClearBody
  // resets the flag, so a reload permits one more pass.
  if (m_uvTransformed) return;
  m_uvTransformed = true;
  for (int i = 0; i < m_subModels.GetSize(); ++i)
    m_subModels[i].TransformModelUV(scaleA, offsetA, shaderId, scaleB, offsetB, IsWeldable(),
                                    applyOffset);
}

void ERModel::Draw(ERC* rc) {
  for (int i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].Draw(rc);
}

void ERModel::DrawGeometry(ERC* rc) {
  for (int i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].DrawGeometry(rc);
}

void ERModel::DrawAsShadow(ERC* rc) {
  for (int i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].DrawAsShadow(rc);
}

bool ERModel::HasModifiableColor() const {
  for (int i = 0; i < m_subModels.GetSize(); ++i)
    if (m_subModels[i].HasModifiableColor()) return true;
  return false;
}

int ERModel::GetShaderCount() const {
  int count = 0;
  // Counts strip sets, so a shader used by two of them counts twice.
  for (int i = 0; i < m_subModels.GetSize(); ++i) count += m_subModels[i].GetStripSets().GetSize();
  return count;
}

void ERModel::CalcOrientedBoundSphere(const EMat4& m, EBoundSphere& out) const {
  out.centre = m * m_boundSphere.centre;
  // Scaling by the largest factor keeps the geometry inside the sphere under uneven scaling:
  // radius 2 with a maximum scale of 3 becomes 6.
  out.radius = m_boundSphere.radius * m.GetMaxScale();
}

void ERModel::CalcOrientedBoundBox(const EMat4& m, EBound3& out) const {
  out.Compute(m_boundBox, m);
}

// The model keeps ownership of the matrix. The pointer is good until DeallocateScaleMatrix or the
// next load, and it is null when the allocation fails.
EMat4* ERModel::GetScaleMatrix() {
  if (m_scaleMatrix == nullptr) {
    void* memory = _modelman.Alloc(sizeof(EMat4), 16);
    if (memory == nullptr) return nullptr;
    m_scaleMatrix = new (memory) EMat4();
    // A scale of 0 would collapse the model to a point, so it is treated as no scaling.
    if (m_scale == 0.0f) {
      m_scaleMatrix->Id();
    } else {
      m_scaleMatrix->Scale(m_scale);
    }
  }
  return m_scaleMatrix;
}

void ERModel::DeallocateScaleMatrix() {
  if (m_scaleMatrix != nullptr) _modelman.Free(m_scaleMatrix);
  m_scaleMatrix = nullptr;
}

void ERModel::AddRefSubResources() {
  for (int i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].AddRefSubResources();
}

void ERModel::DelRefSubResources() {
  for (int i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].DelRefSubResources();
}

bool ERModel::TryIncrementSubResources() {
  for (int i = 0; i < m_subModels.GetSize(); ++i) {
    if (m_subModels[i].TryIncrementSubResources()) continue;
    // All or nothing: if submodel 2 fails, 1 and then 0 give back what they took. The failed one
    // is not released here.
    for (int j = i - 1; j >= 0; --j) m_subModels[j].DelRefSubResources();
    return false;
  }
  return true;
}

// ---- hierarchical drawing -------------------------------------------------------------------

void ERModel::DrawSubModel(ERC* rc, int index) { m_subModels[index].Draw(rc); }

void ERModel::DrawHierarchical(ERC* rc, EMat4* matrices, EACNodeState* nodeStates, int count) {
  if (count <= 0 || matrices == nullptr || rc == nullptr) return;
  if (m_matsInDLs) {
    rc->ModelMatrixList(matrices, count);
  } else {
    rc->ModelMatrices(matrices, count);
  }
  // A node index past the matrices sent has no state or matrix: its submodel is drawn as one
  // without a node.
  auto node = [&](int i) {
    const int32_t n = m_subModels[i].GetNodeIndex();
    // With 20 matrices, node 25 gives -1. This keeps the indexing of `nodeStates` and `matrices`
    // below in range.
    return n >= 0 && n < count ? n : -1;
  };
  auto hidden = [&](int n) {
    // A submodel without a node, or a call without node states, counts as visible. The tests
    // before the index keep it from reading at -1 or through null.
    return n >= 0 && nodeStates != nullptr && (nodeStates[n].flags & EACNodeState::kHidden) != 0;
  };
  E3DWindow* window = E3DWindow::GetCurrent3DWindow();
  // Without the depth-sort flag, or without a window to measure from, submodels are drawn in file
  // order.
  if (m_metadata.flags[kMdfDepthSort] == 0 || window == nullptr) {
    for (int i = 0; i < m_subModels.GetSize(); ++i)
      if (!hidden(node(i))) DrawSubModel(rc, i);
    return;
  }
  EVec4 plane(0.0f);
  // The plane passes through the viewer's position and faces along the view direction, so PlaneEq
  // gives depth along the view rather than straight-line distance.
  plane.SetToPlane(window->GetLookPos(), window->GetLookDir());
  TFloatTree<int> order;
  for (int i = 0; i < m_subModels.GetSize(); ++i) {
    const int n = node(i);
    // Submodels without a node have no position to sort by. They are drawn during this walk,
    // before the sorted ones.
    if (n < 0) {
      DrawSubModel(rc, i);
    } else if (!hidden(n)) {
      // Row 3 holds the node's translation, so sorting goes by the node's origin and not by the
      // submodel's bounds.
      const EVec4& row = matrices[n][3];
      order.Insert(plane.PlaneEq(EVec3(row.x, row.y, row.z)), i, true);
    }
  }
  // Walks from the largest key down: depths 5, 12 and 8 are drawn as 12, 8, 5.
  for (auto p = order.Tail(); p != nullptr; p = order.Last(p))
    DrawSubModel(rc, TFloatTree<int>::GetValue(p));
}

// ---- morph targets --------------------------------------------------------------------------

namespace {

template <class T>
T* ModelMorphArray(unsigned int count) {
  // Null also stands for an empty request, so the caller has to tell it apart from a failed
  // allocation by the count.
  if (count == 0) return nullptr;
  const uint32_t bytes = uint32_t(count * sizeof(T));
  auto* array = static_cast<T*>(MainHeap()->MallocWrapper(bytes, 0));
  // Zero bytes make null targets and weights of 0.0, which is the state of an empty slot.
  if (array != nullptr) std::memset(array, 0, bytes);
  return array;
}

template <class T>
void FreeModelMorphArray(T*& array) {
  if (array != nullptr) MainHeap()->Free(array);
  array = nullptr;
}

// Takes the slot by reference so that it is emptied along with the release.
void ReleaseMorphTarget(ERModel*& target) {
  if (target != nullptr && target->GetNumRefs() > 0) target->DelRef();
  target = nullptr;
}

}  // namespace

// Frees the arrays but does not release the targets in them, which is the job of the Unregister
// methods. Zero counts make the later range checks reject all slots before a null array is
// indexed.
void ERModel::FreeMorphTargetArrays() {
  FreeModelMorphArray(m_browseTargets);
  FreeModelMorphArray(m_browseWeights);
  FreeModelMorphArray(m_userTargets);
  FreeModelMorphArray(m_userWeights);
  m_browseCount = 0;
  m_userCount = 0;
}

void ERModel::AllocateMorphTargetArray(unsigned int browseCount, unsigned int regions) {
  FreeMorphTargetArrays();
  for (int i = 0; i < m_subModels.GetSize(); ++i)
    m_subModels[i].AllocateMorphTargetArray(browseCount, regions);
  // The counts are bytes: larger ones would leave slots past the arrays reachable.
  if (browseCount > 255 || regions > 127) return;
  m_browseTargets = ModelMorphArray<ERModel*>(browseCount);
  m_browseWeights = ModelMorphArray<float>(browseCount);
  // Two slots a region: 3 regions give 6 slots, and region 2 uses 4 and 5. The limit of 127
  // regions gives 254, which still fits the byte count.
  m_userTargets = ModelMorphArray<ERModel*>(regions * 2);
  m_userWeights = ModelMorphArray<float>(regions * 2);
  const bool browseOk = browseCount == 0 || (m_browseTargets != nullptr && m_browseWeights);
  const bool userOk = regions == 0 || (m_userTargets != nullptr && m_userWeights != nullptr);
  if (!browseOk || !userOk) {
    FreeMorphTargetArrays();
    return;
  }
  // The counts are set last, once all the arrays exist, because the other methods take a non-zero
  // count as proof that the arrays can be indexed.
  m_browseCount = uint8_t(browseCount);
  m_userCount = uint8_t(regions * 2);
}

// Adds no reference of its own. On true the caller's reference passes to the slot and is given
// back when the target is unregistered; on false the caller still holds it.
bool ERModel::RegisterCurrentBrowseMorphTarget(ERModel* target, int slot) {
  if (target == nullptr || target == this || slot < 0 || slot >= m_browseCount) return false;
  // The loops below index both submodel lists with the same `i`, so the sizes must agree.
  if (target->m_subModels.GetSize() != m_subModels.GetSize()) return false;
  if (m_browseTargets[slot] != nullptr && m_browseTargets[slot] != target)
    UnregisterCurrentBrowseMorphTarget(slot);
  // Still occupied means either that the same target is already here or that the old one was not
  // released.
  if (m_browseTargets[slot] != nullptr) return false;
  // Every strip set must match before any is registered.
  for (int i = 0; i < m_subModels.GetSize(); ++i)
    if (!m_subModels[i].CanMorphWith(target->m_subModels[i])) return false;
  m_browseTargets[slot] = target;
  for (int i = 0; i < m_subModels.GetSize(); ++i)
    m_subModels[i].RegisterCurrentBrowseMorphTarget(&target->m_subModels[i], slot);
  m_browseWeights[slot] = 0.0f;
  return true;
}

ERModel* ERModel::RegisterCurrentBrowseMorphTarget(unsigned int id, int slot) {
  auto* target = static_cast<ERModel*>(_modelman.AddRef(id, nullptr, 0));
  if (target == nullptr) return nullptr;
  if (RegisterCurrentBrowseMorphTarget(target, slot)) return target;
  // Also reached when the model already sits in this slot. The result is then null, the extra
  // reference is returned, and the earlier registration stays.
  _modelman.DelRef(target, EResourceManager::kDelRefNormal);
  return nullptr;
}

void ERModel::UnregisterCurrentBrowseMorphTarget(int slot) {
  if (m_browseCount == 0 || slot < 0 || slot >= m_browseCount) return;
  ERModel*& target = m_browseTargets[slot];
  // An empty slot returns early, so repeated calls do not release twice.
  if (target == nullptr || target->GetNumRefs() <= 0) return;
  ReleaseMorphTarget(target);
  m_browseWeights[slot] = 0.0f;
  for (int i = 0; i < m_subModels.GetSize(); ++i)
    m_subModels[i].UnregisterCurrentBrowseMorphTarget(slot);
}

// Stops at the first match, so a target registered in two slots needs two calls. Targets already
// promoted to user slots are not searched.
void ERModel::UnregisterCurrentBrowseMorphTarget(ERModel* target) {
  for (int slot = 0; slot < m_browseCount; ++slot) {
    if (m_browseTargets[slot] != target) continue;
    UnregisterCurrentBrowseMorphTarget(slot);
    return;
  }
}

void ERModel::UnregisterCurrentBrowseMorphTargets() {
  for (int slot = 0; slot < m_browseCount; ++slot)
    if (m_browseTargets[slot] != nullptr) UnregisterCurrentBrowseMorphTarget(slot);
}

void ERModel::UnregisterUserSelectedMorphTarget(int slot) {
  if (m_userCount == 0 || slot < 0 || slot >= m_userCount) return;
  ERModel*& target = m_userTargets[slot];
  if (target == nullptr || target->GetNumRefs() <= 0) return;
  ReleaseMorphTarget(target);
  m_userWeights[slot] = 0.0f;
  for (int i = 0; i < m_subModels.GetSize(); ++i)
    m_subModels[i].UnregisterUserSelectedMorphTarget(slot);
}

void ERModel::UnregisterUserSelectedMorphTargetInRegion(int region) {
  // Region 3 maps to slots 6 and 7. A region out of range needs no check here, since the slot
  // method rejects the index.
  UnregisterUserSelectedMorphTarget(2 * region);
  UnregisterUserSelectedMorphTarget(2 * region + 1);
}

void ERModel::UnregisterAllMorphTargets() {
  UnregisterCurrentBrowseMorphTargets();
  for (int slot = 0; slot < m_userCount; ++slot) UnregisterUserSelectedMorphTarget(slot);
}

void ERModel::SetCurrentBrowseMorphTargetWeight(int slot, float a, float b) {
  if (slot < 0 || slot >= m_browseCount || m_browseTargets[slot] == nullptr) return;
  const float weight = a * b;
  // Setting an unchanged weight does not trigger new morph passes: 0.5 x 0.5 on a slot already at
  // 0.25 leaves the flag alone.
  if (weight != m_browseWeights[slot]) m_morphDirty = true;
  m_browseWeights[slot] = weight;
}

void ERModel::ClearCurrentBrowseMorphTargetWeights() {
  for (int slot = 0; slot < m_browseCount; ++slot) m_browseWeights[slot] = 0.0f;
  m_morphDirty = true;
}

void ERModel::PromoteCurrentBrowseMorphTarget(int region) {
  if (m_browseCount == 0) return;
  int pair[2] = {-1, -1};
  int picked = 0;
  // Picks by slot order, not by size. Weights 0, 0.3, 0, 0.7, 0.9 give slots 1 and 3, although
  // slot 4 weighs more.
  for (int slot = 0; slot < m_browseCount && picked < 2; ++slot)
    if (m_browseWeights[slot] > 0.0f) pair[picked++] = slot;
  if (picked == 0) return;
  for (int k = 0; k < 2; ++k) {
    const int slot = pair[k];
    // Each pick has a fixed place: for region 2 the first goes to slot 4 and the second to slot 5.
    // If its place is taken, a pick stays in the browse slot and does not try the other.
    const int user = 2 * region + k;
    if (slot < 0 || user < 0 || user >= m_userCount) continue;
    if (m_browseTargets[slot] == nullptr || m_userTargets[user] != nullptr) continue;
    // The reference moves with the pointer, so nothing is added or released. Clearing the browse
    // slot keeps one reference from being owned twice.
    m_userTargets[user] = m_browseTargets[slot];
    m_userWeights[user] = m_browseWeights[slot];
    m_browseTargets[slot] = nullptr;
    m_browseWeights[slot] = 0.0f;
  }
  for (int i = 0; i < m_subModels.GetSize(); ++i)
    m_subModels[i].PromoteCurrentBrowseMorphTarget(pair, region);
}

void ERModel::CopyWeightsFromUserSelectedToCurrentBrowse(int region) {
  for (int k = 0; k < 2; ++k) {
    const int user = 2 * region + k;
    if (user < 0 || user >= m_userCount || m_userTargets[user] == nullptr) continue;
    for (int slot = 0; slot < m_browseCount; ++slot) {
      if (m_browseTargets[slot] != nullptr &&
          m_browseTargets[slot]->GetResId() == m_userTargets[user]->GetResId())
        m_browseWeights[slot] = m_userWeights[user];
    }
  }
}

void ERModel::CleanMorphTargets(bool keepClean) {
  // Unregistering needs the arrays and their counts, so it has to come before they are freed.
  UnregisterAllMorphTargets();
  if (!keepClean) m_morphDirty = true;
  FreeMorphTargetArrays();
}

void ERModel::ResetStripsMorph() {
  if (!m_morphDirty) return;
  for (int i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].ResetStripsMorph();
}

bool ERModel::ApplyMorphTargetsToStripsMorph() {
  // A model that is not dirty has nothing to apply, and that counts as success.
  if (!m_morphDirty) return true;
  if (m_browseWeights == nullptr || m_userWeights == nullptr) return false;
  // In the loop the call stands to the left of &&, so the remaining submodels are still processed
  // after one has failed.
  bool all = true;
  for (int i = 0; i < m_subModels.GetSize(); ++i)
    all = m_subModels[i].ApplyMorphTargetsToStripsMorph(m_browseWeights, m_userWeights) && all;
  return all;
}

void ERModel::BuildDisplayListStripsMorph() {
  if (!m_morphDirty) return;
  for (int i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].BuildDisplayListStripsMorph();
  // Cleared after the last submodel is built. Clearing it in an earlier pass would make the passes
  // after it return at once.
  m_morphDirty = false;
}
