// Small images of a person rendered off screen from its character model: portraits, head images
// and the icons of clothing choices. The model is posed, lit by three fixed directional lights and
// drawn in front of a magenta key colour; the key colour then becomes transparency, or the pixels
// of a background texture. CharacterImageMaker renders and converts; TukImageMaker says which body
// parts to draw, poses the skeleton by species and moves the camera down for children.
//
// The usual use: construct a TukImageMaker with the model, SetSpecies with the description's
// species, SetImageModels with the set, OverrideImageSize, OverrideBackground, CreateImage, destroy.
// Images are rendered on the application thread between frames.
#pragma once

#include <cstdint>

#include "base/EVec3.h"
#include "base/EVec4.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/ELights.h"
#include "game/ruq/RuqUtils.h"

class E3DWindow;
class EIStaticModel;
class ERC;
class ERShader;
class ERenderSurface;
class ERTexture;
class EShader;
class ETexture;
class TukModelPVN6;

class CharacterImageMaker {
 public:
  static const EVec4 kDefaultBackgroundColor;  // the magenta key colour
  static const uint8_t kClearPinkArray[4];     // magenta with alpha 0
  static constexpr unsigned int kDefaultImageDepth = 8;
  static const EVec3 kDefaultLightAmbientColor;
  static const EVec3 kDefaultDirLightColor[4];
  static const EVec3 kDefaultDirLightDir[4];
  static const EVec3 kDefaultCameraPos, kDefaultCameraTarget, kDefaultCameraUp;
  static const EVec3 kChildCameraPos, kChildCameraTarget, kChildCameraUp;
  static constexpr float kDefaultFieldOfView = 15.0f;
  static constexpr float kChildFieldOfView = 13.0f;
  // The names of the working textures.
  static constexpr const char* kTempTextureName = "*TukImageMaker_temp*";
  static constexpr const char* kFinalTextureName = "*TukImageMaker_final*";
  // Raster mode bit switched off while the image is drawn.
  static constexpr unsigned int kImageRasterMode = 0x800;
  // The game-wide state's plain shader, selected for the key colour's rectangles; the game
  // installs it at start-up. Unset or answering null, the rectangles draw with the shader that
  // is current.
  static inline ERShader* (*s_keyShader)() = nullptr;

  CharacterImageMaker();
  virtual ~CharacterImageMaker();
  CharacterImageMaker(const CharacterImageMaker&) = delete;
  CharacterImageMaker& operator=(const CharacterImageMaker&) = delete;

  virtual void Reset() = 0;
  virtual void SetModel(Character::eBodyPart bodyPart, const EIStaticModel* model) = 0;
  virtual void SetPortraitModels() = 0;
  virtual void SetSpecies(Character::eSpecies species) = 0;
  // Draws the whole character model with the controller's node matrices.
  virtual void RenderCharacter(ERC* rc);
  virtual bool Init() = 0;
  virtual void Shutdown() = 0;
  virtual void PoseCharacter(ERC* rc) = 0;

  void OverrideImageSize(unsigned int width, unsigned int height, unsigned int depth);
  void OverridePose(uint32_t animationId) { m_poseAnimation = animationId; }
  void OverrideCamera(const EVec3& position, const EVec3& target, const EVec3& up,
                      float fieldOfView);
  void SetSkinShader(EShader* shader) { m_skinShader = shader; }
  void SetUseShadowMapAsRenderSurface(bool on) { m_useShadowMap = on; }
  // Drops the held background; a texture id other than 0 takes a reference to that texture.
  void OverrideBackground(uint32_t textureId);

  // Renders and returns a new final image (the caller owns it and destroys it through the
  // graphics object), or null. A 32 by 32 request is rendered at 64 by 64 and halved. The flag has
  // no effect.
  ETexture* CreateImage(bool flag);
  ETexture* CreateImage32x32(bool flag);
  // The final image of a rendered 32-bit picture of the image size: the key colour made
  // transparent (depths 32 and 8) or replaced by the background (depth 16). Null when the final
  // texture cannot be made.
  ETexture* CopyToFinalImage(ETexture* rendered);

  unsigned int GetWidth() const { return m_width; }
  unsigned int GetHeight() const { return m_height; }
  unsigned int GetDepth() const { return m_depth; }
  Character::eSpecies GetSpecies() const { return m_species; }
  uint32_t GetPoseAnimation() const { return m_poseAnimation; }
  const EVec3& GetCameraPosition() const { return m_cameraPosition; }
  const EVec3& GetCameraTarget() const { return m_cameraTarget; }
  float GetFieldOfView() const { return m_fieldOfView; }
  const ELights& GetLights() const { return m_lights; }
  ERTexture* GetBackground() const { return m_background; }
  TukModelPVN6* GetCharacterModel() const { return m_model; }

 protected:
  // The render window: the shadow-map surface when asked for and there, else a surface of the
  // image size made in *own; false when no surface can be had.
  bool InitWindow(E3DWindow& window, ERC* rc, ERenderSurface** own);
  void DropBackground();

  unsigned int m_width = 64;
  unsigned int m_height = 64;
  unsigned int m_depth = kDefaultImageDepth;
  bool m_sepia = false;
  bool m_useShadowMap = false;
  EAnimController m_controller;
  Character::eSpecies m_species = Character::kAdultFemale;
  EShader* m_skinShader = nullptr;
  ELights m_lights;
  EVec3 m_cameraPosition = kDefaultCameraPos;
  EVec3 m_cameraTarget = kDefaultCameraTarget;
  EVec3 m_cameraUp = kDefaultCameraUp;
  float m_fieldOfView = kDefaultFieldOfView;
  uint32_t m_poseAnimation = 0;
  ERTexture* m_background = nullptr;
  TukModelPVN6* m_model = nullptr;  // not owned
};
