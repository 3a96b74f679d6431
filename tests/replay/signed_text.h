#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/replay/recording.h"

namespace limo::replay::testing {

// Re-signs a changed document, as a file made by a program other than this build would be.
inline std::string signed_text(nlohmann::json doc) {
    doc.erase("checksum");
    doc["checksum"] = checksum_of(doc);
    return doc.dump();
}

}  // namespace limo::replay::testing
