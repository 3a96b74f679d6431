/*
 * Maps the consent, network and position enums to fixed lower-case words, with a fallback after
 * each switch for a number outside the enum.
 */
#include "platform/adnet/ad_types.h"

namespace limo::adnet {

const char* consent_name(AdConsent consent) {
    switch (consent) {
        case AdConsent::Unknown:
            return "unknown";
        case AdConsent::Personalised:
            return "personalised";
        case AdConsent::NonPersonalised:
            return "non-personalised";
    }
    // An out-of-range consent reads the same as Unknown, where the other two functions give "?".
    return "unknown";
}

// ImpressionLog stores these words and the report groups by them, so renaming one separates new
// rows from old.
const char* network_name(AdNetworkKind kind) {
    switch (kind) {
        case AdNetworkKind::Primary:
            return "primary";
        case AdNetworkKind::Secondary:
            return "secondary";
        case AdNetworkKind::Video:
            return "video";
    }
    return "?";
}

const char* position_name(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::TopLeft:
            return "top-left";
        case AdPosition::TopRight:
            return "top-right";
        case AdPosition::BottomLeft:
            return "bottom-left";
        case AdPosition::BottomRight:
            return "bottom-right";
    }
    return "?";
}

}  // namespace limo::adnet
