// The primitives of the world object that drive what the player sees: the balloon over a person or
// object (opcode 41), the object animation (55), the scripted camera (40) and a person's particle
// effects (61). The work goes to the render model, the camera director and the person's animator.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/EBound3.h"
#include "base/EMat4.h"
#include "game/simulator/files/QuickStringSet.h"
#include "game/simulator/objects/AnimTable.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/NamespaceSelector.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/simulator/objects/IBaseTukInstance.h"

// Carries out four tree primitives on an object. Each one decodes its operand bytes, picks a
// target and passes the work on through the hooks in sPresentationHooks, the target's model or the
// camera director. Failures raise an error and return kTreeError, while kTreeYield makes the frame
// run the same primitive again later. Balloons, animations and particle effects are handed over
// within one call. The camera primitive instead runs across several ticks, with its step kept in
// the frame's primitive state and a load in progress kept in sCameraAnimPending, which is shared
// by all objects.
PresentationHooks cXObject::sPresentationHooks;
// Zero means that no load is pending. There is one slot for the whole class, so a camera primitive
// run by a different object also waits for this animation before it does anything else.
uint32_t cXObject::sCameraAnimPending = 0;

namespace {

// Operand words are stored high byte first and come out signed: bytes 0x01 0x92 give 402, and 0xFF
// 0xFF gives -1.
short PresentationWord(const uint8_t* operands, int offset) {
  return static_cast<short>((operands[offset] << 8) | operands[offset + 1]);
}

// Balloon primitive: the flags word of bytes 0-1.
constexpr uint16_t kBalloonOverStackObject = 0x1;
constexpr uint16_t kBalloonLocalMask = 0x3F0;
// Operand byte 2 names the picture group. In this group byte 3 picks an object as the picture: 0
// the stack object, 2 the object whose ID is in a local.
constexpr int kBalloonPictureGroup = 7;

// Object animation record.
enum : uint8_t {
  // Bits of operand byte 0.
  kObjAnimUseStackObject = 0x01,
  kObjAnimIgnoreTags = 0x02,
  kObjAnimPreloadOnly = 0x04,
  kObjAnimSyncLocUsed = 0x08,
  kObjAnimTableUsed = 0x10,
  kObjAnimRunImmediate = 0x20,
  kObjAnimLocalTagTarget = 0x40,
};
// Bits of operand byte 7. Either overlay bit diverts the whole primitive to the model's overlay
// call.
enum : uint8_t { kObjAnimMirrored = 0x1, kObjAnimPlayOverlay = 0x2, kObjAnimStopOverlay = 0x4 };
// The target's animation flags (data field 56).
enum : short {
  kAnimFlagTableUsed = 1,
  kAnimFlagRunImmediate = 2,
  kAnimFlagPending = 4,
  kAnimFlagStarted = 8,
  kAnimFlagMirrored = 16,
};
// Data fields of the animated object: the graphic that a table animation plays with, and the table
// index in use, which is 0 when the graphic was given directly.
constexpr int kObjAnimGraphicField = 0;
constexpr int kObjAnimIndexField = 35;

// Camera control operand.
enum : int {
  // Byte offsets into the operand. Byte 1 is not read by the camera primitive.
  kCamCommand = 0,
  kCamPoint = 2,
  kCamAnimation = 3,
  kCamFlags = 4,
  kCamBlendTime = 5,
  kCamFlags2 = 6,
  kCamNoise = 7,
};
enum : uint8_t {
  // Bits of operand byte 4.
  kCamEnableCancel = 0x01,
  kCamGlobalDummyNames = 0x02,
  kCamGlobalAnimTable = 0x04,
  kCamObjectMode = 0x08,
  kCamNoWait = 0x20,
  kCamQueryOnly = 0x40,
  kCamNoLetterbox = 0x80,
};
enum : uint8_t {
  // Bits of operand byte 6.
  kCamDisableCancel = 0x01,
  kCamQuarterUnits = 0x02,
  kCamIgnoreSteering = 0x04,
  kCamDelayFromTemp0 = 0x08,
  kCamReportInTemp1 = 0x10,
  kCamThirdStartFlag = 0x20,
};
// Values of operand byte 0. The first two take a camera and dummy under the director's control,
// and the last two hand control back to the game camera.
enum : int { kCamCut = 0, kCamBlend = 1, kCamRelease = 2, kCamBlendBack = 3 };
// The primitive's progress in the frame's primitive state.
enum : int { kCamNew = 0, kCamReady = 1, kCamPlaying = 2, kCamWaitControl = 3 };
// Resource numbers looked up in the behavior's own namespace or in the global one, as the two
// global flags in operand byte 4 decide.
constexpr short kCamAnimTable = 402;
constexpr short kCamDummyNames = 401;
// Point numbers from here on name a dummy of the target's model. Lower ones are 1 to 8 for the
// corners of the enlarged body box and 9 for an identity dummy.
constexpr int kCamFirstDummyPoint = 10;
constexpr int kCamPersonPoint = 9;
constexpr float kCamBoundsScale = 3.0f;
constexpr float kCamPi = 3.14159265f;

// The camera primitive's static dummies and reference matrices, made on first use; the primitive
// uses the first of each.
struct CameraDummy {
  EMat4 matrix;
};
CameraDummy* g_cameraDefaultDummy = nullptr;
EMat4* g_cameraObjectMat = nullptr;

// Both arrays are made together, so testing one pointer covers both. The director is handed
// pointers to these statics, and a later camera primitive writes its own values into the same
// memory. The exit handler frees the arrays and nulls the pointers.
void CameraStaticsMade() {
  if (g_cameraDefaultDummy != nullptr) return;
  g_cameraDefaultDummy = new CameraDummy[2];
  g_cameraObjectMat = new EMat4[2];
  for (int i = 0; i < 2; ++i) {
    g_cameraDefaultDummy[i].matrix.Id();
    g_cameraObjectMat[i].Id();
  }
  std::atexit([] {
    delete[] g_cameraDefaultDummy;
    delete[] g_cameraObjectMat;
    g_cameraDefaultDummy = nullptr;
    g_cameraObjectMat = nullptr;
  });
}

// Without a hook every animation counts as loaded; otherwise a primitive would yield for a load
// that nobody can report as finished.
bool CameraAnimLoaded(uint32_t animation) {
  const PresentationHooks& hooks = cXObject::sPresentationHooks;
  return hooks.cameraAnimLoaded == nullptr || hooks.cameraAnimLoaded(animation);
}

}  // namespace

// The pending camera animation's load reference is let go and nothing is pending any more.
void cXObject::ReleasePendingCameraAnim() {
  // The slot is cleared even when there is no release hook, so the next camera primitive does not
  // wait on it again.
  if (sCameraAnimPending == 0) return;
  const PresentationHooks& hooks = sPresentationHooks;
  if (hooks.releaseCameraAnim != nullptr) hooks.releaseCameraAnim(sCameraAnimPending);
  sCameraAnimPending = 0;
}

namespace {

// Entry (number - 1) of animation table 402 of the namespace; 0 for none (a missing table, or an
// entry outside it).
uint32_t CameraAnimation(uint32_t namespaceID, int number) {
  AnimTable* table = AnimTable::CreateInstance();
  uint32_t animation = 0;
  // Load answers 0 for success. Numbers in the operand count from 1 but entries from 0, so operand
  // 3 reads entry 2. The table instance is given back on the failure path too.
  if (table != nullptr && table->Load(namespaceID, kCamAnimTable) == 0)
    animation = table->GetEntry(number - 1).id;
  AnimTable::DestroyInstance(table);
  return animation;
}

// String `number` (from 1) of string table 401 of the namespace; null outside the table.
const char* CameraDummyName(uint32_t namespaceID, int number) {
  ObjectFolder* folder = GetObjectFolder();
  NamespaceSelector* ns = folder != nullptr ? folder->GetNamespaceSelector(namespaceID) : nullptr;
  StringSet* set = ns != nullptr ? ns->GetStringSet(kCamDummyNames) : nullptr;
  // The null test must come before Count. Unlike the animation table, GetString takes the number
  // counted from 1, so it is passed on unchanged.
  if (set == nullptr || number < 1 || number > set->Count(-1)) return nullptr;
  return set->GetString(number, -1);
}

}  // namespace

// Settles two objects before showing anything: the holder of the balloon, which is this object or
// the stack object, and the object pictured in it, which stays null unless the picture operand
// asks for one. An ID that finds no object ends the primitive with an error before ShowBalloon is
// reached.
int cXObject::TrySetBalloon(StackElem* frame, const uint8_t* operands) {
  const uint16_t flags = static_cast<uint16_t>(PresentationWord(operands, 0));
  cXObject* holder = this;
  if ((flags & kBalloonOverStackObject) != 0) {
    holder = GetObjectFromID(frame->GetStackObject());
    if (holder == nullptr) {
      RaiseError(kErrNoStackObject);
      return kTreeError;
    }
  }
  cXObject* iconObject = nullptr;
  if (operands[2] == kBalloonPictureGroup && operands[3] == 0) {
    iconObject = GetObjectFromID(frame->GetStackObject());
    if (iconObject == nullptr) {
      RaiseError(kErrNoStackObject);
      return kTreeError;
    }
  } else if (operands[2] == kBalloonPictureGroup && operands[3] == 2) {
    const int local = (flags >> 1) & kBalloonLocalMask;
    // The masked index cannot be negative, so only the upper bound needs a test, and it has to
    // come before GetLocal.
    if (local >= frame->GetNumLocals()) {
      RaiseError(kErrBadLocalIndex);
      return kTreeError;
    }
    iconObject = GetObjectFromID(frame->GetLocal(local));
    if (iconObject == nullptr) {
      RaiseError(kErrNoTargetObject);
      return kTreeError;
    }
  }
  return holder->ShowBalloon(operands, iconObject);
}

// Picks the target and its model, then resolves the animation either by table index or by graphic,
// records the choice in the target's data and flags, and starts or preloads it through the model.
// Overlay requests and table preloads return before any of the target's data is changed.
int cXObject::TryAnimateObject(StackElem* frame, const uint8_t* operands) {
  const uint8_t flags = operands[0];
  const uint8_t flags2 = operands[7];
  cXObject* target = this;
  if ((flags & kObjAnimUseStackObject) != 0) {
    target = GetObjectFromID(frame->GetStackObject());
    if (target == nullptr) {
      RaiseError(kErrNoStackObject);
      return kTreeError;
    }
  }
  if (GetITukInstance() == nullptr) return kTreeTrue;
  const PresentationHooks& hooks = sPresentationHooks;
  // Without an answer from the render side every definition counts as having animations.
  auto hasAnimations = [&hooks](cXObject* o) {
    return hooks.hasAnimations == nullptr || hooks.hasAnimations(o);
  };
  // A multi-tile object may keep its animations on another of its parts. Each animated part
  // visited becomes the target, and the callback answers true only for one in the first part's
  // instance group, so an animated part of another group still serves when none matches. Groups
  // compare by size alone: -3 and 3 are the same.
  if (!hasAnimations(target) && target->IsReallyMultiTile()) {
    cXObject* first = target;
    auto instanceGroup = [](cXObject* o) {
      const ObjDefinition* def = o->GetDef();
      return def != nullptr ? std::abs(ObjDefFields::Word(*def, ObjDefFields::kInstanceGroup)) : 0;
    };
    const int group = instanceGroup(first);
    first->AnyGroupPart([&](cXObject* part) {
      if (!hasAnimations(part)) return false;
      target = part;
      return instanceGroup(part) == group;
    });
  }
  if (!hasAnimations(target)) {
    RaiseError(kErrNoObjectAnimations);
    return kTreeError;
  }
  IBaseTukInstance* model =
      hooks.objectModel != nullptr ? hooks.objectModel(target->GetITukInstance()) : nullptr;
  // With no model yet, an object in view is worth waiting for, so the primitive is tried again.
  // Out of view it counts as done, and the tree does not hang on something the player cannot see.
  if (model == nullptr) {
    const bool inView = hooks.inViewingRange != nullptr && hooks.inViewingRange(target);
    return inView ? kTreeYield : kTreeTrue;
  }
  if ((flags2 & (kObjAnimPlayOverlay | kObjAnimStopOverlay)) != 0)
    return model->TryAnimateObjectOverlay(operands);
  const bool tableUsed = (flags & kObjAnimTableUsed) != 0;
  const bool preload = (flags & kObjAnimPreloadOnly) != 0;
  short graphic = 0;
  if (tableUsed) {
    graphic = target->GetData(kObjAnimGraphicField);
    short index = PresentationWord(operands, 4);
    // Index 0 in the operand means that the index comes from temp 0.
    if (index == 0) index = m_temps[0];
    const uint32_t animation = model->GetAnimRefByIndex(index, false);
    if (animation == 0) {
      // Latched for the error handling of the next tick, without the interpreter's assert.
      SetTreeError(kErrNoAnimationForIndex);
      Error(kErrNoAnimationForIndex);
      return kTreeError;
    }
    if (preload) return model->PreloadAnimation(animation);
    target->SetData(kObjAnimIndexField, index);
  } else {
    // Bytes 2-3 and 4-5 describe where the graphic's value comes from. An answer other than 1
    // means that no value was read, and nothing has been written to the target by then.
    if (InterpValue(PresentationWord(operands, 2), PresentationWord(operands, 4), nullptr, nullptr,
                    &graphic, nullptr) != 1)
      return kTreeError;
    // Clears an index left by an earlier table animation.
    target->SetData(kObjAnimIndexField, 0);
  }
  const bool immediate = (flags & kObjAnimRunImmediate) != 0;
  target->SetObjAnimFlag(kAnimFlagRunImmediate, immediate);
  target->SetObjAnimFlag(kAnimFlagTableUsed, tableUsed);
  // Pending and started are raised together, and only when started is still clear, so a repeated
  // call does not raise pending again for an animation already marked as started.
  if (!immediate && !target->GetObjAnimFlag(kAnimFlagStarted))
    target->SetObjAnimFlag(kAnimFlagPending | kAnimFlagStarted, true);
  // Only the graphic form gets here with preload set, since the table form has returned above.
  // Byte 6 is read as a signed sync value here and as a value owner further down; this return
  // keeps the two readings apart.
  if (preload) {
    if ((flags & kObjAnimSyncLocUsed) != 0) {
      target->SetSyncObject(static_cast<signed char>(operands[6]), this);
    } else {
      ClearSyncObject();
    }
    return model->PreloadAnimation(model->GetAnimationForGraphic(graphic));
  }
  short tagTarget = 0;
  if ((flags & kObjAnimLocalTagTarget) != 0 &&
      GetValueFromShortOwnerCombo(operands[6], &tagTarget) != 1)
    return kTreeError;
  target->SetObjAnimFlag(kAnimFlagMirrored, (flags2 & kObjAnimMirrored) != 0);
  // Stays null when tags are ignored, when the frame has no locals or when the first tag lies past
  // them. With 4 locals, operand 3 points at the last one and operand 4 gives null.
  short* tagLocals = nullptr;
  const int firstTag = operands[1];
  if ((flags & kObjAnimIgnoreTags) == 0 && frame->GetLocals() != nullptr &&
      firstTag < frame->GetNumLocals())
    tagLocals = frame->GetLocals() + firstTag;
  return model->TryAnimateObject(graphic, tagLocals, tagTarget);
}

// Works as a state machine over ticks. The part above the switch runs again on every pass and
// decodes the same operands anew; the switch then continues from the frame's state. The usual path
// is new, wait for control, ready, playing and back to new. A setup without a dummy goes from new
// straight to ready.
int cXObject::TryCameraControl(StackElem* frame, const uint8_t* operands) {
  const PresentationHooks& hooks = sPresentationHooks;
  if (hooks.debugOption != nullptr && hooks.debugOption("skip_lot_intro")) {
    frame->SetPrimState(kCamNew);
    return kTreeFalse;
  }
  // A load requested by an earlier pass must finish first. Once it has, its reference is let go
  // and this same pass carries on into the switch.
  if (sCameraAnimPending != 0) {
    if (GetITukInstance() == nullptr) return kTreeTrue;
    if (!CameraAnimLoaded(sCameraAnimPending)) return kTreeYield;
    ReleasePendingCameraAnim();
  }
  void* camera = hooks.currentCamera != nullptr ? hooks.currentCamera() : nullptr;
  CameraDirector* director =
      hooks.cameraDirector != nullptr ? hooks.cameraDirector() : CameraDirector::GetInstance();
  const uint8_t flags = operands[kCamFlags];
  const uint8_t flags2 = operands[kCamFlags2];
  const int command = static_cast<int8_t>(operands[kCamCommand]);
  // A query only reports whether the director is out of control or holding. It returns before the
  // cancel setting, the temps and the noise are touched.
  if ((flags & kCamQueryOnly) != 0) {
    frame->SetPrimState(kCamNew);
    return !director->IsInControl() || director->IsHoldState() ? kTreeTrue : kTreeFalse;
  }
  if ((flags & kCamEnableCancel) != 0) director->CancelEnable();
  // Runs after the enable, so disabling wins when both bits are set. The two commands that return
  // to the game camera disable cancelling whatever the flags say.
  if ((flags2 & kCamDisableCancel) != 0 || command == kCamRelease || command == kCamBlendBack)
    director->CancelDisable();
  if (director->IsCancelTriggered()) return kTreeFalse;
  // Temp 0 counts in sixteenths: 24 gives 1.5. A value of zero or less, or a clear flag, gives -1
  // instead.
  const float delay =
      (flags2 & kCamDelayFromTemp0) != 0 && m_temps[0] > 0 ? m_temps[0] / 16.0f : -1.0f;
  if ((flags2 & kCamReportInTemp1) != 0) m_temps[1] = 0;
  const bool selected = hooks.isSelectedPerson != nullptr && hooks.isSelectedPerson(this);
  // While the selected person is under direct control, a camera without letterbox gives way and
  // the primitive returns false, unless the operand says to ignore steering.
  if (selected && (flags & kCamNoLetterbox) != 0 && (flags2 & kCamIgnoreSteering) == 0 &&
      hooks.directInteractor != nullptr &&
      hooks.directInteractor(0) != PresentationHooks::kNoDirectInteractor)
    return kTreeFalse;
  // The operand is offset by 2 so that 0 can mean "leave the noise alone": 1 sets -1, 2 sets 0 and
  // 3 sets 1.
  if (operands[kCamNoise] != 0 && hooks.setCameraNoise != nullptr)
    hooks.setCameraNoise(operands[kCamNoise] - 2);
  Behavior* behavior = frame->GetBehavior();
  uint32_t animation = 0;
  if (operands[kCamAnimation] != 0) {
    const uint32_t ns = (flags & kCamGlobalAnimTable) != 0 || behavior == nullptr
                            ? Behavior::GetGlobNamespaceID()
                            : behavior->GetNamespaceID();
    animation = CameraAnimation(ns, operands[kCamAnimation]);
  }
  // The byte is signed. With quarter units a byte of 6 becomes 1.5, and type 1 goes to the
  // director along with it.
  float time = static_cast<int8_t>(operands[kCamBlendTime]);
  int type = 0;
  if ((flags2 & kCamQuarterUnits) != 0) {
    time *= 0.25f;
    type = 1;
  }
  switch (frame->GetPrimState()) {
    case kCamNew: {
      // The state stays at new, so after the load the whole setup starts over. No dummy has been
      // attached yet at this point.
      if ((command == kCamCut || command == kCamBlend) && animation != 0 &&
          !CameraAnimLoaded(animation)) {
        sCameraAnimPending = animation;
        if (hooks.loadCameraAnim != nullptr) hooks.loadCameraAnim(animation);
        return kTreeYield;
      }
      cXObject* target = this;
      if ((flags & kCamObjectMode) != 0) {
        target = GetObjectFromID(frame->GetStackObject());
        if (target == nullptr) {
          RaiseError(kErrNoStackObject);
          return kTreeError;
        }
      }
      CameraStaticsMade();
      void* attached = nullptr;
      EMat4* reference = &g_cameraObjectMat[0];
      if ((flags & kCamObjectMode) == 0) {
        const int point = static_cast<int8_t>(operands[kCamPoint]);
        CameraDummy* dummy = nullptr;
        // The unit box stands in when no hook supplies the body's bounds. Point 1 uses corners[0]
        // and point 8 uses corners[7]; the dummy's matrix is built from that corner, the box's
        // centre and +z as up.
        if (point >= 1 && point <= 8) {
          EBound3 bounds(EVec3(-0.5f, -0.5f, 0.0f), EVec3(0.5f, 0.5f, 1.0f));
          if (hooks.bodyBounds != nullptr) hooks.bodyBounds(target, &bounds);
          bounds *= kCamBoundsScale;
          EVec3 corners[8];
          bounds.GetCorners(corners);
          dummy = &g_cameraDefaultDummy[0];
          dummy->matrix.LookAtPos(corners[point - 1], bounds.Center(), EVec3(0.0f, 0.0f, 1.0f));
        } else if (point == kCamPersonPoint) {
          dummy = &g_cameraDefaultDummy[0];
          dummy->matrix.Id();
        }
        attached = dummy;
        // Replaces the null left by the branches above. Point 11 asks for string 1 of the name
        // table; a missing name or hook leaves nothing attached.
        if (point >= kCamFirstDummyPoint) {
          const uint32_t ns = (flags & kCamGlobalDummyNames) != 0 || behavior == nullptr
                                  ? Behavior::GetGlobNamespaceID()
                                  : behavior->GetNamespaceID();
          const char* name = CameraDummyName(ns, point - kCamFirstDummyPoint);
          attached = name != nullptr && hooks.modelDummy != nullptr ? hooks.modelDummy(target, name)
                                                                    : nullptr;
        }
        // The hook fills in the target's drawn matrix. Without it the reference is unrotated and
        // carries only the target's position in its last row.
        if (hooks.drawMatrix != nullptr) {
          hooks.drawMatrix(target, static_cast<float*>(*reference));
        } else {
          reference->Id();
          const EVec3 position = target->GetLocationVec();
          (*reference)[3] = EVec4(position.x, position.y, position.z, 1.0f);
        }
        // Only cut and blend attach a dummy; the commands that return to the game camera leave the
        // director's attachment as it is.
        if (command == kCamCut || command == kCamBlend) {
          director->RegisterCurrentCamera(camera, false);
          director->AttachDummy(attached, reference);
        }
      } else {
        CameraDummy* dummy = &g_cameraDefaultDummy[0];
        dummy->matrix.Id();
        attached = dummy;
        EMat4& m = *reference;
        m.Id();
        // Directions are eighths of a turn, so direction 2 turns by a quarter. The location then
        // adds whole tiles only, dropping the fraction within the tile. These matrix steps do not
        // commute, so their order matters.
        m.RotateZ(static_cast<float>(target->GetDirection()) * kCamPi / 4.0f);
        const EVec3 house = hooks.houseOffset != nullptr ? hooks.houseOffset() : EVec3(0.0f);
        m.Translate(static_cast<float>(target->GetLocation().x.Integer()) + house.x,
                    static_cast<float>(target->GetLocation().y.Integer()) + house.y, house.z);
        m.SwapXY();
        m.PreScale(-1.0f, 1.0f, 1.0f);
        if (command == kCamCut || command == kCamBlend) {
          director->RegisterCurrentCamera(camera, false);
          director->AttachDummy(attached, reference);
        }
      }
      switch (command) {
        case kCamCut:
          if (animation != 0) {
            director->SetCameraCutAnim(animation);
          } else {
            director->SetCameraCut(nullptr);
          }
          // With a dummy attached the director must first report that it is locked or holding.
          // With none there is nothing to wait for, and the next pass goes on to the animation.
          frame->SetPrimState(attached != nullptr ? kCamWaitControl : kCamReady);
          return kTreeYield;
        case kCamBlend:
          if (animation != 0) {
            director->SetCameraInterpAnim(animation, time, type, delay,
                                          (flags2 & kCamThirdStartFlag) != 0);
            if ((flags2 & kCamReportInTemp1) != 0) m_temps[1] = 1;
          } else {
            director->SetCameraInterp(nullptr, 0.0f, 0);
          }
          frame->SetPrimState(attached != nullptr ? kCamWaitControl : kCamReady);
          return kTreeYield;
        case kCamRelease:
          director->ReleaseToGameCamera();
          // Here the wait normally ends through the loss of control, which is what handing back to
          // the game camera leads to.
          frame->SetPrimState(kCamWaitControl);
          return kTreeYield;
        case kCamBlendBack:
          director->InterpToGameCamera(time, type);
          frame->SetPrimState(kCamWaitControl);
          return kTreeYield;
        default:
          frame->SetPrimState(kCamNew);
          return kTreeFalse;
      }
    }
    case kCamWaitControl:
      // Tested before the loss of control, so a director that is locked or holding moves on to the
      // animation whatever IsInControl answers.
      if (director->IsLockedState() || director->IsHoldState()) {
        frame->SetPrimState(kCamReady);
        return kTreeYield;
      }
      if (!director->IsInControl()) {
        frame->SetPrimState(kCamNew);
        return kTreeTrue;
      }
      return kTreeYield;
    case kCamReady:
      // A cut or blend without an animation is complete once the camera is in place. Going back to
      // new lets the frame's next camera primitive start from the beginning.
      if (animation == 0) {
        frame->SetPrimState(kCamNew);
        return kTreeTrue;
      }
      if ((flags & kCamNoLetterbox) == 0) director->LetterBox(true);
      director->StartAnim(animation, (flags & kCamObjectMode) != 0,
                          (flags2 & kCamThirdStartFlag) != 0);
      frame->SetPrimState(kCamPlaying);
      return (flags & kCamNoWait) != 0 ? kTreeTrue : kTreeYield;
    case kCamPlaying:
      // The locked state marks the end of the animation for this primitive; until then it yields.
      if (director->IsLockedState()) {
        frame->SetPrimState(kCamNew);
        return kTreeTrue;
      }
      return kTreeYield;
    default:
      frame->SetPrimState(kCamNew);
      return kTreeFalse;
  }
}

// Joins the eight operand bytes into two 32-bit values, high byte first, and passes them to the
// start hook: bytes 0, 0, 1, 2 give 258. An object that is not a person is an error, while a
// missing hook or an answer other than 1 just makes the primitive false.
int cXObject::TryParticleEffect(StackElem* frame, const uint8_t* operands) {
  (void)frame;
  if (!IsPerson()) {
    RaiseError(kErrNotAPerson);
    return kTreeError;
  }
  // The casts come before the shifts because a plain byte would be promoted to int, and a top byte
  // of 0x80 or more would then run into the sign bit.
  const uint32_t first = (static_cast<uint32_t>(operands[0]) << 24) |
                         (static_cast<uint32_t>(operands[1]) << 16) |
                         (static_cast<uint32_t>(operands[2]) << 8) | operands[3];
  const uint32_t second = (static_cast<uint32_t>(operands[4]) << 24) |
                          (static_cast<uint32_t>(operands[5]) << 16) |
                          (static_cast<uint32_t>(operands[6]) << 8) | operands[7];
  const auto start = sPresentationHooks.startParticleEffect;
  return start != nullptr && start(this, first, second) == 1 ? kTreeTrue : kTreeFalse;
}
