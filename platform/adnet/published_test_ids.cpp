/*
 * Matches a unit id against each network's test ids by exact, case-sensitive text;
 * PrimaryAdNetwork::schedule_load passes the primary answer to its load queue with every request.
 */
#include "platform/adnet/published_test_ids.h"

namespace limo::adnet {

bool is_primary_test_id(std::string_view unit_id) {
    return unit_id == primary_test_ids::kApp || unit_id == primary_test_ids::kBanner ||
           unit_id == primary_test_ids::kInterstitial || unit_id == primary_test_ids::kNative;
}

bool is_secondary_test_id(std::string_view unit_id) {
    return unit_id == secondary_test_ids::kBanner || unit_id == secondary_test_ids::kRectangle ||
           unit_id == secondary_test_ids::kInterstitial || unit_id == secondary_test_ids::kRewardedVideo;
}

}  // namespace limo::adnet
