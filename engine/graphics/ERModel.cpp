#include "engine/graphics/ERModel.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/EHashTable.h"
#include "base/EMat4.h"
#include "base/file/EFile.h"
#include "base/stream/EDataHeader.h"
#include "engine/graphics/EModelManager.h"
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
constexpr uint64_t kMinSubModelRecord = 8;

float ModelFloat(const unsigned char* b) { return BitsToFloat(LoadBE32(b)); }

bool ReadLight(ResourceBodyReader& body, TuksLightInfo& light) {
  unsigned char b[TuksLightInfo::kFileSize];
  if (!body.Bytes(b, sizeof(b))) return false;
  light.type = int16_t(LoadBE16(b));
  light.value16 = LoadBE16(b + 2);
  light.value32 = LoadBE32(b + 4);
  light.color.Set(ModelFloat(b + 8), ModelFloat(b + 12), ModelFloat(b + 16));
  light.intensity = ModelFloat(b + 20);
  light.value2 = ModelFloat(b + 24);
  return true;
}

bool ReadLight(ResourceBodyReader& body, TuksLightInfoEx& light) {
  unsigned char b[TuksLightInfoEx::kFileSize];
  if (!body.Bytes(b, sizeof(b))) return false;
  float* m = light.transform;
  for (int i = 0; i < 16; ++i) m[i] = ModelFloat(b + 4 * i);
  light.vector1 =
      EVec4(ModelFloat(b + 64), ModelFloat(b + 68), ModelFloat(b + 72), ModelFloat(b + 76));
  light.vector2 =
      EVec4(ModelFloat(b + 80), ModelFloat(b + 84), ModelFloat(b + 88), ModelFloat(b + 92));
  light.byteValue = b[96];
  light.vector3.Set(ModelFloat(b + 97), ModelFloat(b + 101), ModelFloat(b + 105));
  for (int i = 0; i < 4; ++i) light.values[i] = ModelFloat(b + 109 + 4 * i);
  return true;
}

// A keyed node (dummy or camera): the version word, and for version 0 the name, value, point count
// and points, handed to the node's own reader in one piece.
template <class Node>
bool ReadNode(ResourceBodyReader& body, Node& node, uint32_t pointSize) {
  constexpr uint32_t kFixed = 4 + Node::kNameSize + 4 + 4;
  unsigned char head[kFixed];
  if (!body.Bytes(head, 4)) return false;
  if (LoadBE32(head) != 0) return node.Read(head, 4) == 4;
  if (!body.Bytes(head + 4, kFixed - 4)) return false;
  const int32_t points = int32_t(LoadBE32(head + kFixed - 4));
  if (points < 0 || !body.CanHold(uint32_t(points), pointSize)) return false;
  const uint32_t size = kFixed + uint32_t(points) * pointSize;
  TArray<unsigned char> record;
  if (!record.SetSize(int(size), int(size))) return false;
  std::memcpy(record.GetData(), head, kFixed);
  if (!body.Bytes(record.GetData() + kFixed, size - kFixed)) return false;
  return node.Read(record.GetData(), size) == int(size);
}

// A count, then the array emptied and sized to it: false when the body cannot hold that many
// records of at least `minRecord` bytes.
template <class Array>
bool SizeFromCount(ResourceBodyReader& body, Array& array, uint64_t minRecord) {
  uint32_t count = 0;
  if (!body.U32(count) || !body.CanHold(count, minRecord) || count > INT32_MAX) return false;
  array.RemoveAll();
  return array.SetSize(int(count), int(count));
}

bool ReadBox(ResourceBodyReader& body, EBound3& box) {
  float v[6];
  for (float& f : v)
    if (!body.F32(f)) return false;
  box = EBound3(EVec3(v[0], v[1], v[2]), EVec3(v[3], v[4], v[5]));
  return true;
}

}  // namespace

void* ERModel::operator new(std::size_t size) { return _modelman.Alloc(size, 8); }

void ERModel::operator delete(void* p) { _modelman.Free(p); }

void ERModel::InitializeWhatShouldBeMetaData() {
  if (weWantFourBones == nullptr) weWantFourBones = new THashTable<uint32_t, bool>();
  weWantFourBones->Insert(EResourceManager::CalcId("ISPALMTREELEAF"), true, false);
}

ERModel::~ERModel() { Clear(); }

void ERModel::Clear() {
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
  m_uvTransformed = false;
  m_morphDirty = true;
  m_fullyAnimate = false;
  m_loaded = false;
}

bool ERModel::LoadModel(EFile* file, unsigned int length) {
  if (file == nullptr) return false;
  Clear();
  const uint32_t start = file->Tell();
  EDataHeader header;
  if (ReadFileHeader(*file, header, kFileType, kMinVersion, kMaxVersion, length) !=
      FileHeader::kBody) {
    file->Seek(start, EFile::kSeekStart);
    return false;
  }
  if (!LoadFromFile(*file, header.GetSize(), header.GetVersion())) {
    Clear();
    file->Seek(start, EFile::kSeekStart);
    return false;
  }
  m_loaded = true;
  return true;
}

void ERModel::Refresh(EFile* file) {
  if (file != nullptr) LoadModel(file, 0);
}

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
  m_metadata.flags[kMdfDepthSort] = depthSort != 0;
  if (!SizeFromCount(body, m_subModels, kMinSubModelRecord)) return false;
  for (int i = 0; i < m_subModels.GetSize(); ++i) {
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
  for (int i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].CreateQuadTrees();
  if (f[kMdfNoDisplayLists] == 0) {
    ESMBuildDisplayListData data;
    data.name = GetResName();
    data.metadata = &m_metadata;
    data.nearValue = 1e8f;
    data.farValue = -1e8f;
    for (int i = 0; i < m_subModels.GetSize(); ++i) m_subModels[i].BuildDisplayList(&data);
    m_usesAlphaShader = data.usesAlphaShader;
  }
}

void ERModel::TransformModelUV(const EVec2& scaleA, const EVec2& offsetA, unsigned int shaderId,
                               const EVec2& scaleB, const EVec2& offsetB, bool applyOffset) {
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
  for (int i = 0; i < m_subModels.GetSize(); ++i) count += m_subModels[i].GetStripSets().GetSize();
  return count;
}

void ERModel::CalcOrientedBoundSphere(const EMat4& m, EBoundSphere& out) const {
  out.centre = m * m_boundSphere.centre;
  out.radius = m_boundSphere.radius * m.GetMaxScale();
}

void ERModel::CalcOrientedBoundBox(const EMat4& m, EBound3& out) const {
  out.Compute(m_boundBox, m);
}

EMat4* ERModel::GetScaleMatrix() {
  if (m_scaleMatrix == nullptr) {
    void* memory = _modelman.Alloc(sizeof(EMat4), 16);
    if (memory == nullptr) return nullptr;
    m_scaleMatrix = new (memory) EMat4();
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
    for (int j = i - 1; j >= 0; --j) m_subModels[j].DelRefSubResources();
    return false;
  }
  return true;
}
