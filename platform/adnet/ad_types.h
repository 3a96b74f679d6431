#pragma once

#include <string>

namespace limo::adnet {

// The three simulated networks, as the runner and the on-screen record name them.
enum class AdNetworkKind { Primary, Secondary, Video };
const char* network_name(AdNetworkKind kind);  // "primary", "secondary", "video"

// Banner sizes of the primary network: 320 x 50, 300 x 250, and full screen width by 50.
enum class AdSize { Banner, MediumRectangle, SmartBanner };

// Where a primary banner sits; the numbers are the network's own position codes.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5 };
const char* position_name(AdPosition position);  // "top", "bottom", "top-left", ...

// The player's choice about personalised ads, handed to a network with each request.
enum class AdConsent { Unknown, Personalised, NonPersonalised };
const char* consent_name(AdConsent consent);  // "unknown", "personalised", "non-personalised"

// A load request of the primary network. It carries nothing: no targeting, keywords or extras.
struct AdRequest {};

// Arguments of a primary network event that carries nothing.
struct AdEventArgs {};

// Arguments of a failed load: the network's error text (the no-fill text of its inventory, or why the id
// was refused).
struct AdFailedToLoadArgs {
    std::string message;
};

// What the primary network reports when its initialisation completes.
struct InitializationStatus {
    bool ready = true;
};

// Banner sizes of the secondary network: its banner 50 high (full layout width by default) and its
// rectangle 250 high (300 wide).
enum class SecondaryBannerSize { Banner50, Rectangle250 };

// Result of a video of the video network; the numbers are the network's own codes.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

}  // namespace limo::adnet
