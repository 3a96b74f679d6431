#pragma once

#include <cstdint>
#include <string>

#include "ads/completion_event.h"
#include "platform/adnet/ad_types.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace limo::adnet {
class VideoAdNetwork;
}

namespace limo::ads {

class AdsScript;

// Drives the video network: initialises it once when created (with the record's game id and test mode),
// answers and shows plain videos for the interstitial waterfall, and shows rewarded videos whose finish
// raises the completion event numbered by `Id`.
class UnityAdLoad : public engine::Component {
  public:
    // Never assigned: components reach the loader through AdsScript::unity.
    static engine::Weak<UnityAdLoad> instance;

    // Raised when a rewarded video finishes: the first for `Id` 0 and 1, the others for 2 to 5.
    static CompletionEvent onRewardedVideoAdCompletedEvent;
    static CompletionEvent onRewardedVideoAdCompletedEvent2;
    static CompletionEvent onRewardedVideoAdCompletedEvent3;
    static CompletionEvent onRewardedVideoAdCompletedEvent4;
    static CompletionEvent onRewardedVideoAdCompletedEvent5;

    AdsScript* ads = nullptr;
    std::string myPlacementId = "rewardedVideo";
    std::int32_t Id = 0;

    void on_created() override;

    // Shows the default placement; no completion event follows.
    void ShowUnityAd();
    // Whether the default placement is ready.
    bool CheckUnityAd();
    // Whether placement `myPlacementId` is ready.
    bool RewardedReady();
    // Shows a rewarded video whose finish raises event number `a`.
    void ShowRewardedVideo(int a);
    // The same as ShowRewardedVideo.
    void OnUnityRewardedAdsReady(int a);

    // The completion event a rewarded video shown with `Id` `number` raises (0 to 5: 0 and 1 share the
    // first).
    static CompletionEvent& completed_event(int number);
    static constexpr int kLastEvent = 5;
    // Subscribe/unsubscribe to event `number`; the token from a subscribe unsubscribes it.
    static CompletionEvent::Token subscribe_completed(int number, CompletionEvent::Callback callback);
    static void unsubscribe_completed(int number, CompletionEvent::Token token);

  private:
    void HandleShowResult(adnet::ShowResult result);
    adnet::VideoAdNetwork& video() const;
};

}  // namespace limo::ads
