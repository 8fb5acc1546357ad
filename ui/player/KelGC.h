// The mark-and-sweep collector over every value of the collected pool, traced through the values'
// own reference registration; and reference replacement, which moves every registered reference
// from one value to another.
#pragma once

class KelValue;

class KelGC {
 public:
  static void Initialize() {}
  // One full collection: values no root reaches are destroyed.
  static void CleanUnreachable();
  // (Marking keeps its pending values in a list of its own rather than recursing, so a long chain
  // of values cannot overflow the stack.)
  // Destroys every collected value.
  static void CleanAll();
  static void sReferenceRegistrationCb(const KelValue* owner, KelValue*& slot, const char* name,
                                       int kind);
};

// Moves every registered reference to `old` onto `replacement` (which may be null).
void ReplaceReferences(KelValue* old, KelValue* replacement);
void ReferenceReplaceCb(const KelValue* owner, KelValue*& slot, const char* name, int kind);
