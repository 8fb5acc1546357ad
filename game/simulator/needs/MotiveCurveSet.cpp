/*
 * Refills a set of curves from a string set, emptying each curve before its string is looked up so
 * that no old points remain.
 */
#include "game/simulator/needs/MotiveCurveSet.h"

#include "game/simulator/files/AUTOPTR.h"
#include "game/simulator/files/QuickStringSet.h"

void MotiveCurveSet::LoadFromFile(unsigned int id, short group) {
  AUTOPTR<StringSet> strings;
  strings.CreateInstance();
  strings->LoadRes(id, group);
  for (int i = 1; i <= size(); ++i) {
    MotiveCurve& curve = m_curves[i - 1];
    curve.Reset();
    if (const char* text = strings->GetString(i, -1)) curve.AddPointsFromText(text);
  }
}
