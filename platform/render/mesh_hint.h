#pragma once

#include "platform/scenery/mesh_hint.h"

namespace limo::render {

using scenery::MeshHint;
using scenery::Shape;

}  // namespace limo::render
