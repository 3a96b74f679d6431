/*
 * Looks up a unit id's own figure, else the default; an entry of 0 still counts and overrides the
 * default.
 */
#include "platform/adnet/ad_inventory.h"

namespace limo::adnet {

double AdInventory::fill_rate(const std::string& unit_id) const {
    auto it = fill_rates.find(unit_id);
    return it == fill_rates.end() ? default_fill_rate : it->second;
}

double AdInventory::value(const std::string& unit_id) const {
    auto it = values.find(unit_id);
    return it == values.end() ? default_value : it->second;
}

}  // namespace limo::adnet
