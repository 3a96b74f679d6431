#include "ads/unity_ad_load.h"

#include "ads/ads_script.h"
#include "platform/adnet/video_ad_network.h"
#include "platform/engine/engine.h"

namespace limo::ads {

engine::Weak<UnityAdLoad> UnityAdLoad::instance;
CompletionEvent UnityAdLoad::onRewardedVideoAdCompletedEvent;
CompletionEvent UnityAdLoad::onRewardedVideoAdCompletedEvent2;
CompletionEvent UnityAdLoad::onRewardedVideoAdCompletedEvent3;
CompletionEvent UnityAdLoad::onRewardedVideoAdCompletedEvent4;
CompletionEvent UnityAdLoad::onRewardedVideoAdCompletedEvent5;

// Looked up on each call, so the loader holds no reference to the service.
adnet::VideoAdNetwork& UnityAdLoad::video() const {
    return engine().service<adnet::VideoAdNetwork>();
}

void UnityAdLoad::on_created() {
    // Read once: the scene makes the loader after the record has taken its ids from stored settings.
    video().initialize(ads->UnityId(), ads->isTest);
}

void UnityAdLoad::ShowUnityAd() {
    video().show();
}

bool UnityAdLoad::CheckUnityAd() {
    return video().is_ready();
}

bool UnityAdLoad::RewardedReady() {
    return video().is_ready(myPlacementId);
}

void UnityAdLoad::ShowRewardedVideo(int a) {
    log("in ad show");
    adnet::ShowOptions options;
    // The callback holds a weak handle, since the result may come after the loader is gone; get()
    // then yields null and the result is dropped.
    options.result_callback = [self = engine::GameObject::weak(this)](adnet::ShowResult result) {
        if (auto* loader = self.get()) loader->HandleShowResult(result);
    };
    // Id changes even when nothing is shown.
    Id = a;
    // Readiness is asked of the default placement, while the rewarded placement is what is shown.
    if (video().is_ready()) video().show(myPlacementId, std::move(options));
}

void UnityAdLoad::OnUnityRewardedAdsReady(int a) {
    ShowRewardedVideo(a);
}

void UnityAdLoad::HandleShowResult(adnet::ShowResult result) {
    if (result != adnet::ShowResult::Finished) return;
    log("in ad show 1");
    // Each test reads Id afresh: a subscriber that asks for another rewarded video moves it on. Ids 0 and 1
    // both raise the first event, with lines of their own.
    for (int id = 0; id <= kLastEvent; ++id) {
        if (Id != id) continue;
        CompletionEvent& event = completed_event(id);
        if (id <= 1) log("in ad show2");
        if (!event.has_subscribers()) continue;
        if (id <= 1) log("in ad show3");
        event.raise();
    }
}

CompletionEvent& UnityAdLoad::completed_event(int number) {
    CompletionEvent* const events[] = {&onRewardedVideoAdCompletedEvent,  &onRewardedVideoAdCompletedEvent,
                                       &onRewardedVideoAdCompletedEvent2, &onRewardedVideoAdCompletedEvent3,
                                       &onRewardedVideoAdCompletedEvent4, &onRewardedVideoAdCompletedEvent5};
    return *events[number];
}

CompletionEvent::Token UnityAdLoad::subscribe_completed(int number, CompletionEvent::Callback callback) {
    return completed_event(number).subscribe(std::move(callback));
}
void UnityAdLoad::unsubscribe_completed(int number, CompletionEvent::Token token) {
    completed_event(number).unsubscribe(token);
}

}  // namespace limo::ads
