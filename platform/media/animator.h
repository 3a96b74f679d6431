#pragma once

#include <map>
#include <string>

#include "platform/engine/component.h"

namespace limo::media {

// An animation controller reduced to what play needs: named boolean flags (and a state name that a
// renderer may read). Unknown flags read false.
class Animator : public engine::Component {
  public:
    void set_bool(const std::string& name, bool value) { flags_[name] = value; }
    bool get_bool(const std::string& name) const {
        auto it = flags_.find(name);
        return it != flags_.end() && it->second;
    }
    const std::map<std::string, bool>& flags() const { return flags_; }
    float speed = 1;

  private:
    std::map<std::string, bool> flags_;
};

}  // namespace limo::media
