#include "platform/adnet/ad_load_queue.h"

#include <algorithm>

namespace limo::adnet {

namespace {
// Frames step in sixtieths of a second; a due time within this of the clock counts as reached.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

AdLoadQueue::AdLoadQueue(AdInventory inventory)
    : inventory_(std::move(inventory)), rng_state_(inventory_.seed) {}

void AdLoadQueue::set_inventory(AdInventory inventory) {
    inventory_ = std::move(inventory);
    rng_state_ = inventory_.seed;
}

void AdLoadQueue::set_fill_rate(double rate) {
    inventory_.default_fill_rate = rate;
    for (auto& [unit, unit_rate] : inventory_.fill_rates) unit_rate = rate;
}

// splitmix64: small, fast and the same on every platform and standard library, unlike the distributions.
double AdLoadQueue::next_draw() {
    std::uint64_t z = (rng_state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

void AdLoadQueue::schedule(const std::string& unit_id, bool always_fills, double now,
                           std::function<void(const LoadOutcome&)> deliver) {
    if (holding_) {
        held_.push_back({unit_id, always_fills, std::move(deliver)});
        return;
    }
    ++requests_[static_cast<int>(consent_)];
    // Every request draws, whatever decides it, so one request's id never shifts another's luck.
    const double draw = next_draw();
    LoadOutcome outcome;
    if (unit_id.empty()) {
        outcome.error = kInvalidUnitIdError;
    } else if (always_fills || draw < inventory_.fill_rate(unit_id)) {
        outcome.filled = true;
    } else {
        outcome.error = inventory_.no_fill_error;
    }
    pending_.push_back({now + std::max(0.0, inventory_.load_delay), std::move(outcome), std::move(deliver)});
}

void AdLoadQueue::run_due(double now) {
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (auto& p : pending_) (p.due <= now + kTimeEpsilon ? due : later).push_back(std::move(p));
    pending_ = std::move(later);
    // Loads requested with a shorter delay after a change of delay may overtake earlier ones, as on a real
    // network; the same due time keeps the order of the requests.
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (auto& p : due) p.deliver(p.outcome);
}

void AdLoadQueue::hold(bool on, double now) {
    holding_ = on;
    if (on) return;
    // In the order they were asked for, as if asked for now.
    auto held = std::move(held_);
    held_.clear();
    for (auto& h : held) schedule(h.unit_id, h.always_fills, now, std::move(h.deliver));
}

}  // namespace limo::adnet
