// The ad record's banners: the primary network's positions, the secondary network's families and the
// placement commands that choose between them. Each position and each family is one row of a table;
// the commands and the slot report read the rows.
#include <string>

#include "ads/ads_script.h"
#include "platform/engine/engine.h"

namespace limo::ads {

namespace {

using adnet::AdPosition;
using adnet::AdSize;

// A primary slot stays null until `request_position` fills it, so showing or hiding a position
// that was never requested does nothing.
void show_banner(const PrimaryBanner& banner) {
    if (banner) banner->show();
}
void hide_banner(const PrimaryBanner& banner) {
    if (banner) banner->hide();
}

}  // namespace

// How a placement chooses its banner.
enum class PlacementRule {
    ThreeAttempts,  // slots 0, 1, 2 of both networks, the secondary first within each attempt
    ByPriority,     // slot 0 of each network, in the order `Priority` gives
    SmartOnly,      // the primary network's smart banner alone
};

// Where a secondary view is shown, in the secondary network's layout units.
enum class Across { Left, Right, Centre };
enum class Down { Top, Bottom };

// One primary banner position: its slots (ad object, loaded flag and the flag's name in the slot report),
// how each slot is made, and how the placement of the same name shows, requests and hides its banners.
struct AdsScript::BannerPosition {
    // Either 1 or 3 in the table. In a one-slot row the entries at index 1 and 2 of the arrays
    // below are null member pointers, so a loop over a position has to stop at `slots`;
    // dereferencing beyond it is undefined behaviour.
    int slots;
    // Pointers to members rather than to objects: the table is one static constant, and `this->*`
    // applies a row to whichever record is running.
    PrimaryBanner AdsScript::*banners[3];
    bool AdsScript::*loaded[3];
    // More than a label for the report: the same string is passed to `load_requested`,
    // `load_filled`, `load_failed` and `refresh_due` to say which slot is meant. Keep it distinct
    // across both tables.
    const char* loaded_names[3];
    AdSize size;
    // Used for the primary network only. `across` and `down` describe the same spot for the
    // secondary network, so moving a placement means changing all three together.
    AdPosition anchor;
    const char* request_lines[3];  // logged after a slot's load request; null: nothing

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

// The enumerator's value is the row index, so rows must stand in the order of `Position`. The
// assertion after the table compares only the count (11 rows, last enumerator 10); two swapped
// rows would still compile and would give each placement the other's banners.
const AdsScript::BannerPosition& AdsScript::banner_position(Position position) {
    using A = AdsScript;
    using R = PlacementRule;
    // clang-format off
    static const BannerPosition positions[] = {
        {1, {&A::SmartBanner}, {&A::SBanner}, {"SBanner"}, AdSize::SmartBanner, AdPosition::Top, {},
         R::SmartOnly, false, Family::Left, Across::Left, Down::Top, false, nullptr},
        {3, {&A::TopLeftBanner, &A::TopLeftBanner1, &A::TopLeftBanner2}, {&A::TLBanner, &A::TLBanner1, &A::TLBanner2},
         {"TLBanner", "TLBanner1", "TLBanner2"}, AdSize::Banner, AdPosition::TopLeft, {"requestTopLeftBanner"},
         R::ThreeAttempts, true, Family::Left, Across::Left, Down::Top, false, nullptr},
        {3, {&A::TopRightBanner, &A::TopRightBanner1, &A::TopRightBanner2}, {&A::TRBanner, &A::TRBanner1, &A::TRBanner2},
         {"TRBanner", "TRBanner1", "TRBanner2"}, AdSize::Banner, AdPosition::TopRight,
         {"requestTopRightBanner", "requestTopRightBanner1", "requestTopRightBanner2"},
         R::ThreeAttempts, true, Family::Right, Across::Right, Down::Top, false, "ShowTop"},
        {1, {&A::TopCenterBanner}, {&A::TCBanner}, {"TCBanner"}, AdSize::Banner, AdPosition::Top, {},
         R::ByPriority, true, Family::Left, Across::Centre, Down::Top, false, nullptr},
        {1, {&A::BottomLeftBanner}, {&A::BLBanner}, {"BLBanner"}, AdSize::Banner, AdPosition::BottomLeft, {},
         R::ByPriority, true, Family::Left, Across::Left, Down::Bottom, false, nullptr},
        {1, {&A::BottomRightBanner}, {&A::BRBanner}, {"BRBanner"}, AdSize::Banner, AdPosition::BottomRight, {},
         R::ByPriority, true, Family::Right, Across::Right, Down::Bottom, false, nullptr},
        {1, {&A::BottomCenterBanner}, {&A::BCBanner}, {"BCBanner"}, AdSize::Banner, AdPosition::Bottom, {},
         R::ByPriority, true, Family::Left, Across::Centre, Down::Bottom, false, nullptr},
        {1, {&A::TopLeftLargeBanner}, {&A::TLLBanner}, {"TLLBanner"}, AdSize::MediumRectangle, AdPosition::TopLeft, {},
         R::ByPriority, true, Family::LeftLarge, Across::Left, Down::Top, true, nullptr},
        {1, {&A::TopRightLargeBanner}, {&A::TRLBanner}, {"TRLBanner"}, AdSize::MediumRectangle, AdPosition::TopRight, {},
         R::ByPriority, true, Family::RightLarge, Across::Right, Down::Top, true, nullptr},
        {3, {&A::BottomLeftLargeBanner, &A::BottomLeftLargeBanner1, &A::BottomLeftLargeBanner2},
         {&A::BLLBanner, &A::BLLBanner1, &A::BLLBanner2}, {"BLLBanner", "BLLBanner1", "BLLBanner2"},
         AdSize::MediumRectangle, AdPosition::BottomLeft,
         {"requestBottomLeftLargeBanner", "requestBottomLeftLargeBanner1", "requestBottomLeftLargeBanner2"},
         R::ThreeAttempts, true, Family::LeftLarge, Across::Left, Down::Bottom, true, nullptr},
        {3, {&A::BottomRightLargeBanner, &A::BottomRightLargeBanner1, &A::BottomRightLargeBanner2},
         {&A::BRLBanner, &A::BRLBanner1, &A::BRLBanner2}, {"BRLBanner", "BRLBanner1", "BRLBanner2"},
         AdSize::MediumRectangle, AdPosition::BottomRight, {},
         R::ThreeAttempts, true, Family::RightLarge, Across::Right, Down::Bottom, true, nullptr},
    };
    // clang-format on
    static_assert(std::size(positions) == static_cast<std::size_t>(Position::BottomRightLarge) + 1);
    // There is no range check: the argument has to be a real enumerator, which the loops in this
    // code ensure by running from 0 to `BottomRightLarge` inclusive.
    return positions[static_cast<int>(position)];
}

// One secondary family: three views with their placement ids and loaded flags, their size, and the request
// lines (logged before or after the load, as each family has it).
struct AdsScript::FbFamily {
    SecondaryBanner AdsScript::*views[3];
    std::string AdsScript::*placements[3];
    bool AdsScript::*loaded[3];
    const char* loaded_names[3];
    adnet::SecondaryBannerSize size;
    // Null entries log nothing; the right large family has no lines at all.
    const char* lines[3];
    // Only the order of the log changes: the left family logs after `load`, the right and left
    // large families before it.
    bool log_before_load;
    // How many slots a removal looks at: the right large family's removal looks at slot 0 only.
    int removed_slots;
};

// Indexed by enumerator value like the position table, with the same need to keep rows in enum
// order. Families are shared between placements: `Left`, for example, serves top left, top centre,
// bottom left and bottom centre, so all four work on the same three views and flags.
const AdsScript::FbFamily& AdsScript::fb_family(Family family) {
    using A = AdsScript;
    using Size = adnet::SecondaryBannerSize;
    // clang-format off
    static const FbFamily families[] = {
        {{&A::FbLeftBanner, &A::FbLeftBanner1, &A::FbLeftBanner2},
         {&A::FbLeftBannerId, &A::FbLeftBannerId1, &A::FbLeftBannerId2},
         {&A::FLBanner, &A::FLBanner1, &A::FLBanner2}, {"FLBanner", "FLBanner1", "FLBanner2"},
         Size::Banner50, {"RequestFbLeftBanner", "RequestFbLeftBanner1", "RequestFbLeftBanner2"}, false, 3},
        {{&A::FbRightBanner, &A::FbRightBanner1, &A::FbRightBanner2},
         {&A::FbRightBannerId, &A::FbRightBannerId1, &A::FbRightBannerId2},
         {&A::FRBanner, &A::FRBanner1, &A::FRBanner2}, {"FRBanner", "FRBanner1", "FRBanner2"},
         Size::Banner50, {"RequestFbRightBanner", "RequestFbRightBanner1", "RequestFbRightBanner2"}, true, 3},
        {{&A::FbLeftLargeBanner, &A::FbLeftLargeBanner1, &A::FbLeftLargeBanner2},
         {&A::FbLeftLargeBannerId, &A::FbLeftLargeBannerId1, &A::FbLeftLargeBannerId2},
         {&A::FLLBanner, &A::FLLBanner1, &A::FLLBanner2}, {"FLLBanner", "FLLBanner1", "FLLBanner2"},
         Size::Rectangle250, {"RequestFbLeftLargeBanner", "RequestFbLeftLargeBanner1", "RequestFbLeftLargeBanner2"},
         true, 3},
        {{&A::FbRightLargeBanner, &A::FbRightLargeBanner1, &A::FbRightLargeBanner2},
         {&A::FbRightLargeBannerId, &A::FbRightLargeBannerId1, &A::FbRightLargeBannerId2},
         {&A::FRLBanner, &A::FRLBanner1, &A::FRLBanner2}, {"FRLBanner", "FRLBanner1", "FRLBanner2"},
         Size::Rectangle250, {}, false, 1},
    };
    // clang-format on
    static_assert(std::size(families) == static_cast<std::size_t>(Family::RightLarge) + 1);
    return families[static_cast<int>(family)];
}

// Appends to `flags` without clearing it, positions first and then families, each in table order.
// With the present rows that is 19 primary entries (four positions of three slots, seven of one)
// and 12 secondary ones, 31 in all.
void AdsScript::banner_flags(SlotFlags& flags) const {
    for (int position = 0; position <= static_cast<int>(Position::BottomRightLarge); ++position) {
        const BannerPosition& p = banner_position(static_cast<Position>(position));
        for (int slot = 0; slot < p.slots; ++slot)
            flags.emplace_back(p.loaded_names[slot], this->*p.loaded[slot]);
    }
    for (int family = 0; family <= static_cast<int>(Family::RightLarge); ++family) {
        const FbFamily& f = fb_family(static_cast<Family>(family));
        for (int slot = 0; slot < 3; ++slot) flags.emplace_back(f.loaded_names[slot], this->*f.loaded[slot]);
    }
}

adnet::PrimaryAdNetwork& AdsScript::primary() const {
    return engine().service<adnet::PrimaryAdNetwork>();
}

// ---------------------------------------------------------------------------------------------------------
// Primary-network banners

// Every slot is made anew, hidden; it shows only through a show and keeps its ad while hidden.
void AdsScript::request_position(Position position) {
    // For each slot the order is create, subscribe, load, hide. The handlers are attached before
    // `load` so that no result can arrive unheard, and the closing `hide` keeps the banner off
    // screen until a show command picks it.
    const BannerPosition& p = banner_position(position);
    // The slot number alone picks the unit id, so slot 0 of every position uses `BannerId`, slot 1
    // `BannerId1` and slot 2 `BannerId2`.
    const std::string* unit_ids[3] = {&BannerId, &BannerId1, &BannerId2};
    for (int slot = 0; slot < p.slots; ++slot) {
        PrimaryBanner& banner = this->*p.banners[slot];
        banner = primary().create_banner(*unit_ids[slot], p.size, p.anchor);
        const std::string name = p.loaded_names[slot];
        load_requested(name);
        // The callback can arrive after the record is gone, so it holds a weak handle and does
        // nothing when that yields null. The flag travels as a member pointer for the same reason:
        // a plain address into the record could dangle.
        banner->on_loaded.subscribe([self = engine::GameObject::weak(this), flag = p.loaded[slot], name](
                                        adnet::PrimaryBanner&, const adnet::AdEventArgs&) {
            if (auto* record = self.get()) {
                record->*flag = true;
                record->load_filled(name);
            }
        });
        banner->on_failed_to_load.subscribe(
            [self = engine::GameObject::weak(this), field = p.banners[slot], name](
                adnet::PrimaryBanner& failed, const adnet::AdFailedToLoadArgs&) {
                auto* record = self.get();
                // A banner that has since been replaced by a newer request may still report its
                // failure. Comparing the sender with the slot's present banner drops that report,
                // so it cannot cause a retry on the new one.
                if (!record || (record->*field).get() != &failed) return;
                // The retry reads the slot again when it runs, so it loads the banner held there
                // at that moment and skips an empty slot.
                record->load_failed(name, [record, field] {
                    if (auto& b = record->*field) b->load(adnet::AdRequest{});
                });
            });
        banner->load(adnet::AdRequest{});
        if (const char* line = p.request_lines[slot]) log(line);
        banner->hide();
    }
}

// The loaded flags are left as they are, because a hidden banner keeps its ad: a later show can
// put the same object back up without another request.
void AdsScript::hide_position(Position position) {
    const BannerPosition& p = banner_position(position);
    for (int slot = 0; slot < p.slots; ++slot) hide_banner(this->*p.banners[slot]);
}

// Hides the primary slots only. `Hide_TopLeftB` goes further and also replaces the views of the
// secondary family.
void AdsScript::HideTopLeftBanner() {
    hide_position(Position::TopLeft);
}
void AdsScript::HideTopRightBanner() {
    hide_position(Position::TopRight);
}
void AdsScript::HideBottomLeftLargeBanner() {
    hide_position(Position::BottomLeftLarge);
}

// The loaded handlers each raise their own flag; the requests raise the same flags from the table.
void AdsScript::HandleSBanner() {
    SBanner = true;
}
void AdsScript::HandleTLBanner() {
    TLBanner = true;
}
void AdsScript::HandleTLBanner1() {
    TLBanner1 = true;
}
void AdsScript::HandleTLBanner2() {
    TLBanner2 = true;
}
void AdsScript::HandleTRBanner() {
    TRBanner = true;
}
void AdsScript::HandleTRBanner1() {
    TRBanner1 = true;
}
void AdsScript::HandleTRBanner2() {
    TRBanner2 = true;
}
void AdsScript::HandleTCBanner() {
    TCBanner = true;
}
void AdsScript::HandleBLBanner() {
    BLBanner = true;
}
void AdsScript::HandleBRBanner() {
    BRBanner = true;
}
void AdsScript::HandleBCBanner() {
    BCBanner = true;
}
void AdsScript::HandleTLLBanner() {
    TLLBanner = true;
}
void AdsScript::HandleTRLBanner() {
    TRLBanner = true;
}
void AdsScript::HandleBLLBanner() {
    BLLBanner = true;
}
void AdsScript::HandleBLLBanner1() {
    BLLBanner1 = true;
}
void AdsScript::HandleBLLBanner2() {
    BLLBanner2 = true;
}
void AdsScript::HandleBRLBanner() {
    BRLBanner = true;
}
void AdsScript::HandleBRLBanner1() {
    BRLBanner1 = true;
}
void AdsScript::HandleBRLBanner2() {
    BRLBanner2 = true;
}

// ---------------------------------------------------------------------------------------------------------
// Secondary-network banners

void AdsScript::request_fb_family(Family family) {
    // All three slots are rebuilt whichever placement asks, since the family has no notion of
    // position. A request for bottom left thus also replaces the views that top left would show.
    const FbFamily& f = fb_family(family);
    for (int slot = 0; slot < 3; ++slot) {
        auto& view = this->*f.views[slot];
        // The old view is disposed explicitly before its slot is overwritten, and the callbacks
        // below are set before `load` so that they are in place when the result comes.
        if (view) view->dispose();
        view = secondary().create_banner_view(this->*f.placements[slot], f.size);
        view->register_dispatcher(object());
        const std::string name = f.loaded_names[slot];
        load_requested(name);
        view->on_loaded = [this, flag = f.loaded[slot], name] {
            this->*flag = true;
            load_filled(name);
        };
        view->on_failed = [this, field = f.views[slot], name, raw = view.get()](const std::string&) {
            // Same test as for the primary banners: a failure from a view no longer in the slot is
            // ignored. `raw` is only compared, never dereferenced, so it may outlive its view.
            if ((this->*field).get() != raw) return;
            load_failed(name, [this, field] {
                // By the time the retry runs the slot may be empty or hold a disposed view;
                // neither is loaded.
                if (auto& v = this->*field; v && !v->is_disposed()) v->load();
            });
        };
        const char* line = f.lines[slot];
        if (line && f.log_before_load) log(line);
        view->load();
        if (line && !f.log_before_load) log(line);
    }
}

void AdsScript::remove_fb_family(Family family) {
    // Takes a family off the screen and leaves a fresh one loading. The last step requests in
    // either branch, so a removal always ends with three new views. Example for the left family
    // with only slot 1 loaded, and no load finishing meanwhile: slot 0 is passed over, slot 1 is
    // disposed, the family requested and `FLBanner1` cleared, then slot 2, being last, requests
    // the family again.
    const FbFamily& f = fb_family(family);
    // Each step looks at the slot afresh: a request in an earlier step has already replaced the views.
    for (int slot = 0; slot < f.removed_slots; ++slot) {
        auto& view = this->*f.views[slot];
        if (view && this->*f.loaded[slot]) {
            view->dispose();
            request_fb_family(family);
            // Only this slot's flag falls here. Flags of later slots stay up until their own step,
            // which then takes the same branch.
            this->*f.loaded[slot] = false;
        } else if (slot == f.removed_slots - 1) {
            request_fb_family(family);
        }
    }
}

void AdsScript::RemoveFbLeftBanner() {
    remove_fb_family(Family::Left);
}
void AdsScript::RemoveFbRightBanner() {
    remove_fb_family(Family::Right);
}
void AdsScript::RemoveFbLeftLargeBanner() {
    remove_fb_family(Family::LeftLarge);
}
// With `removed_slots` at 1 the loop runs once and both of its branches request, so this removal
// makes exactly one request for the family.
void AdsScript::RemoveFbRightLargeBanner() {
    remove_fb_family(Family::RightLarge);
}

// Computes the rectangle from the top left corner of the layout. For a large banner at bottom
// right in a layout of 800 by 480: x = 800 - 300 = 500, y = 480 - 250 = 230, size 300 by 250.
AdsScript::LayoutRect AdsScript::placement_rect(Position position) const {
    const BannerPosition& p = banner_position(position);
    const double w = p.large ? 300 : static_cast<double>(FbBannerWidth);
    const double h = p.large ? 250 : 50;
    double x = 0;
    switch (p.across) {
        case Across::Left:
            x = 0;
            break;
        case Across::Right:
            x = width - w;
            break;
        case Across::Centre:
            // `FbBannerCenter` is the distance from the middle back to the banner's left edge; the
            // width `w` plays no part. Both centred rows are standard size, so a large centred row
            // would need its own offset.
            x = center - static_cast<double>(FbBannerCenter);
            break;
    }
    const double y = p.down == Down::Top ? 0 : height - h;
    return {x, y, w, h};
}

// The rectangle is worked out at show time and not when the view is made, which is what lets one
// family serve several placements.
void AdsScript::show_fb_view(const SecondaryBanner& view, Position position) {
    if (!view) return;
    const LayoutRect r = placement_rect(position);
    view->show(r.x, r.y, r.width, r.height);
}

// A banner on screen for the refresh period is loaded again in place; it stays up while the new ad comes.
void AdsScript::refresh_banners() {
    // `refresh_due` is asked about every slot, with false for one that is empty or off screen. The
    // reload uses the existing object, so the handlers attached by the request still serve and no
    // new ones are subscribed.
    for (int position = 0; position <= static_cast<int>(Position::BottomRightLarge); ++position) {
        const BannerPosition& p = banner_position(static_cast<Position>(position));
        for (int slot = 0; slot < p.slots; ++slot) {
            const PrimaryBanner& banner = this->*p.banners[slot];
            if (refresh_due(p.loaded_names[slot], banner && banner->on_screen()))
                banner->load(adnet::AdRequest{});
        }
    }
    for (int family = 0; family <= static_cast<int>(Family::RightLarge); ++family) {
        const FbFamily& f = fb_family(static_cast<Family>(family));
        for (int slot = 0; slot < 3; ++slot) {
            const SecondaryBanner& view = this->*f.views[slot];
            if (refresh_due(f.loaded_names[slot], view && view->on_screen())) view->load();
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Banner placement commands

void AdsScript::show_placement(Position position) {
    const BannerPosition& p = banner_position(position);
    // Logged before any check, so the line appears even when ads are off or nothing is loaded.
    if (p.show_line) log(p.show_line);
    switch (p.rule) {
        case PlacementRule::ThreeAttempts:
            three_attempts(position);
            break;
        case PlacementRule::ByPriority:
            by_priority(position);
            break;
        case PlacementRule::SmartOnly:
            // A `Priority` other than 1 or 2 shows nothing, the same as in `by_priority`, although
            // there is no second network to choose here.
            if (AdsOn && (Priority == 1 || Priority == 2) && this->*p.loaded[0] && AdmobOn)
                show_banner(this->*p.banners[0]);
            break;
    }
}

// Top left, for example, starts six loads: three primary banners and three secondary views. The
// smart position has no family and starts one.
void AdsScript::request_placement(Position position) {
    const BannerPosition& p = banner_position(position);
    request_position(position);
    if (p.has_family) request_fb_family(p.family);
}

// The two networks are treated differently: primary banners are hidden and kept, while the
// secondary family is torn down and requested anew. As families are shared, this also replaces
// views in use by another placement of the same family.
void AdsScript::hide_placement(Position position) {
    const BannerPosition& p = banner_position(position);
    hide_position(position);
    if (p.has_family) remove_fb_family(p.family);
}

// Within each attempt the secondary network goes first; a slot is tried only while the earlier slots of
// its own network are not loaded.
void AdsScript::three_attempts(Position position) {
    // Shows at most one banner per call. The row must have three slots and a family, because the
    // loop reads `loaded[0]` to `loaded[2]` of both tables without looking at `slots`.
    if (!AdsOn) return;
    const BannerPosition& p = banner_position(position);
    const FbFamily& f = fb_family(p.family);
    bool* const attempts[3] = {&FirstAttemptIsOn, &SecondAttemptIsOn, &ThirdAttemptIsOn};
    bool earlier_secondary = false, earlier_primary = false;
    for (int slot = 0; slot < 3; ++slot) {
        const bool secondary_loaded = this->*f.loaded[slot];
        const bool primary_loaded = this->*p.loaded[slot];
        // With everything switched on, `FLBanner` false and `TLBanner` true, attempt 0 skips the
        // secondary view and shows primary slot 0, even if `FLBanner1` is true: a later attempt is
        // never reached once one has shown something.
        if (FacebookOn && *attempts[slot] && !earlier_secondary && secondary_loaded) {
            show_fb_view(this->*f.views[slot], position);
            return;
        }
        if (!earlier_primary && primary_loaded && *attempts[slot] && AdmobOn) {
            show_banner(this->*p.banners[slot]);
            return;
        }
        // These record that a slot was loaded, not that it was shown. If slot 0 of both networks
        // is loaded but `FirstAttemptIsOn` is false, both become true and the call ends with
        // nothing shown, whatever slots 1 and 2 hold.
        earlier_secondary = earlier_secondary || secondary_loaded;
        earlier_primary = earlier_primary || primary_loaded;
    }
}

void AdsScript::by_priority(Position position) {
    if (!AdsOn) return;
    const BannerPosition& p = banner_position(position);
    const FbFamily& f = fb_family(p.family);
    // Only slot 0 of the family counts here, though a request loads all three.
    const bool secondary_ok = FacebookOn && this->*f.loaded[0];
    const bool primary_ok = this->*p.loaded[0] && AdmobOn;
    auto show_secondary = [&] { show_fb_view(this->*f.views[0], position); };
    auto show_primary = [&] { show_banner(this->*p.banners[0]); };
    // 2 puts the secondary network first, 1 the primary; with another value nothing is shown.
    // Example: `Priority` 2, `FLBanner` false, `TCBanner` and `AdmobOn` true: top centre falls
    // back to the primary banner.
    if (Priority == 2) {
        if (secondary_ok)
            show_secondary();
        else if (primary_ok)
            show_primary();
    } else if (Priority == 1) {
        if (primary_ok)
            show_primary();
        else if (secondary_ok)
            show_secondary();
    }
}

// Unlike `show_placement` this never considers the secondary network, and since the corners are
// decided independently one call can put up two banners.
void AdsScript::Show_AdmobeOnlyTopBoth() {
    if (!AdsOn) return;
    // A loaded slot whose attempt is off still ends the corner: the later slots are not tried.
    auto corner = [this](Position position) {
        const BannerPosition& p = banner_position(position);
        if (this->*p.loaded[0]) {
            if (AdmobOn && FirstAttemptIsOn) show_banner(this->*p.banners[0]);
        } else if (this->*p.loaded[1]) {
            if (AdmobOn && SecondAttemptIsOn) show_banner(this->*p.banners[1]);
        } else if (this->*p.loaded[2] && AdmobOn && ThirdAttemptIsOn) {
            show_banner(this->*p.banners[2]);
        }
    };
    corner(Position::TopRight);
    corner(Position::TopLeft);
}

void AdsScript::Show_TopLeftB() {
    show_placement(Position::TopLeft);
}
void AdsScript::Show_TopRightB() {
    show_placement(Position::TopRight);
}
// The two bottom large placements go through three attempts, whereas the two top large ones follow
// `Priority` with slot 0 alone.
void AdsScript::Show_BottomLeftLargeB() {
    show_placement(Position::BottomLeftLarge);
}
void AdsScript::Show_BottomRightLargeB() {
    show_placement(Position::BottomRightLarge);
}
void AdsScript::Show_TopCenterB() {
    show_placement(Position::TopCenter);
}
void AdsScript::Show_BottomLeftB() {
    show_placement(Position::BottomLeft);
}
void AdsScript::Show_BottomRightB() {
    show_placement(Position::BottomRight);
}
void AdsScript::Show_BottomCenterB() {
    show_placement(Position::BottomCenter);
}
void AdsScript::Show_TopLeftLargeB() {
    show_placement(Position::TopLeftLarge);
}
void AdsScript::Show_TopRightLargeB() {
    show_placement(Position::TopRightLarge);
}
void AdsScript::Show_SmartB() {
    show_placement(Position::Smart);
}

void AdsScript::Request_TopLeftB() {
    request_placement(Position::TopLeft);
}
void AdsScript::Request_TopRightB() {
    request_placement(Position::TopRight);
}
// Starts four loads: the single primary banner and the whole left family.
void AdsScript::Request_TopCenterB() {
    request_placement(Position::TopCenter);
}
void AdsScript::Request_BottomLeftB() {
    request_placement(Position::BottomLeft);
}
void AdsScript::Request_BottomRightB() {
    request_placement(Position::BottomRight);
}
void AdsScript::Request_BottomCenterB() {
    request_placement(Position::BottomCenter);
}
void AdsScript::Request_SmartB() {
    request_placement(Position::Smart);
}
void AdsScript::Request_TopLeftLargeB() {
    request_placement(Position::TopLeftLarge);
}
void AdsScript::Request_TopRightLargeB() {
    request_placement(Position::TopRightLarge);
}
void AdsScript::Request_BottomLeftLargeB() {
    request_placement(Position::BottomLeftLarge);
}
void AdsScript::Request_BottomRightLargeB() {
    request_placement(Position::BottomRightLarge);
}

void AdsScript::Hide_TopLeftB() {
    hide_placement(Position::TopLeft);
}
void AdsScript::Hide_TopRightB() {
    hide_placement(Position::TopRight);
}
void AdsScript::Hide_TopCenterB() {
    hide_placement(Position::TopCenter);
}
void AdsScript::Hide_BottomLeftB() {
    hide_placement(Position::BottomLeft);
}
void AdsScript::Hide_BottomRightB() {
    hide_placement(Position::BottomRight);
}
void AdsScript::Hide_BottomCenterB() {
    hide_placement(Position::BottomCenter);
}
// Without a family this is a plain hide, with no new request.
void AdsScript::Hide_SmartB() {
    hide_placement(Position::Smart);
}
void AdsScript::Hide_TopLeftLargeB() {
    hide_placement(Position::TopLeftLarge);
}
void AdsScript::Hide_TopRightLargeB() {
    hide_placement(Position::TopRightLarge);
}
void AdsScript::Hide_BottomLeftLargeB() {
    hide_placement(Position::BottomLeftLarge);
}
void AdsScript::Hide_BottomRightLargeB() {
    hide_placement(Position::BottomRightLarge);
}
// Touches the secondary families only, so primary banners in the top corners stay up. The same
// families also serve the standard bottom placements, whose views are replaced too.
void AdsScript::Hide_FbTopBannerBoth() {
    RemoveFbRightBanner();
    RemoveFbLeftBanner();
}
// Shows nothing itself: it clears both top corners, and through the removals it also starts new
// loads for the left and right families.
void AdsScript::Gameplaybanner() {
    Hide_TopLeftB();
    Hide_TopRightB();
}

}  // namespace limo::ads
