/*
 * Checks a remote configuration against the game's key table and turns the same table into a JSON
 * Schema, so both follow the table when a key changes. The check fetches the source, goes on only
 * if the answer is a remote one, compares the values with the table and prints a line for each
 * problem. Problems are found through the configuration's own typed reads, not by a second set of
 * type rules. The small helpers above them word the messages, and the type names and defaults
 * serve the report and the schema alike.
 */
#include "ads/config_check.h"

#include <fmt/format.h>

#include <ostream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ads/ad_config.h"
#include "platform/engine/files.h"
#include "platform/engine/log.h"

namespace limo::ads {

namespace {

// Gives a pointer into the key table itself, not a copy, or null when the table has no such key.
const ConfigKey* find_key(std::string_view key) {
    for (const auto& k : AdConfig::keys)
        if (k.key == key) return &k;
    return nullptr;
}

// The names are JSON Schema type names, because the schema writes them as its "type" values;
// rewording one for the report would change the schema too.
std::string_view json_type_name(ConfigType type) {
    switch (type) {
        case ConfigType::Flag:
            return "boolean";
        case ConfigType::Integer:
            return "integer";
        case ConfigType::Text:
            return "string";
    }
    return "string";
}

// The key's default as JSON.
nlohmann::ordered_json fallback_of(const ConfigKey& k) {
    switch (k.type) {
        case ConfigType::Flag:
            return k.flag_fallback;
        case ConfigType::Integer:
            return k.integer_fallback;
        case ConfigType::Text:
            return std::string(k.text_fallback);
    }
    return nullptr;
}

// True when the record's typed read of `key` gives its fallback whatever the fallback is, i.e. the value on
// offer is not one the game takes.
bool read_falls_back(const adnet::RemoteConfig& config, const ConfigKey& k) {
    // Two reads with different fallbacks tell a refused value from one that happens to equal a
    // fallback. A stored false reads false both times, so the second test fails and the value
    // counts as taken; a refused value reads false, then true. An absent key looks the same as a
    // refused one, so the caller must rule that out first.
    switch (k.type) {
        case ConfigType::Flag:
            return config.get_bool(k.key, false) == false && config.get_bool(k.key, true) == true;
        case ConfigType::Integer:
            return config.get_int(k.key, 0) == 0 && config.get_int(k.key, 1) == 1;
        case ConfigType::Text:
            return config.get_string(k.key, "a") == "a" && config.get_string(k.key, "b") == "b";
    }
    return false;
}

// What the game does with the fallback in place of the key's value.
std::string consequence(const ConfigKey& k) {
    // Ids come first because their effect is delayed: the empty id is stored now and used from the
    // next start. A flag whose fallback is true passes the second test too and gets the general
    // wording, with its fallback printed as JSON.
    if (k.is_id())
        return fmt::format("the game stores an empty \"{}\", so that ad never loads from the next start",
                           k.stored_key);
    if (k.type == ConfigType::Flag && !k.flag_fallback)
        return fmt::format("the game reads false, so this is off: {}", k.meaning);
    return fmt::format("the game reads {}: {}", fallback_of(k).dump(), k.meaning);
}

// Prints one line of the report; what it quotes from the configuration (a key, an address, an error) shows
// its control characters as \xNN, so a value cannot reach the terminal as a command.
void say(std::ostream& out, std::string_view line) {
    out << engine::escape_control(line) << "\n";
}

// "0 or 30 to 120", "at least 0".
std::string range_text(const ConfigKey& k) {
    std::string text = k.zero_is_off ? "0 or " : "";
    // A maximum of INT32_MAX stands for no upper limit, so only the lower bound is printed.
    if (k.most == INT32_MAX) return text + fmt::format("at least {}", k.least);
    return text + fmt::format("{} to {}", k.least, k.most);
}

std::string shown(const nlohmann::json& value) {
    std::string text = value.dump();
    // Keeps a long value from flooding its report line: 37 bytes and three dots make 40, so a text
    // of exactly 40 bytes is still shown whole.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

}  // namespace

// Unknown keys are listed first, in the order the configuration gives them, then the other
// problems in table order. A known key yields at most one problem, since the tests exclude each
// other.
std::vector<ConfigProblem> check_config_values(const adnet::RemoteConfig& config) {
    std::vector<ConfigProblem> problems;
    const nlohmann::json& values = config.values();
    for (const auto& [key, value] : values.items()) {
        if (find_key(key)) continue;
        problems.push_back({ConfigProblem::Kind::Unknown, key,
                            fmt::format("unknown key \"{}\": the game does not read it", key)});
    }
    for (const auto& k : AdConfig::keys) {
        const std::string key(k.key);
        auto it = values.find(key);
        if (it == values.end()) {
            // An optional key may be absent without a report, but once present it is checked for
            // type and range like the others.
            if (k.optional) continue;
            problems.push_back(
                {ConfigProblem::Kind::Missing, key,
                 fmt::format("missing key \"{}\" ({}): {}", key, json_type_name(k.type), consequence(k))});
        } else if (read_falls_back(config, k)) {
            // The JSON library's type name is "number" for whole and fractional values alike, so
            // the value printed beside it is what explains a refused number.
            problems.push_back(
                {ConfigProblem::Kind::WrongType, key,
                 fmt::format("wrong type for \"{}\": expected {}, got {} {}: {}", key, json_type_name(k.type),
                             it->type_name(), shown(*it), consequence(k))});
        } else if (k.type == ConfigType::Integer) {
            // The fallback 0 cannot be mistaken for a value here: the branches above have already
            // dealt with absent and refused keys.
            const std::int64_t value = config.get_int(k.key, 0);
            // The range rule stays in as_read; a value it changes is out of range, and the message
            // shows both the offered number and the one the game would use.
            if (k.as_read(value) != value)
                problems.push_back(
                    {ConfigProblem::Kind::OutOfRange, key,
                     fmt::format("out of range for \"{}\": expected {}, got {}: the game reads {}: {}", key,
                                 range_text(k), shown(*it), k.as_read(value), k.meaning)});
        }
    }
    return problems;
}

int run_config_check(const std::string& source, std::ostream& out) {
    adnet::RemoteConfigOptions options;  // the game's own timeouts and size cap, no cache
    options.url = adnet::config_address(source);
    engine::Log log;
    // Capture begins before the configuration receives the log, so that the reasons for a failed
    // fetch can be printed below.
    log.start_capture();
    // Work handed to this dispatcher runs at once on the calling thread, with no frame tick to
    // wait for.
    adnet::RemoteConfig config(
        options, [](std::function<void()> fn) { fn(); }, log);
    const adnet::ConfigResponse response = config.fetch_now({}, {});
    // Cached or default values say nothing about the source, so any origin but Remote ends the
    // check with 1 before a value is compared.
    if (response.origin != adnet::ConfigOrigin::Remote) {
        say(out, "cannot use " + options.url + ":");
        for (const auto& line : log.captured()) say(out, "  " + line);
        say(out, "the game would keep its cached values from an earlier run, or its defaults (ads off)");
        return 1;
    }
    const auto problems = check_config_values(config);
    for (const auto& p : problems) say(out, p.text);
    if (problems.empty()) {
        std::size_t required = 0;
        // Adds 1 for each key that is not optional, so the success line does not count optional
        // keys even when they are present.
        for (const auto& k : AdConfig::keys) required += !k.optional;
        say(out, fmt::format("{}: all {} keys as the game expects", options.url, required));
        return 0;
    }
    say(out, fmt::format("{}: {} problem{}", options.url, problems.size(), problems.size() == 1 ? "" : "s"));
    return 1;
}

std::string remote_config_schema() {
    // The ordered JSON type keeps insertion order, so properties appear in table order and the
    // same table gives the same text.
    nlohmann::ordered_json properties = nlohmann::ordered_json::object();
    nlohmann::ordered_json required = nlohmann::ordered_json::array();
    for (const auto& k : AdConfig::keys) {
        nlohmann::ordered_json p;
        p["type"] = json_type_name(k.type);
        p["default"] = fallback_of(k);
        std::string description(k.meaning);
        if (k.is_id())
            description =
                fmt::format("{}; stored as \"{}\" and used from the next start", k.meaning, k.stored_key);
        p["description"] = description;
        if (k.type == ConfigType::Integer) {
            // The game reads 2.0 as 2, as a JSON Schema's integer is any number without a fraction.
            nlohmann::ordered_json range = {{"minimum", k.least}, {"maximum", k.most}};
            // Where zero means off, it is accepted beside the range: with bounds 30 and 120, both
            // 0 and 45 pass but 15 does not. Otherwise the two bounds are merged straight into the
            // property.
            if (k.zero_is_off)
                p["anyOf"] = nlohmann::ordered_json::array({{{"const", 0}}, range});
            else
                p.update(range);
        }
        properties[std::string(k.key)] = p;
        // Optional keys are described but not required, matching the check, which passes over them
        // when absent.
        if (!k.optional) required.push_back(k.key);
    }
    nlohmann::ordered_json schema;
    schema["$schema"] = "https://json-schema.org/draft/2020-12/schema";
    schema["title"] = "limo remote configuration";
    schema["description"] =
        "The key -> value object the game fetches at start-up. A key that is absent or of another type reads "
        "as its default; an id key that is absent stores the empty id. Made from the game's key table by "
        "`limo --config-schema`.";
    schema["type"] = "object";
    schema["properties"] = properties;
    schema["required"] = required;
    // Refuses keys outside the table, as the check reports them as unknown.
    schema["additionalProperties"] = false;
    return schema.dump(2) + "\n";
}

}  // namespace limo::ads
