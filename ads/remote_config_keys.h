#pragma once

#include <span>
#include <string_view>

namespace limo::ads {

// The JSON type a remote configuration key must have for the game to take its value.
enum class ConfigKeyType { Bool, Int, String };

// One key of the remote configuration: its type, what the game reads when the key is absent or of another
// type, what it steers, and the stored id (if any) that a remote answer writes the key's value into.
struct RemoteConfigKey {
    std::string_view key;
    ConfigKeyType type;
    std::string_view fallback;  // as JSON text: false, 0, ""
    std::string_view meaning;
    std::string_view stored_id;  // empty for the switches
};

// Every key the ad record reads from a remote answer, in the order it reads them.
std::span<const RemoteConfigKey> remote_config_keys();

// The JSON name of a key type ("boolean", "integer", "string").
std::string_view json_type_name(ConfigKeyType type);

}  // namespace limo::ads
