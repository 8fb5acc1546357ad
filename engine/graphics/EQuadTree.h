// Quad trees of a submodel: a subdivision of the ground plane (x and y) that places each strip set
// of the submodel in one cell, so that visibility and ray casts touch only the strip sets near the
// camera or the ray. A root's cell is the box the model file gives; each child's cell is one
// quarter of its parent's in x and y with the parent's z range:
//
//   quadrant 0: x0..xm, ym..y1    quadrant 1: xm..x1, ym..y1
//   quadrant 3: x0..xm, y0..ym    quadrant 2: xm..x1, y0..ym
//
// The queries test each node's actual box: a leaf's is the strip set's authored cell fraction and
// offset with a fixed half height, an inner node's the union of its children's. A node that holds
// a strip set is a leaf of the queries.
//
// RaycastLastHit is the record of the last triangle a model ray cast hit; its owner keeps it across
// frames so that the next cast tries that triangle first.
#pragma once

#include <cstdint>

#include "base/EBound3.h"
#include "base/EVec3.h"
#include "base/TArray.h"

class E3DWindow;
class ERModel;
class ESubModelShader;

class EQuadTree {
 public:
  enum eQuadrants : int32_t { kQuadrant0 = 0, kQuadrant1 = 1, kQuadrant2 = 2, kQuadrant3 = 3 };
  // Half the height of a leaf's actual box.
  static constexpr float kActualBBZHeight = 50.0f;
  // The deepest level a strip set is placed at; a deeper placement is left out of the trees (a
  // damaged level would otherwise grow one node per level).
  static constexpr uint32_t kMaxLevel = 32;

  // A root with that cell.
  EQuadTree(const EVec3& minimum, const EVec3& maximum);
  // A child in quadrant q of the parent's cell.
  EQuadTree(EQuadTree* parent, eQuadrants q);
  // Deletes the four children.
  virtual ~EQuadTree();
  EQuadTree(const EQuadTree&) = delete;
  EQuadTree& operator=(const EQuadTree&) = delete;

  // Quadrant q of this node's cell.
  EBound3 GetChildBoundingBox(eQuadrants q) const;
  void SetupBoundingBoxFromParent();

  // Called on a root: places the strip set at its authored level and quadrant (creating the nodes
  // on the way) and sets its actual box. A strip set whose parent cell is not found is left out.
  void SetQuadTreeSMS(ESubModelShader* sms);
  // The node of level `level` below this one whose cell holds the box's centre in x and y,
  // creating missing nodes whose cells hold it; null when there is none.
  EQuadTree* ComputeParentForSMS(const EBound3& box, unsigned int level);
  void SetSubModelShader(ESubModelShader* sms) { m_sms = sms; }
  void SetActualBoundingBoxFromSMS();
  // Inner nodes grow their actual boxes by their children's, deepest first.
  void UpdateActualBoundingBox();

  // Append the strip sets that a ray, or a vertical line through the point, may hit.
  void GetSMSListForRayIntersection(const EVec3& origin, const EVec3& direction,
                                    TArray<ESubModelShader*>& out) const;
  void GetSMSListForRayIntersection2D(EVec3 point, TArray<ESubModelShader*>& out) const;
  // Append the submodel index of every strip set not fully outside the window (and its actual
  // box); the second form only indices found in `wanted`, with the centres of their boxes.
  void GetSMSListForFrustumVisibility(E3DWindow* window, TArray<unsigned int>& out,
                                      TArray<EBound3>* boxes) const;
  void GetSMSListForFrustumVisibility(E3DWindow* window, TArray<unsigned int>& out,
                                      TArray<unsigned int>& wanted, TArray<EVec3>& centres) const;

  const EBound3& GetCellBox() const { return m_cell; }
  const EBound3& GetActualBox() const { return m_actual; }
  ESubModelShader* GetSubModelShader() const { return m_sms; }
  EQuadTree* GetParent() const { return m_parent; }
  EQuadTree* GetChild(int q) const { return m_children[q]; }
  int32_t GetLevel() const { return m_level; }
  eQuadrants GetQuadrant() const { return m_quadrant; }

 private:
  EBound3 m_cell;
  EBound3 m_actual;
  ESubModelShader* m_sms = nullptr;
  EQuadTree* m_parent = nullptr;
  EQuadTree* m_children[4] = {nullptr, nullptr, nullptr, nullptr};
  int32_t m_level = 0;
  eQuadrants m_quadrant = kQuadrant0;
};

// The last triangle a ray cast hit.
struct RaycastLastHit {
  uint32_t modelId;       // written by the level
  int32_t instanceIndex;  // written by the level
  int32_t subModelIndex;
  int32_t stripSetIndex;
  int32_t stripIndex;
  // The index entry of the triangle's third corner: the triangle is entries triangle - 2,
  // triangle - 1 and triangle.
  uint32_t triangle;
  uint32_t surfaceFlags;  // of the strip set's shader definition
  uint32_t shaderId;
  uint32_t spare;
  uint32_t vertexFlags;  // of the triangle's third entry; 0 when the strip has none
  // The owner's count of queries still to cast afresh: while it is not 0 the level's downward
  // query does not answer from the cached point.
  int32_t delayCount;
  // The point of the level's last downward query (its hit point on a hit).
  EVec3 vector;
  bool valid;  // may be used as a hint and in coincidence tests; the cached point is a hit

  RaycastLastHit() : vector(0.0f, 0.0f, 0.0f) { Reset(); }
  void Reset();
  // Stops the record being used as a hint without clearing it.
  void Invalidate() { valid = false; }

  // The positions of the two hit triangles (three each), read from `model`: the model of the
  // level's first instance after its sky domes (the level's forms, ERLevel::ExtractVertexData and
  // ERLevel::CoincidenceTest, find it). False when either record has no instance or names a
  // strip, strip set or triangle the model does not have.
  static bool ExtractVertexData(const RaycastLastHit& a, const RaycastLastHit& b, EVec3* verticesA,
                                EVec3* verticesB, const ERModel* model);
  // The vertices of a's triangle that equal a vertex of b's exactly, in a's order, written to out
  // (room for 9); their count. 0 unless both records are valid.
  static int CoincidenceTest(const RaycastLastHit& a, const RaycastLastHit& b, EVec3* out,
                             const ERModel* model);
};

// The ray (origin, direction) against triangle A, B, C: on a hit at t with 0 < t <= distance,
// distance becomes t and hitPoint the point. A one-sided test misses triangles facing away
// (normal (B - A) x (C - A) along the direction); edge-on and degenerate triangles always miss.
bool _RayTriIntersection(const EVec3& origin, const EVec3& direction, const EVec3& A,
                         const EVec3& B, const EVec3& C, float& distance, EVec3& hitPoint,
                         bool twoSided);
