#pragma once
// Feedback bubbles: an emoji picture or a word that springs up at a point of the screen (or over a
// point of the game world), wobbles, drifts upward while fading, and goes back into the pool.
// FeedbackSystem spawns them onto the main canvas; the extension operations configure one before
// it is shown with Appear.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/pool/object_pool.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/framework/services/base_system.h"
#include "game/ui/windows/base_window.h"
#include "game/ui/windows/window_system.h"

namespace vorn {

enum class EmojiType : int32_t {
  None = 0, Shy = 1, LipOutFace = 2, HeartEyes = 3, GlassFace = 4, SphereEyeLaugh = 5, SlitEye = 6,
  CrySmiling = 7, ElipticalEye = 8, SlitEye2 = 9, SweatingFace = 10, LoudCrying = 11, OneEyeSlit = 12,
  Muck = 13, RollCrySmiling = 14, SimpleSmile = 15, Sad = 16,
};
const char* EmojiTypeName(EmojiType type);

struct EmojiDetail {
  engine::FileRef emojiSprite;  // a picture in content
  EmojiType type = EmojiType::None;
};

class EmojiSpriteData : public engine::Asset {
 public:
  std::vector<EmojiDetail> emojiDetails;
  // The picture of the first entry of that type; empty when none matches.
  std::string GetSprite(EmojiType emojiType) const;
};

class IFeedback : public virtual IWindow {
 public:
  virtual float Duration() const = 0;
  virtual void SetDuration(float v) = 0;
  virtual float Scale() const = 0;
  virtual void SetScale(float v) = 0;
  virtual float RotationAngle() const = 0;
  virtual void SetRotationAngle(float v) = 0;
  virtual int RotationRepeat() const = 0;
  virtual void SetRotationRepeat(int v) = 0;
  virtual engine::Vec3 AppearPosition() const = 0;
  virtual void SetAppearPosition(engine::Vec3 v) = 0;
  virtual engine::Vec2 DisappearAncOffset() const = 0;
  virtual void SetDisappearAncOffset(engine::Vec2 v) = 0;
  virtual bool HasFadeOffDisappear() const = 0;
  virtual void SetHasFadeOffDisappear(bool v) = 0;
};

class BaseFeedback : public BaseWindow, public IFeedback, public engine::IPoolable {
 public:
  float Duration() const override { return duration; }
  void SetDuration(float v) override { duration = v; }
  float Scale() const override { return scale; }
  void SetScale(float v) override { scale = v; }
  float RotationAngle() const override { return rotationAngle; }
  void SetRotationAngle(float v) override { rotationAngle = v; }
  int RotationRepeat() const override { return rotationRepeat; }
  void SetRotationRepeat(int v) override { rotationRepeat = v; }
  engine::Vec3 AppearPosition() const override { return appearPosition; }
  void SetAppearPosition(engine::Vec3 v) override { appearPosition = v; }
  engine::Vec2 DisappearAncOffset() const override { return disappearAncOffset; }
  void SetDisappearAncOffset(engine::Vec2 v) override { disappearAncOffset = v; }
  bool HasFadeOffDisappear() const override { return hasFadeOffDisappear; }
  void SetHasFadeOffDisappear(bool v) override { hasFadeOffDisappear = v; }

  engine::LayoutRect* Content() const { return content.Get(); }
  void SetContent(engine::LayoutRect* r) { content = r; }
  engine::Vec2 AppearAncPosition() const { return appearAncPosition; }

  void OnSpawned() override;
  void OnDespawned() override;
  // Alpha 1, content shrunk to nothing.
  virtual void SetDefaults();

 protected:
  void Initialize() override { SetDefaults(); }
  void OnPreAppear() override;
  engine::Task AppearProgress() override;
  // Straight back into the pool: the animation already ended the bubble's visible life.
  void OnAppearingComplete() override;

 private:
  void KillContentTweens();
  // Puts the bubble at AppearPosition and records its anchored position.
  void Place();

  engine::Ref<engine::LayoutRect> content;
  float duration = 0.25f;
  float scale = 1.0f;
  float rotationAngle = 30.0f;
  int rotationRepeat = 5;
  engine::Vec3 appearPosition{0.0f};
  engine::Vec2 appearAncPosition{0.0f};
  engine::Vec2 disappearAncOffset{0.0f, 50.0f};
  bool hasFadeOffDisappear = true;
};

class EmojiFeedback : public BaseFeedback {
 public:
  EmojiFeedback* SetEmojiType(EmojiType type) {
    emojiType = type;
    return this;
  }
  EmojiType GetEmojiType() const { return emojiType; }
  engine::Image* GetImage() const { return image.Get(); }
  void SetImage(engine::Image* i) { image = i; }
  void SetEmojiSpriteData(std::shared_ptr<EmojiSpriteData> d) { emojiSpriteData = std::move(d); }

 protected:
  void OnPreAppear() override;

 private:
  engine::Ref<engine::Image> image;
  std::shared_ptr<EmojiSpriteData> emojiSpriteData;
  EmojiType emojiType = EmojiType::None;
};

class TextFeedback : public BaseFeedback {
 public:
  const std::string& Text() const { return text_; }
  TextFeedback* SetText(std::string t) {
    text_ = std::move(t);
    return this;
  }
  float CharacterSpacing() const { return characterSpacing_; }
  void SetCharacterSpacing(float s) { characterSpacing_ = s; }
  engine::Color Color() const { return color_; }
  void SetColor(engine::Color c) { color_ = c; }
  engine::Text* TextMesh() const { return textMesh.Get(); }
  void SetTextMesh(engine::Text* t) { textMesh = t; }
  void SetDefaults() override;

 protected:
  void OnPreAppear() override;

 private:
  engine::Ref<engine::Text> textMesh;
  std::string text_ = "Feedback";
  float characterSpacing_ = 0.0f;
  engine::Color color_{0, 0, 0, 1};
};

class FeedbackSystem : public BaseSystem<FeedbackSystem> {
 public:
  void SetFeedbackPrefabs(std::vector<std::shared_ptr<engine::Prefab>> p) { feedbackPrefabs = std::move(p); }
  // The main canvas's canvas, cached on first use (the main canvas must be registered).
  engine::Canvas* Canvas();

  // A bubble spawned from the pool onto the canvas (default: the main canvas), last among its
  // siblings; nullptr with the quoted error when no template of the class is listed.
  template <class T>
  T* Create(engine::Canvas* canvas = nullptr, std::shared_ptr<engine::Prefab> prefab = nullptr) {
    if (!prefab) prefab = FirstTemplateOf<T>(feedbackPrefabs);
    if (!canvas) canvas = Canvas();
    if (!prefab) {
      LogMissingTemplate();
      return nullptr;
    }
    engine::SceneObject* copy = engine::ObjectPool::Spawn(prefab, canvas ? &canvas->transform() : nullptr, false);
    if (!copy) return nullptr;
    T* bubble = dynamic_cast<T*>(copy->GetComponent<IFeedback>());
    copy->transform().SetAsLastSibling();
    return bubble;
  }

 private:
  static void LogMissingTemplate();
  std::vector<std::shared_ptr<engine::Prefab>> feedbackPrefabs;
  engine::Ref<engine::Canvas> canvas_;
};

// Fluent configuration of a bubble before it is shown; each returns the bubble it was given.
struct IFeedbackExtentions {
  template <class T>
  static T* SetAppearPosition(T* feedback, engine::LayoutRect* rect) {
    if (feedback && rect) feedback->SetAppearPosition(rect->transform().Position());
    return feedback;
  }
  // A point of the game world, converted from the main camera's world to the interface camera's.
  template <class T>
  static T* SetAppearPosition(T* feedback, engine::Vec3 worldPoint) {
    if (feedback) feedback->SetAppearPosition(MainWorldToUiWorld(worldPoint));
    return feedback;
  }
  template <class T>
  static T* SetDisappearAncOffset(T* feedback, engine::Vec2 offset) {
    if (feedback) feedback->SetDisappearAncOffset(offset);
    return feedback;
  }
  template <class T>
  static T* SetScale(T* feedback, float scale) {
    if (feedback) feedback->SetScale(scale);
    return feedback;
  }
  template <class T>
  static T* SetDuration(T* feedback, float duration) {
    if (feedback) feedback->SetDuration(duration);
    return feedback;
  }
  template <class T>
  static T* SetRotationAngle(T* feedback, float angle) {
    if (feedback) feedback->SetRotationAngle(angle);
    return feedback;
  }
  template <class T>
  static T* SetRotationRepeat(T* feedback, int loopTime) {
    if (feedback) feedback->SetRotationRepeat(loopTime);
    return feedback;
  }
  template <class T>
  static T* SetFadeOffOnDisappear(T* feedback, bool hasFadeOffDisappear) {
    if (feedback) feedback->SetHasFadeOffDisappear(hasFadeOffDisappear);
    return feedback;
  }
  static engine::Vec3 MainWorldToUiWorld(engine::Vec3 worldPoint);
};

}  // namespace vorn
