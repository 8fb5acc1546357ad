// The base of the console's GPU renderer: a thread object that answers which texture is selected on
// a stage and runs the full-scene passes of a frame. The console renderer publishes itself as
// _pRend.
#pragma once

#include "base/thread/EThread.h"

class ETexture;

class ERenderer : public EThread {
 public:
  ERenderer() = default;
  ~ERenderer() override = default;

  virtual void UpdateDebugDrawTriangle() {}
  // The texture selected on the stage; none here.
  virtual ETexture* GetCurrentTexture(int stage) { return nullptr; }
  virtual int GetNumberOfFullScenePasses() { return 1; }
  virtual void BeginFullScenePass(int pass) {}
  virtual void EndFullScenePass(int pass) {}
};

// The renderer; null before the console's renderer is constructed.
extern ERenderer* _pRend;
ERenderer* GetCurrentRenderer();
