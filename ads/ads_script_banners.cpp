// The ad record's banners: the primary network's positions, the secondary network's families and the
// placement commands that choose between them. Each position and each family is one row of a table; the
// commands, the loads and the slot report read the rows. A new banner placement is a value of `Position`
// and a row here: its three commands answer by name from the row.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/ads_script.h"
#include "ads/ads_script_parts.h"
#include "platform/adnet/ad_screen.h"
#include "platform/engine/engine.h"

namespace limo::ads {

namespace {

using adnet::AdPosition;
using adnet::AdSize;

// How a placement chooses its banner.
enum class PlacementRule {
    ThreeAttempts,  // slots 0, 1, 2 of both networks, the secondary first within each attempt
    ByPriority,     // slot 0 of each network, in the order `Priority` gives
    SmartOnly,      // the primary network's smart banner alone
};

// Where a secondary view is shown, in the secondary network's layout units.
enum class Across { Left, Right, Centre };
enum class Down { Top, Bottom };

// One primary banner position: its slots' designed names (the ad object's and the loaded flag's, slot 1 and
// 2 adding their digit), how each slot is made, and how the placement of the same name shows, requests and
// hides its banners.
struct BannerRow {
    const char* ad_name;
    const char* flag_name;
    int slots;
    AdSize size;
    AdPosition anchor;
    const char* request_lines[kSlots];  // logged after a slot's load request; null: nothing
    PlacementRule rule;
    // When false, `family` still holds a value (the smart row carries `Family::Left`) that means
    // nothing, so test this before using it.
    bool has_family;
    Family family;  // the secondary family the placement borrows, slot 0 only unless three attempts
    Across across;
    Down down;
    // Read only by `placement_rect`, which never looks at `size` or at the family's own size. A
    // large row therefore needs `MediumRectangle` and a `Rectangle250` family to go with it, as
    // the four large rows have.
    bool large;  // 300 x 250 rather than the standard banner
    const char* show_line;
};

using R = PlacementRule;
// clang-format off
constexpr BannerRow kBannerRows[] = {
    {"SmartBanner", "SBanner", 1, AdSize::SmartBanner, AdPosition::Top, {},
     R::SmartOnly, false, Family::Left, Across::Left, Down::Top, false, nullptr},
    {"TopLeftBanner", "TLBanner", 3, AdSize::Banner, AdPosition::TopLeft, {"requestTopLeftBanner"},
     R::ThreeAttempts, true, Family::Left, Across::Left, Down::Top, false, nullptr},
    {"TopRightBanner", "TRBanner", 3, AdSize::Banner, AdPosition::TopRight,
     {"requestTopRightBanner", "requestTopRightBanner1", "requestTopRightBanner2"},
     R::ThreeAttempts, true, Family::Right, Across::Right, Down::Top, false, "ShowTop"},
    {"TopCenterBanner", "TCBanner", 1, AdSize::Banner, AdPosition::Top, {},
     R::ByPriority, true, Family::Left, Across::Centre, Down::Top, false, nullptr},
    {"BottomLeftBanner", "BLBanner", 1, AdSize::Banner, AdPosition::BottomLeft, {},
     R::ByPriority, true, Family::Left, Across::Left, Down::Bottom, false, nullptr},
    {"BottomRightBanner", "BRBanner", 1, AdSize::Banner, AdPosition::BottomRight, {},
     R::ByPriority, true, Family::Right, Across::Right, Down::Bottom, false, nullptr},
    {"BottomCenterBanner", "BCBanner", 1, AdSize::Banner, AdPosition::Bottom, {},
     R::ByPriority, true, Family::Left, Across::Centre, Down::Bottom, false, nullptr},
    {"TopLeftLargeBanner", "TLLBanner", 1, AdSize::MediumRectangle, AdPosition::TopLeft, {},
     R::ByPriority, true, Family::LeftLarge, Across::Left, Down::Top, true, nullptr},
    {"TopRightLargeBanner", "TRLBanner", 1, AdSize::MediumRectangle, AdPosition::TopRight, {},
     R::ByPriority, true, Family::RightLarge, Across::Right, Down::Top, true, nullptr},
    {"BottomLeftLargeBanner", "BLLBanner", 3, AdSize::MediumRectangle, AdPosition::BottomLeft,
     {"requestBottomLeftLargeBanner", "requestBottomLeftLargeBanner1", "requestBottomLeftLargeBanner2"},
     R::ThreeAttempts, true, Family::LeftLarge, Across::Left, Down::Bottom, true, nullptr},
    {"BottomRightLargeBanner", "BRLBanner", 3, AdSize::MediumRectangle, AdPosition::BottomRight, {},
     R::ThreeAttempts, true, Family::RightLarge, Across::Right, Down::Bottom, true, nullptr},
};
// clang-format on
static_assert(std::size(kBannerRows) == kPositions);

// One secondary family: its slots' designed names, the id kind of its placements, its size, and the request
// lines (logged before or after the load, as each family has it).
struct FamilyRow {
    const char* ad_name;
    const char* flag_name;
    IdKind ids;
    adnet::SecondaryBannerSize size;
    const char* lines[kSlots];
    // Only the order of the log changes: the left family logs after `load`, the right and left
    // large families before it.
    bool log_before_load;
    // How many slots a removal looks at: the right large family's removal looks at slot 0 only.
    int removed_slots;
};

using Size = adnet::SecondaryBannerSize;
// clang-format off
constexpr FamilyRow kFamilyRows[] = {
    {"FbLeftBanner", "FLBanner", IdKind::LeftBanner, Size::Banner50,
     {"RequestFbLeftBanner", "RequestFbLeftBanner1", "RequestFbLeftBanner2"}, false, 3},
    {"FbRightBanner", "FRBanner", IdKind::RightBanner, Size::Banner50,
     {"RequestFbRightBanner", "RequestFbRightBanner1", "RequestFbRightBanner2"}, true, 3},
    {"FbLeftLargeBanner", "FLLBanner", IdKind::LeftLargeBanner, Size::Rectangle250,
     {"RequestFbLeftLargeBanner", "RequestFbLeftLargeBanner1", "RequestFbLeftLargeBanner2"}, true, 3},
    {"FbRightLargeBanner", "FRLBanner", IdKind::RightLargeBanner, Size::Rectangle250, {}, false, 1},
};
// clang-format on
static_assert(std::size(kFamilyRows) == kFamilies);

const BannerRow& row(Position position) {
    return kBannerRows[index(position)];
}
const FamilyRow& row(Family family) {
    return kFamilyRows[index(family)];
}
// Slot 0 carries the plain name, slots 1 and 2 their digit.
std::string with_slot(const char* name, int slot) {
    return slot == 0 ? std::string(name) : name + std::to_string(slot);
}

// A primary slot stays null until `request_position` fills it, so showing or hiding a position
// that was never requested does nothing.
void show_banner(const PrimaryBanner& banner) {
    if (banner) banner->show();
}
void hide_banner(const PrimaryBanner& banner) {
    if (banner) banner->hide();
}

adnet::PrimaryAdNetwork& primary(const AdsScript& a) {
    return a.engine().service<adnet::PrimaryAdNetwork>();
}
adnet::SecondaryAdNetwork& secondary(const AdsScript& a) {
    return a.engine().service<adnet::SecondaryAdNetwork>();
}

// ---------------------------------------------------------------------------------------------------------
// Primary-network banners

// Every slot is made anew, hidden; it shows only through a show and keeps its ad while hidden.
void request_position(AdsScript& a, Position position) {
    const BannerRow& p = row(position);
    for (int slot = 0; slot < p.slots; ++slot) {
        AdSlot<PrimaryBanner>& s = a.banners[position][slot];
        s.ad = primary(a).create_banner(a.working_id(IdKind::Banner, slot), p.size, p.anchor);
        s.loads.in_flight = true;
        s.ad->on_loaded.subscribe([self = engine::GameObject::weak(&a), position, slot](
                                      adnet::PrimaryBanner&, const adnet::AdEventArgs&) {
            if (auto* record = self.get()) {
                record->banners[position][slot].loaded = true;
                record->load_filled(record->banners[position][slot].loads);
            }
        });
        s.ad->on_failed_to_load.subscribe(
            [self = engine::GameObject::weak(&a), position, slot](adnet::PrimaryBanner& failed,
                                                                  const adnet::AdFailedToLoadArgs&) {
                auto* record = self.get();
                if (!record || record->banners[position][slot].ad.get() != &failed) return;
                record->load_failed(record->banners[position][slot].loads, [record, position, slot] {
                    if (auto& b = record->banners[position][slot].ad) b->load(adnet::AdRequest{});
                });
            });
        s.ad->load(adnet::AdRequest{});
        if (const char* line = p.request_lines[slot]) a.log(line);
        s.ad->hide();
    }
}

void hide_position(AdsScript& a, Position position) {
    for (int slot = 0; slot < row(position).slots; ++slot) hide_banner(a.banners[position][slot].ad);
}

// ---------------------------------------------------------------------------------------------------------
// Secondary-network banners

void request_fb_family(AdsScript& a, Family family) {
    const FamilyRow& f = row(family);
    for (int slot = 0; slot < kSlots; ++slot) {
        AdSlot<SecondaryBanner>& s = a.fb_banners[family][slot];
        if (s.ad) s.ad->dispose();
        s.ad = secondary(a).create_banner_view(a.working_id(f.ids, slot), f.size);
        s.ad->register_dispatcher(a.object());
        s.loads.in_flight = true;
        // Handlers run in the dispatcher's frame tick on the record's object, so the record is alive then.
        s.ad->on_loaded = [&a, family, slot] {
            a.fb_banners[family][slot].loaded = true;
            a.load_filled(a.fb_banners[family][slot].loads);
        };
        s.ad->on_failed = [&a, family, slot, raw = s.ad.get()](const std::string&) {
            if (a.fb_banners[family][slot].ad.get() != raw) return;
            a.load_failed(a.fb_banners[family][slot].loads, [&a, family, slot] {
                if (auto& v = a.fb_banners[family][slot].ad; v && !v->is_disposed()) v->load();
            });
        };
        const char* line = f.lines[slot];
        if (line && f.log_before_load) a.log(line);
        s.ad->load();
        if (line && !f.log_before_load) a.log(line);
    }
}

void remove_fb_family(AdsScript& a, Family family) {
    const FamilyRow& f = row(family);
    // Each step looks at the slot afresh: a request in an earlier step has already replaced the views.
    for (int slot = 0; slot < f.removed_slots; ++slot) {
        AdSlot<SecondaryBanner>& s = a.fb_banners[family][slot];
        if (s.ad && s.loaded) {
            s.ad->dispose();
            request_fb_family(a, family);
            s.loaded = false;
        } else if (slot == f.removed_slots - 1) {
            request_fb_family(a, family);
        }
    }
}

void show_fb_view(const AdsScript& a, const SecondaryBanner& view, Position position) {
    if (!view) return;
    const BannerRow& p = row(position);
    const double w = p.large ? 300 : static_cast<double>(a.FbBannerWidth);
    const double h = p.large ? 250 : 50;
    double x = 0;
    switch (p.across) {
        case Across::Left:
            x = 0;
            break;
        case Across::Right:
            x = a.width - w;
            break;
        case Across::Centre:
            x = a.center - static_cast<double>(a.FbBannerCenter);
            break;
    }
    const double y = p.down == Down::Top ? 0 : a.height - h;
    view->show(x, y, w, h);
}

// ---------------------------------------------------------------------------------------------------------
// How the placements choose

bool attempt_on(const AdsScript& a, int slot) {
    const bool attempts[kSlots] = {a.FirstAttemptIsOn, a.SecondAttemptIsOn, a.ThirdAttemptIsOn};
    return attempts[slot];
}

// Within each attempt the secondary network goes first; a slot is tried only while the earlier slots of
// its own network are not loaded.
void three_attempts(AdsScript& a, Position position) {
    if (!a.AdsOn) return;
    const Family family = row(position).family;
    bool earlier_secondary = false, earlier_primary = false;
    for (int slot = 0; slot < kSlots; ++slot) {
        const AdSlot<SecondaryBanner>& fb = a.fb_banners[family][slot];
        const AdSlot<PrimaryBanner>& p = a.banners[position][slot];
        if (a.FacebookOn && attempt_on(a, slot) && !earlier_secondary && fb.loaded) {
            show_fb_view(a, fb.ad, position);
            return;
        }
        if (!earlier_primary && p.loaded && attempt_on(a, slot) && a.AdmobOn) {
            show_banner(p.ad);
            return;
        }
        earlier_secondary = earlier_secondary || fb.loaded;
        earlier_primary = earlier_primary || p.loaded;
    }
}

void by_priority(AdsScript& a, Position position) {
    if (!a.AdsOn) return;
    const AdSlot<SecondaryBanner>& fb = a.fb_banners[row(position).family][0];
    const AdSlot<PrimaryBanner>& p = a.banners[position][0];
    const bool secondary_ok = a.FacebookOn && fb.loaded;
    const bool primary_ok = p.loaded && a.AdmobOn;
    if (a.Priority == 2) {
        if (secondary_ok)
            show_fb_view(a, fb.ad, position);
        else if (primary_ok)
            show_banner(p.ad);
    } else if (a.Priority == 1) {
        if (primary_ok)
            show_banner(p.ad);
        else if (secondary_ok)
            show_fb_view(a, fb.ad, position);
    }
}

void show_placement(AdsScript& a, Position position) {
    const BannerRow& p = row(position);
    if (p.show_line) a.log(p.show_line);
    switch (p.rule) {
        case PlacementRule::ThreeAttempts:
            three_attempts(a, position);
            break;
        case PlacementRule::ByPriority:
            by_priority(a, position);
            break;
        case PlacementRule::SmartOnly:
            if (a.AdsOn && (a.Priority == 1 || a.Priority == 2) && a.banners[position][0].loaded && a.AdmobOn)
                show_banner(a.banners[position][0].ad);
            break;
    }
}

// A position's name in its commands' designed names: its ad object's name without "Banner" ("TopCenter").
std::string_view placement_name(Position position) {
    std::string_view name = row(position).ad_name;
    name.remove_suffix(std::string_view("Banner").size());
    return name;
}

// The designed name of a position's command: "Show_TopCenterB".
bool is_command(std::string_view name, std::string_view verb, Position position) {
    const std::string_view placement = placement_name(position);
    return name.size() == verb.size() + placement.size() + 1 && name.substr(0, verb.size()) == verb &&
           name.substr(verb.size(), placement.size()) == placement && name.back() == 'B';
}

}  // namespace

std::string AdsScript::slot_name(Position position, int slot) {
    return with_slot(row(position).ad_name, slot);
}
std::string AdsScript::slot_name(Family family, int slot) {
    return with_slot(row(family).ad_name, slot);
}

void AdsScript::Parts::for_each_banner_slot(AdsScript& a, const BannerSlotFn& fn) {
    for (std::size_t position = 0; position < kPositions; ++position) {
        const BannerRow& p = kBannerRows[position];
        for (int slot = 0; slot < p.slots; ++slot) {
            AdSlot<PrimaryBanner>& s = a.banners.items[position][slot];
            fn(s.loads, with_slot(p.flag_name, slot), s.ad && s.ad->on_screen(),
               [&s] { s.ad->load(adnet::AdRequest{}); });
        }
    }
    for (std::size_t family = 0; family < kFamilies; ++family) {
        for (int slot = 0; slot < kSlots; ++slot) {
            AdSlot<SecondaryBanner>& s = a.fb_banners.items[family][slot];
            fn(s.loads, with_slot(kFamilyRows[family].flag_name, slot), s.ad && s.ad->on_screen(),
               [&s] { s.ad->load(); });
        }
    }
}

void AdsScript::Parts::for_each_slot_loads(AdsScript& a,
                                           const std::function<void(SlotLoads&, const std::string&)>& fn) {
    for_each_banner_slot(a, [&](SlotLoads& loads, const std::string& name, bool,
                                const std::function<void()>&) { fn(loads, name); });
    for (int slot = 0; slot < kSlots; ++slot)
        fn(a.interstitials[slot].loads, with_slot("Interstitial", slot));
    for (int slot = 0; slot < kSlots; ++slot) fn(a.fb_interstitials[slot].loads, with_slot("isLoaded", slot));
}

void AdsScript::Parts::report_slots(AdsScript& a) {
    a.engine().service<adnet::AdScreen>().set_slot_report([self = engine::GameObject::weak(&a)] {
        std::vector<std::pair<std::string, bool>> flags;
        const AdsScript* record = self.get();
        if (!record) return flags;
        for (std::size_t position = 0; position < kPositions; ++position)
            for (int slot = 0; slot < kBannerRows[position].slots; ++slot)
                flags.emplace_back(with_slot(kBannerRows[position].flag_name, slot),
                                   record->banners.items[position][slot].loaded);
        for (std::size_t family = 0; family < kFamilies; ++family)
            for (int slot = 0; slot < kSlots; ++slot)
                flags.emplace_back(with_slot(kFamilyRows[family].flag_name, slot),
                                   record->fb_banners.items[family][slot].loaded);
        for (int slot = 0; slot < kSlots; ++slot) {
            const PrimaryInterstitial& ad = record->interstitials[slot].ad;
            flags.emplace_back(with_slot("Interstitial", slot), ad && ad->is_loaded());
        }
        for (int slot = 0; slot < kSlots; ++slot)
            flags.emplace_back(with_slot("isLoaded", slot), record->fb_interstitials[slot].loaded);
        return flags;
    });
}

// ---------------------------------------------------------------------------------------------------------
// Commands

void AdsScript::LoadAllAds() {
    request(Position::TopLeft);
    request(Position::TopRight);
    request(Position::BottomLeftLarge);
    request(Position::BottomRightLarge);
    Request_Interstitial();
}

void AdsScript::HideTopLeftBanner() {
    hide_position(*this, Position::TopLeft);
}
void AdsScript::HideTopRightBanner() {
    hide_position(*this, Position::TopRight);
}
void AdsScript::HideBottomLeftLargeBanner() {
    hide_position(*this, Position::BottomLeftLarge);
}
void AdsScript::RemoveFbLeftBanner() {
    remove_fb_family(*this, Family::Left);
}
void AdsScript::RemoveFbRightBanner() {
    remove_fb_family(*this, Family::Right);
}
void AdsScript::RemoveFbLeftLargeBanner() {
    remove_fb_family(*this, Family::LeftLarge);
}
void AdsScript::RemoveFbRightLargeBanner() {
    remove_fb_family(*this, Family::RightLarge);
}

void AdsScript::show(Position position) {
    show_placement(*this, position);
}
void AdsScript::request(Position position) {
    request_position(*this, position);
    if (row(position).has_family) request_fb_family(*this, row(position).family);
}
void AdsScript::hide(Position position) {
    hide_position(*this, position);
    if (row(position).has_family) remove_fb_family(*this, row(position).family);
}

bool AdsScript::placement_command(std::string_view name) {
    for (std::size_t i = 0; i < kPositions; ++i) {
        const auto position = static_cast<Position>(i);
        if (is_command(name, "Show_", position))
            show(position);
        else if (is_command(name, "Request_", position))
            request(position);
        else if (is_command(name, "Hide_", position))
            hide(position);
        else
            continue;
        return true;
    }
    if (name == "Show_AdmobeOnlyTopBoth") {
        Show_AdmobeOnlyTopBoth();
    } else if (name == "Hide_FbTopBannerBoth") {
        RemoveFbRightBanner();
        RemoveFbLeftBanner();
    } else if (name == "Gameplaybanner") {
        hide(Position::TopLeft);
        hide(Position::TopRight);
    } else {
        return false;
    }
    return true;
}

void AdsScript::Show_AdmobeOnlyTopBoth() {
    if (!AdsOn) return;
    // A loaded slot whose attempt is off still ends the corner: the later slots are not tried.
    auto corner = [this](Position position) {
        for (int slot = 0; slot < kSlots; ++slot) {
            const AdSlot<PrimaryBanner>& s = banners[position][slot];
            if (!s.loaded) continue;
            if (AdmobOn && attempt_on(*this, slot)) show_banner(s.ad);
            return;
        }
    };
    corner(Position::TopRight);
    corner(Position::TopLeft);
}

void AdsScript::Show_TopLeftB() {
    show(Position::TopLeft);
}
void AdsScript::Show_TopRightB() {
    show(Position::TopRight);
}
void AdsScript::Show_BottomLeftLargeB() {
    show(Position::BottomLeftLarge);
}
void AdsScript::Show_BottomRightLargeB() {
    show(Position::BottomRightLarge);
}
void AdsScript::Show_TopLeftLargeB() {
    show(Position::TopLeftLarge);
}
void AdsScript::Show_TopRightLargeB() {
    show(Position::TopRightLarge);
}
void AdsScript::Hide_TopLeftB() {
    hide(Position::TopLeft);
}
void AdsScript::Hide_TopRightB() {
    hide(Position::TopRight);
}
void AdsScript::Hide_TopLeftLargeB() {
    hide(Position::TopLeftLarge);
}
void AdsScript::Hide_TopRightLargeB() {
    hide(Position::TopRightLarge);
}
void AdsScript::Hide_BottomRightLargeB() {
    hide(Position::BottomRightLarge);
}

}  // namespace limo::ads
