#pragma once

#include "platform/scenery/camera_target.h"

namespace limo::render {

using scenery::CameraTarget;

}  // namespace limo::render
