#pragma once

#include "platform/engine/component.h"

namespace limo::packages {

// Marks the canvas that holds the on-screen controls of the walking character; the enter-exit manager
// hides it while the character drives and shows it again on foot.
class OnFootControlCanvas : public engine::Component {};

}  // namespace limo::packages
