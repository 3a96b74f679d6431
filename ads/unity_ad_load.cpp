/*
 * Passes video requests to the engine's video network and turns a finished rewarded video into a
 * numbered event. ShowRewardedVideo stores the number in Id and gives the network a callback; when
 * the result arrives, HandleShowResult reads Id to choose the event. Plain videos carry no
 * callback, so they never reach that step. The events are static: subscribers register with the
 * class and need no loader.
 */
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

// `ads` must be set before this runs, as it is dereferenced without a test.
void UnityAdLoad::on_created() {
    // Read once: the scene makes the loader after the record has taken its ids from stored settings.
    video().initialize(ads->UnityId, ads->isTest);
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
    // Any other result ends here, so no completion event is raised for it.
    if (result != adnet::ShowResult::Finished) return;
    log("in ad show 1");
    // Each test reads Id afresh: a subscriber that asks for another rewarded video moves it on.
    if (Id == 0) {
        log("in ad show2");
        if (onRewardedVideoAdCompletedEvent.has_subscribers()) {
            log("in ad show3");
            onRewardedVideoAdCompletedEvent.raise();
        }
    }
    // Numbers 0, the field's initial value, and 1 share the first event.
    if (Id == 1) {
        log("in ad show2");
        if (onRewardedVideoAdCompletedEvent.has_subscribers()) {
            log("in ad show3");
            onRewardedVideoAdCompletedEvent.raise();
        }
    }
    // From here the number matches the event's suffix: 2 raises onRewardedVideoAdCompletedEvent2.
    // A number outside 0 to 5 matches no test and raises nothing.
    if (Id == 2 && onRewardedVideoAdCompletedEvent2.has_subscribers())
        onRewardedVideoAdCompletedEvent2.raise();
    if (Id == 3 && onRewardedVideoAdCompletedEvent3.has_subscribers())
        onRewardedVideoAdCompletedEvent3.raise();
    if (Id == 4 && onRewardedVideoAdCompletedEvent4.has_subscribers())
        onRewardedVideoAdCompletedEvent4.raise();
    if (Id == 5 && onRewardedVideoAdCompletedEvent5.has_subscribers())
        onRewardedVideoAdCompletedEvent5.raise();
}

// Each pair below serves one event, so a token from subscribe_completed3 belongs to
// unsubscribe_completed3. Subscriptions do not end with a loader: the subscriber must keep its
// token and unsubscribe.
CompletionEvent::Token UnityAdLoad::subscribe_completed(CompletionEvent::Callback callback) {
    return onRewardedVideoAdCompletedEvent.subscribe(std::move(callback));
}
void UnityAdLoad::unsubscribe_completed(CompletionEvent::Token token) {
    onRewardedVideoAdCompletedEvent.unsubscribe(token);
}
CompletionEvent::Token UnityAdLoad::subscribe_completed2(CompletionEvent::Callback callback) {
    return onRewardedVideoAdCompletedEvent2.subscribe(std::move(callback));
}
void UnityAdLoad::unsubscribe_completed2(CompletionEvent::Token token) {
    onRewardedVideoAdCompletedEvent2.unsubscribe(token);
}
CompletionEvent::Token UnityAdLoad::subscribe_completed3(CompletionEvent::Callback callback) {
    return onRewardedVideoAdCompletedEvent3.subscribe(std::move(callback));
}
void UnityAdLoad::unsubscribe_completed3(CompletionEvent::Token token) {
    onRewardedVideoAdCompletedEvent3.unsubscribe(token);
}
CompletionEvent::Token UnityAdLoad::subscribe_completed4(CompletionEvent::Callback callback) {
    return onRewardedVideoAdCompletedEvent4.subscribe(std::move(callback));
}
void UnityAdLoad::unsubscribe_completed4(CompletionEvent::Token token) {
    onRewardedVideoAdCompletedEvent4.unsubscribe(token);
}
CompletionEvent::Token UnityAdLoad::subscribe_completed5(CompletionEvent::Callback callback) {
    return onRewardedVideoAdCompletedEvent5.subscribe(std::move(callback));
}
void UnityAdLoad::unsubscribe_completed5(CompletionEvent::Token token) {
    onRewardedVideoAdCompletedEvent5.unsubscribe(token);
}

}  // namespace limo::ads
