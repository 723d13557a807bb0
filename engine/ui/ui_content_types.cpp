/*
 * Tells the content system which names authored data may use for the interface components, and
 * which setter or field each name feeds. Most properties go through the same setters that code
 * calls, so clamping, cache resets and redraws happen for loaded content too. The enums come
 * first, then the components that use them, and UiCall stands just before Button, whose call list
 * is made of them. The strings are the contract with content files: renaming one here means
 * changing the files as well.
 */
#include "engine/ui/ui_content_types.h"

#include "engine/content/content_types.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_actions.h"

namespace engine {

void RegisterUiContentTypes() {
  // In these enum tables a value can be named in content only if it has a row, so a new enumerator
  // needs one too.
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
      .Property("renderMode", &Canvas::SetRenderMode)
      .Property("worldCamera", &Canvas::SetWorldCamera)
      .Property("planeDistance", &Canvas::SetPlaneDistance)
      .Property("sortingOrder", &Canvas::SetSortingOrder)
      .Property("overrideSorting", &Canvas::SetOverrideSorting)
      .Property("matchWidthOrHeight", &Canvas::SetMatchWidthOrHeight);
  ContentTypes::Component<LayoutRect>("LayoutRect")
      .Property("anchorMin", &LayoutRect::SetAnchorMin)
      .Property("anchorMax", &LayoutRect::SetAnchorMax)
      .Property("pivot", &LayoutRect::SetPivot)
      .Property("sizeDelta", &LayoutRect::SetSizeDelta)
      .Property("anchoredPosition", &LayoutRect::SetAnchoredPosition3D);
  ContentTypes::Component<CanvasGroup>("CanvasGroup")
      .Property("alpha", &CanvasGroup::SetAlpha)
      .Property("interactable", &CanvasGroup::SetInteractable)
      .Property("blocksRaycasts", &CanvasGroup::SetBlocksRaycasts)
      .Property("ignoreParentGroups", &CanvasGroup::SetIgnoreParentGroups);
  // The sprite is authored as a file reference, while SetSprite takes a path, so the lambda
  // unwraps it.
  ContentTypes::Component<Image>("Image")
      .Property("color", &Image::SetColor)
      .Property("raycastTarget", &Image::SetRaycastTarget)
      .Property<FileRef>("sprite", [](Image& i, const FileRef& v) { i.SetSprite(v.path); })
      .Property("preserveAspect", &Image::SetPreserveAspect);
  ContentTypes::Component<InvisibleGraphic>("InvisibleGraphic")
      .Property("raycastTarget", &InvisibleGraphic::SetRaycastTarget);
  // An empty font reference selects the default font. SetAlignment takes both directions at once,
  // so each alignment property passes the other's current value back; "Right" and "Middle"
  // therefore end up together whichever is applied first.
  ContentTypes::Component<Text>("Text")
      .Property("text", &Text::SetText)
      .Property<FileRef>("font", [](Text& t, const FileRef& v) { t.SetFont(v.Empty() ? Text::kDefaultFont : v.path); })
      .Property("fontSize", &Text::SetFontSize)
      .Property("color", &Text::SetColor)
      .Property("characterSpacing", &Text::SetCharacterSpacing)
      .Property<HorizontalAlignment>(
          "horizontalAlignment",
          [](Text& t, const HorizontalAlignment& v) { t.SetAlignment(v, t.VerticalAlignment()); })
      .Property<VerticalAlignment>(
          "verticalAlignment", [](Text& t, const VerticalAlignment& v) { t.SetAlignment(t.HorizontalAlignment(), v); })
      .Property("wordWrap", &Text::SetWordWrap)
      .Property("raycastTarget", &Text::SetRaycastTarget);
  // The method text must equal a name given to UiActions::Add. It is looked up on the click, so a
  // misspelt name shows as a logged error then, not while content loads.
  ContentTypes::Struct<UiCall>("UiCall").Field("target", &UiCall::target).Field("method", &UiCall::method);
  ContentTypes::Component<Button>("Button")
      .Property("interactable", &Button::SetInteractable)
      .Field("onClickCalls", &Button::onClickCalls);
  // Uses the silent setter, so loading content does not fire onValueChanged. The state and the
  // graphic may arrive in either order, as both setters refresh the mark.
  ContentTypes::Component<Toggle>("Toggle")
      .Property("interactable", &Toggle::SetInteractable)
      .Property("isOn", &Toggle::SetIsOnWithoutNotify)
      .Property("graphic", &Toggle::SetGraphic);
  // The value is clamped to the bounds held at that moment, so they need to be set before it: 50
  // applied while max is still the default 1 is stored as 1, and a later max of 100 does not bring
  // it back. Setting the value is silent, but a bound or wholeNumbers that alters the current
  // value does notify.
  ContentTypes::Component<Slider>("Slider")
      .Property("interactable", &Slider::SetInteractable)
      .Property("direction", &Slider::SetDirection)
      .Property("minValue", &Slider::SetMinValue)
      .Property("maxValue", &Slider::SetMaxValue)
      .Property("wholeNumbers", &Slider::SetWholeNumbers)
      .Property("value", &Slider::SetValueWithoutNotify)
      .Property("fillRect", &Slider::SetFillRect)
      .Property("handleRect", &Slider::SetHandleRect);
}

}  // namespace engine
