/*
 * Ties three publishing classes to the names content uses for them. FrameworkSystem also lists the
 * fields content may set; the other two are registered by name alone.
 */
#include "game/publishing/publishing_content_types.h"

#include "engine/content/content_types.h"
#include "game/publishing/framework_system.h"
#include "game/publishing/rate_us_handler.h"
#include "game/publishing/remote_configuration_system.h"

namespace vorn {

void RegisterPublishingContentTypes() {
  using engine::ContentTypes;
  // editorAdIsReady is private, and its member pointer compiles here only because FrameworkSystem
  // declares this function a friend.
  ContentTypes::Component<FrameworkSystem>("FrameworkSystem")
      .Field("editorAdIsReady", &FrameworkSystem::editorAdIsReady)
      .Field("interstitialFrequency", &FrameworkSystem::interstitialFrequency)
      .Field("interstitialStartLevel", &FrameworkSystem::interstitialStartLevel)
      .Field("_bannerAdUnits", &FrameworkSystem::_bannerAdUnits)
      .Field("_interstitialAdUnits", &FrameworkSystem::_interstitialAdUnits)
      .Field("_rewardedVideoAdUnits", &FrameworkSystem::_rewardedVideoAdUnits)
      .Field("_rewardedRichMediaAdUnits", &FrameworkSystem::_rewardedRichMediaAdUnits);
  // No field is listed, so rateUsLevel starts at 2 and changes through SetRateUsLevel.
  ContentTypes::Component<RemoteConfigurationSystem>("RemoteConfigurationSystem");
  ContentTypes::Component<RateUsHandler>("RateUsHandler");
}

}  // namespace vorn
