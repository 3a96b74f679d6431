#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/adnet/remote_config.h"

namespace limo::ads {

// One way a remote configuration differs from what the game expects, with what the game will do about it.
struct ConfigProblem {
    enum class Kind { Unknown, WrongType, Missing, OutOfRange };
    Kind kind;
    std::string key;
    std::string text;  // one line for the publisher
};

// Compares the values a fetch offers with the keys the ad record reads, through the same typed reads the
// record uses (so "wrong type" means exactly "the game falls back").
std::vector<ConfigProblem> check_config_values(const adnet::RemoteConfig& config);

// `limo --check-config SOURCE`: fetches an address (http, https, file) or reads a file path exactly as the
// game does, prints one line per problem and a summary to `out`, and returns 0 only when the configuration is
// as the game expects (1 when it is not or could not be fetched).
int run_config_check(const std::string& source, std::ostream& out);

// The JSON Schema of the remote configuration, made from the key table.
std::string remote_config_schema();

}  // namespace limo::ads
