#pragma once

// Inside the remote configuration client: what its two transports (remote_config_curl.cpp on the desktop,
// remote_config_web.cpp in the browser) share with the rest of it (remote_config.cpp).

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/adnet/remote_config.h"

namespace limo::adnet {

struct RemoteConfig::Outcome {
    ConfigOrigin origin = ConfigOrigin::Default;
    nlohmann::json values = nlohmann::json::object();
    bool cancelled = false;
};

struct RemoteConfig::Request {
    std::optional<nlohmann::json> cached;
    bool cache_read = false;
    std::string etag;  // sent as If-None-Match; empty for none
};

struct RemoteConfig::Download {
    std::string body;
    std::string etag;
    bool not_modified = false;  // 304: the cached response is still the current one
    std::string failure;        // empty on success
    bool cancelled = false;
    bool internal_error = false;  // the fetch itself went wrong (failure says how): default values
};

namespace remote_config_detail {

// "3 s", "0.5 s"
std::string seconds_text(std::chrono::milliseconds duration);
// Whether `text` starts with the lower-case `prefix`, in any case: schemes and header names are
// case-insensitive ("HTTPS://", "Etag:").
bool starts_with_any_case(std::string_view text, std::string_view prefix);
// The value of a response header line ("ETag: \"v1\"\r\n" gives "\"v1\""), when it is the ETag.
std::optional<std::string> etag_header_value(std::string_view line);
// An http(s) address with the encoded query added (a fragment dropped); a file:// address as it is.
std::string address_with_query(const std::string& url, const std::string& query);
// Reads the file a file:// address names ("file:///x" or "file://localhost/x", percent-decoded) into `body`:
// only a regular file of at most `cap` bytes, so a pipe stalls nothing. Returns why it could not, or nothing.
std::string read_file_address(const std::string& url, std::size_t cap, compat::stop_token stop,
                              std::string& body);

// The attributes as query parameters: user.NAME=VALUE and app.NAME=VALUE, percent-encoded.
std::string attribute_query(const RemoteConfig::Attributes& user, const RemoteConfig::Attributes& app);

}  // namespace remote_config_detail

}  // namespace limo::adnet
