#include "engine/ui/ui_actions.h"

#include <map>

#include "engine/content/content_types.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {
namespace {
std::map<std::string, std::function<bool(SceneObject&)>>& Calls() {
  static auto* calls = new std::map<std::string, std::function<bool(SceneObject&)>>;
  return *calls;
}
}  // namespace

void UiActions::Add(const std::string& name, std::function<bool(SceneObject&)> call) { Calls()[name] = std::move(call); }
bool UiActions::Has(const std::string& name) { return Calls().count(name) != 0; }
void UiActions::Clear() { Calls().clear(); }

bool UiActions::Invoke(const UiCall& call, SceneObject& self) {
  auto it = Calls().find(call.method);
  if (it == Calls().end()) {
    log::Error("{}: no interface operation named '{}' is registered.", self.Path(), call.method);
    return false;
  }
  SceneObject* target = call.target.Get() ? call.target.Get() : &self;
  auto fn = it->second;  // the call may register or clear operations
  if (!fn(*target)) {
    log::Error("{}: '{}' has no component for '{}'.", self.Path(), target->Path(), call.method);
    return false;
  }
  return true;
}

void RegisterUiContentTypes() {
  ContentTypes::Enum<RenderMode>("RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                                {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                                {"WorldSpace", RenderMode::WorldSpace}});
  ContentTypes::Enum<HorizontalAlignment>("HorizontalAlignment", {{"Left", HorizontalAlignment::Left},
                                                                  {"Center", HorizontalAlignment::Center},
                                                                  {"Right", HorizontalAlignment::Right}});
  ContentTypes::Enum<VerticalAlignment>("VerticalAlignment", {{"Top", VerticalAlignment::Top},
                                                              {"Middle", VerticalAlignment::Middle},
                                                              {"Bottom", VerticalAlignment::Bottom}});
  ContentTypes::Enum<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                          {"RightToLeft", SliderDirection::RightToLeft},
                                                          {"BottomToTop", SliderDirection::BottomToTop},
                                                          {"TopToBottom", SliderDirection::TopToBottom}});

  ContentTypes::Component<Canvas>("Canvas")
      .Property<RenderMode>("renderMode", [](Canvas& c, const RenderMode& v) { c.SetRenderMode(v); })
      .Property<Camera*>("worldCamera", [](Canvas& c, Camera* const& v) { c.SetWorldCamera(v); })
      .Property<float>("planeDistance", [](Canvas& c, const float& v) { c.SetPlaneDistance(v); })
      .Property<int>("sortingOrder", [](Canvas& c, const int& v) { c.SetSortingOrder(v); })
      .Property<bool>("overrideSorting", [](Canvas& c, const bool& v) { c.SetOverrideSorting(v); })
      .Property<float>("matchWidthOrHeight", [](Canvas& c, const float& v) { c.SetMatchWidthOrHeight(v); });
  ContentTypes::Component<LayoutRect>("LayoutRect")
      .Property<Vec2>("anchorMin", [](LayoutRect& r, const Vec2& v) { r.SetAnchorMin(v); })
      .Property<Vec2>("anchorMax", [](LayoutRect& r, const Vec2& v) { r.SetAnchorMax(v); })
      .Property<Vec2>("pivot", [](LayoutRect& r, const Vec2& v) { r.SetPivot(v); })
      .Property<Vec2>("sizeDelta", [](LayoutRect& r, const Vec2& v) { r.SetSizeDelta(v); })
      .Property<Vec3>("anchoredPosition", [](LayoutRect& r, const Vec3& v) { r.SetAnchoredPosition3D(v); });
  ContentTypes::Component<CanvasGroup>("CanvasGroup")
      .Property<float>("alpha", [](CanvasGroup& g, const float& v) { g.SetAlpha(v); })
      .Property<bool>("interactable", [](CanvasGroup& g, const bool& v) { g.SetInteractable(v); })
      .Property<bool>("blocksRaycasts", [](CanvasGroup& g, const bool& v) { g.SetBlocksRaycasts(v); })
      .Property<bool>("ignoreParentGroups", [](CanvasGroup& g, const bool& v) { g.SetIgnoreParentGroups(v); });
  ContentTypes::Component<Image>("Image")
      .Property<Color>("color", [](Image& i, const Color& v) { i.SetColor(v); })
      .Property<bool>("raycastTarget", [](Image& i, const bool& v) { i.SetRaycastTarget(v); })
      .Property<FileRef>("sprite", [](Image& i, const FileRef& v) { i.SetSprite(v.path); })
      .Property<bool>("preserveAspect", [](Image& i, const bool& v) { i.SetPreserveAspect(v); });
  ContentTypes::Component<InvisibleGraphic>("InvisibleGraphic")
      .Property<bool>("raycastTarget", [](InvisibleGraphic& i, const bool& v) { i.SetRaycastTarget(v); });
  ContentTypes::Component<Text>("Text")
      .Property<std::string>("text", [](Text& t, const std::string& v) { t.SetText(v); })
      .Property<FileRef>("font", [](Text& t, const FileRef& v) { t.SetFont(v.Empty() ? Text::kDefaultFont : v.path); })
      .Property<float>("fontSize", [](Text& t, const float& v) { t.SetFontSize(v); })
      .Property<Color>("color", [](Text& t, const Color& v) { t.SetColor(v); })
      .Property<float>("characterSpacing", [](Text& t, const float& v) { t.SetCharacterSpacing(v); })
      .Property<HorizontalAlignment>(
          "horizontalAlignment",
          [](Text& t, const HorizontalAlignment& v) { t.SetAlignment(v, t.verticalAlignment()); })
      .Property<VerticalAlignment>(
          "verticalAlignment", [](Text& t, const VerticalAlignment& v) { t.SetAlignment(t.horizontalAlignment(), v); })
      .Property<bool>("wordWrap", [](Text& t, const bool& v) { t.SetWordWrap(v); })
      .Property<bool>("raycastTarget", [](Text& t, const bool& v) { t.SetRaycastTarget(v); });
  ContentTypes::Struct<UiCall>("UiCall").Field("target", &UiCall::target).Field("method", &UiCall::method);
  ContentTypes::Component<Button>("Button")
      .Property<bool>("interactable", [](Button& b, const bool& v) { b.SetInteractable(v); })
      .Field("onClickCalls", &Button::onClickCalls);
  ContentTypes::Component<Toggle>("Toggle")
      .Property<bool>("interactable", [](Toggle& t, const bool& v) { t.SetInteractable(v); })
      .Property<bool>("isOn", [](Toggle& t, const bool& v) { t.SetIsOnWithoutNotify(v); })
      .Property<Graphic*>("graphic", [](Toggle& t, Graphic* const& v) { t.SetGraphic(v); });
  ContentTypes::Component<Slider>("Slider")
      .Property<bool>("interactable", [](Slider& s, const bool& v) { s.SetInteractable(v); })
      .Property<SliderDirection>("direction", [](Slider& s, const SliderDirection& v) { s.SetDirection(v); })
      .Property<float>("minValue", [](Slider& s, const float& v) { s.SetMinValue(v); })
      .Property<float>("maxValue", [](Slider& s, const float& v) { s.SetMaxValue(v); })
      .Property<bool>("wholeNumbers", [](Slider& s, const bool& v) { s.SetWholeNumbers(v); })
      .Property<float>("value", [](Slider& s, const float& v) { s.SetValueWithoutNotify(v); })
      .Property<LayoutRect*>("fillRect", [](Slider& s, LayoutRect* const& v) { s.SetFillRect(v); })
      .Property<LayoutRect*>("handleRect", [](Slider& s, LayoutRect* const& v) { s.SetHandleRect(v); });
}

}  // namespace engine
