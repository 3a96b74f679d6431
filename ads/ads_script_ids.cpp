// The ad record's ids and its remote configuration: first-start seeding, reading the stored ids back,
// the working ids, and the fetch-completed handler. Every key comes from the one table in ad_config.h.
#include <cassert>
#include <cstdlib>
#include <string>
#include <vector>

#include "ads/ad_config.h"
#include "ads/ad_ids.h"
#include "ads/ads_script.h"
#include "ads/ads_script_parts.h"
#include "platform/engine/engine.h"

namespace limo::ads {

namespace {

// The ids in the order start-up seeds and reads them: slot 0 with the video game id, then slots 1 and 2.
constexpr ConfigGroup kSeedOrder[] = {ConfigGroup::Slot0Id, ConfigGroup::VideoId, ConfigGroup::Slot1Id,
                                      ConfigGroup::Slot2Id};

template <class Fn>
void for_each_id(ConfigGroup group, Fn&& fn) {
    for (const ConfigKey& k : AdConfig::keys)
        if (k.group == group) fn(k);
}

std::string& at(IdSet& ids, const ConfigKey& k) {
    return ids[k.kind][k.slot()];
}

}  // namespace

std::string& AdsScript::stored_id(std::string_view stored_key) {
    for (const ConfigKey& k : AdConfig::keys)
        if (k.is_id() && k.stored_key == stored_key) return at(stored_ids, k);
    assert(false && "stored_id: no ad id is stored under this key; the keys are in ad_config.h");
    std::abort();
}

const std::string& AdsScript::stored_id(std::string_view stored_key) const {
    return const_cast<AdsScript*>(this)->stored_id(stored_key);
}

void AdsScript::Parts::seed_stored_ids(AdsScript& a) {
    // One transaction, with "start" last: a first start killed half-way seeds again at the next start
    // instead of leaving slots without ids for good.
    std::vector<engine::Prefs::Entry> seeds;
    for (ConfigGroup group : kSeedOrder) {
        // The two unread switches are set between slot 0 and the later slots.
        if (group == ConfigGroup::Slot1Id) {
            a.VehicleSelectAd = true;
            a.LevelSelectAd = true;
        }
        for_each_id(group, [&](const ConfigKey& k) {
            seeds.push_back({std::string(k.stored_key), at(a.stored_ids, k)});
        });
    }
    seeds.push_back({"start", 1});
    a.engine().prefs().set_all(seeds);
}

void AdsScript::Parts::read_stored_ids(AdsScript& a) {
    auto& prefs = a.engine().prefs();
    for (ConfigGroup group : kSeedOrder)
        for_each_id(group, [&](const ConfigKey& k) { at(a.stored_ids, k) = prefs.get_string(k.stored_key); });
}

void AdsScript::Parts::fill_working_ids(AdsScript& a) {
    a.AppId = a.isTest ? built_in_ad_ids().test_working_app : a.MainAppId;
    for (const ConfigKey& k : AdConfig::keys)
        if (k.is_id() && k.has_working())
            at(a.working_ids_, k) = a.isTest ? built_in_ad_ids().test_working[k.kind] : at(a.stored_ids, k);
}

void AdsScript::ConfigureBool(const adnet::ConfigResponse& response) {
    switch (response.origin) {
        case adnet::ConfigOrigin::Remote:
            break;
        case adnet::ConfigOrigin::Cached:
            log("No settings loaded this session; using cached values from a previous session.");
            return;
        case adnet::ConfigOrigin::Default:
            log("No settings loaded this session; using default values.");
            return;
        default:
            return;
    }

    log("New settings loaded this session; update values accordingly.");
    if (!remote_config_) return;  // only the record's own fetch delivers a remote response
    const adnet::RemoteConfig& c = *remote_config_;
    for (const ConfigKey& k : AdConfig::keys) {
        switch (k.type) {
            case ConfigType::Flag:
                this->*k.flag = c.get_bool(k.key, k.flag_fallback);
                break;
            case ConfigType::Integer:
                this->*k.integer = c.get_int(k.key, k.integer_fallback);
                break;
            case ConfigType::Text:
                at(remote_ids_, k) = c.get_string(k.key, std::string(k.text_fallback));
                break;
        }
    }

    if (isTest) {
        Priority = 2;
        for (const ConfigKey& k : AdConfig::keys)
            if (k.is_id()) at(remote_ids_, k) = built_in_ad_ids().test_mode_stored[k.kind];
        VehicleSelectAd = true;
        LevelSelectAd = true;
    }

    Parts::remember_consent_required(*this);

    // One batch: a run killed while storing them leaves the ids of one answer, never some of each.
    std::vector<engine::Prefs::Entry> ids;
    for (const ConfigKey& k : AdConfig::keys)
        if (k.is_id()) ids.push_back({std::string(k.stored_key), at(remote_ids_, k)});
    engine().prefs().set_all(ids);
}

}  // namespace limo::ads
