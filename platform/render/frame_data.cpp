#include "platform/render/frame_data.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <unordered_map>

#include "platform/engine/compat.h"

namespace limo::render {

using engine::Vec3;

namespace {

constexpr float kNear = 0.3f, kFar = 1500.0f;
constexpr float kFarDetail = 45;  // metres beyond which a model's far version (fewer faces) stands in
// A whole model is culled as a ball this many times its largest scale across: the game's models (a car, a
// walker, a lamp) fit inside it.
constexpr float kModelRadius = 3;
// Flat things that cast no shadow (roads, kerbs, markings) go after everything that stands on them, top
// layer first: their order key, and how much each metre of height brings it forward.
constexpr float kGroundOrder = 1e6f, kGroundOrderPerMetre = 100;
// Texels more than what moves covers, round it in the sun's map, for the slope offset.
constexpr float kMovingMargin = 2;

glm::vec3 to_glm(Vec3 v) {
    return {v.x, v.y, v.z};
}

glm::quat to_glm(engine::Quat q) {
    return {q.w, q.x, q.y, q.z};
}

// The world is left-handed (X right, Y up, Z forward), GL's clip space right-handed: looking along +Z, +X
// must be on the right of the picture. The mirror this takes flips the winding of triangles on screen.
glm::mat4 view_matrix(const CameraPose& camera) {
    glm::vec3 eye = to_glm(camera.eye), target = to_glm(camera.look_at);
    glm::vec3 f = target - eye;
    if (glm::length(f) < 1e-4f) target = eye + glm::vec3(0, 0, 1), f = {0, 0, 1};
    glm::vec3 up{0, 1, 0};
    if (std::abs(glm::dot(glm::normalize(f), up)) > 0.999f) up = {0, 0, 1};
    return glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1)) * glm::lookAt(eye, target, up);
}

glm::mat4 projection(const SceneLook& look, int width, int height) {
    return glm::perspective(glm::radians(look.field_of_view), static_cast<float>(width) / std::max(height, 1),
                            kNear, kFar);
}

// The six planes of a view volume (inward normals), from its matrix.
struct Frustum {
    std::array<glm::vec4, 6> planes;
    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (auto& p : planes) p /= glm::length(glm::vec3(p));
    }
    bool sees(const glm::vec3& centre, float radius) const {
        for (const auto& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

// Translation, then rotation, then scale.
glm::mat4 transform(Vec3 p, engine::Quat q, Vec3 s) {
    return glm::scale(glm::translate(glm::mat4(1), to_glm(p)) * glm::mat4_cast(to_glm(q)), to_glm(s));
}

// How far a door wide open has swung out (radians).
constexpr float kDoorSwing = 1.15f;

// Where a model's nodes stand this frame: their rest place, with the wheels rolled and steered and the
// limbs swung by the pose.
glm::mat4 posed(const Model::Node& node, const ModelPose& pose) {
    switch (node.role) {
        case NodeRole::Still:
            return node.local;
        case NodeRole::WheelFront:
            return node.local * glm::rotate(glm::mat4(1), glm::radians(pose.steer), glm::vec3(0, 1, 0)) *
                   glm::rotate(glm::mat4(1), pose.wheel_turn, glm::vec3(1, 0, 0));
        case NodeRole::WheelRear:
            return node.local * glm::rotate(glm::mat4(1), pose.wheel_turn, glm::vec3(1, 0, 0));
        case NodeRole::ArmLeft:
        case NodeRole::ArmRight:
        case NodeRole::LegLeft:
        case NodeRole::LegRight: {
            const bool arm = node.role == NodeRole::ArmLeft || node.role == NodeRole::ArmRight;
            const bool left = node.role == NodeRole::ArmLeft || node.role == NodeRole::LegLeft;
            // Opposite arm and leg swing together; a standing figure's arms hang with a slight sway.
            float swing = std::sin(pose.walk_phase) * pose.walk_amount * (arm ? 0.6f : 0.5f);
            if (left != arm) swing = -swing;
            return node.local * glm::rotate(glm::mat4(1), swing, glm::vec3(1, 0, 0));
        }
        // A door hangs at its front edge and swings its back edge out, away from the car's side.
        case NodeRole::DoorLeft:
            return node.local * glm::rotate(glm::mat4(1), pose.door_left * kDoorSwing, glm::vec3(0, 1, 0));
        case NodeRole::DoorRight:
            return node.local * glm::rotate(glm::mat4(1), -pose.door_right * kDoorSwing, glm::vec3(0, 1, 0));
    }
    return node.local;
}

// Which shadow pass an instance takes part in.
enum class ShadowKind : std::uint8_t { None, Moving, Still };

// An instance as collected: what goes up to the GPU, and which passes draw it.
struct Placed {
    Instance gpu;
    ShadowKind shadow = ShadowKind::None;
    bool seen = false;  // the view sees it
};

// Collects the frame's items into batches, culled against the view and the sun's squares.
class Collector {
  public:
    Collector(const ViewFrame& view, const SunFrame& sun, int map_size, FrameAssets& assets)
        : view_(view.view_proj),
          sun_(sun.light_proj),
          moving_sun_(sun.moving_proj),
          eye_(view.eye),
          light_proj_(sun.light_proj),
          per_metre_(sun.per_metre),
          map_size_(map_size),
          assets_(assets) {}

    void add(const DrawItem& item);
    // Lays the batches' instances out in one buffer: still casters, moving ones, then what the view sees.
    void finish(FrameData& frame);
    glm::vec4 moving_bounds() const { return moving_bounds_; }

  private:
    struct Collected {
        Batch batch;
        std::vector<Placed> instances;
    };
    Collected& batch_for(const BatchSource& source);
    void add_shape(const DrawItem& item, float distance, bool seen, bool shadow_seen);
    void add_model(const DrawItem& item, const Model& model, float distance, bool seen, bool shadow_seen);
    // Whether the eye stands in (or within the near plane of) a part placed by `world`.
    bool holds_eye(const glm::mat4& world, const Model::Primitive& prim) const;
    void place(Collected& b, const Instance& in, bool seen, bool shadow_seen) {
        b.instances.push_back({in, shadow_seen ? shadow_kind_ : ShadowKind::None, seen});
    }

    Frustum view_, sun_, moving_sun_;
    glm::vec3 eye_;
    glm::mat4 light_proj_;
    float per_metre_;
    int map_size_;
    FrameAssets& assets_;
    std::unordered_map<std::uint64_t, std::size_t> index_;
    std::vector<Collected> batches_;
    glm::vec4 moving_bounds_{1e9f, 1e9f, -1e9f, -1e9f};  // what moves in the sun's map: texels x0, y0, x1, y1
    ShadowKind shadow_kind_ = ShadowKind::Moving;        // the shadow pass of the item in hand
};

Collector::Collected& Collector::batch_for(const BatchSource& source) {
    auto [it, fresh] = index_.try_emplace(batch_key(source), batches_.size());
    if (fresh) {
        Collected& b = batches_.emplace_back();
        b.batch.source = source;
    }
    return batches_[it->second];
}

void Collector::add(const DrawItem& item) {
    const glm::vec3 centre = to_glm(item.position);
    float radius = 0.5f * glm::length(to_glm(item.size));
    const Model* model = item.model.empty() ? nullptr : assets_.model(item.model);
    if (model && item.node.empty())
        radius = std::max(
            radius, kModelRadius * std::max({item.model_scale.x, item.model_scale.y, item.model_scale.z}));
    const bool seen = item.visible && view_.sees(centre, radius);
    // What moves casts a shadow only inside the square round the followed car.
    bool shadow_seen = item.casts_shadow && (item.still ? sun_ : moving_sun_).sees(centre, radius);
    if (!seen && !shadow_seen) return;
    if (shadow_seen && !item.still) {
        const glm::vec4 p = light_proj_ * glm::vec4(centre, 1);
        const glm::vec2 at = (glm::vec2(p) * 0.5f + 0.5f) * static_cast<float>(map_size_);
        const float r = radius * per_metre_;
        moving_bounds_ = {std::min(moving_bounds_.x, at.x - r), std::min(moving_bounds_.y, at.y - r),
                          std::max(moving_bounds_.z, at.x + r), std::max(moving_bounds_.w, at.y + r)};
    }
    const float distance = glm::length(centre - eye_) - radius;
    shadow_kind_ = item.still ? ShadowKind::Still : ShadowKind::Moving;
    if (model && item.node.empty() && distance > kFarDetail) {
        if (const Model* far = assets_.far_version(item.model)) {
            // Still scenery casts its shadow from the full model wherever the eye is: the still map then
            // changes only when its square moves, not each time a lamp or a tree passes the eye's reach.
            if (shadow_seen && item.still) {
                add_model(item, *model, distance, false, true);
                shadow_seen = false;
            }
            if (!seen && !shadow_seen) return;
            model = far;
        }
    }
    if (model) {
        add_model(item, *model, distance, seen, shadow_seen);
    } else if (!item.model.empty() && !item.fallback.empty()) {
        for (DrawItem f : item.fallback) {
            f.visible = f.visible && item.visible;
            f.still = f.still || item.still;
            f.casts_shadow = f.casts_shadow && item.casts_shadow;
            add(f);
        }
    } else {
        add_shape(item, distance, seen, shadow_seen);
    }
}

void Collector::add_shape(const DrawItem& item, float distance, bool seen, bool shadow_seen) {
    const bool blend = item.translucent || item.color.a < 1;
    const glm::vec4 colour(linear(item.color), item.color.a);
    const glm::vec4 no_glow(1, 0, 0, 0);
    if (item.shape == Shape::Capsule) {
        // A tube and two balls.
        const float d = item.size.x, body = std::max(item.size.y - d, 0.0f);
        const Vec3 up = item.rotation.rotate({0, body / 2, 0});
        DrawItem part = item;
        part.fallback.clear();
        part.shape = Shape::Sphere;
        part.size = {d, d, d};
        for (Vec3 at : {item.position + up, item.position - up}) {
            part.position = at;
            add_shape(part, distance, seen, shadow_seen);
        }
        Collected& tube = batch_for({nullptr, ShapeMesh::Tube, 0, blend, item.casts_shadow});
        tube.batch.nearest = std::min(tube.batch.nearest, distance);
        place(tube, {transform(item.position, item.rotation, {d, body, d}), colour, glm::vec4(0), no_glow},
              seen, shadow_seen);
        return;
    }
    const ShapeMesh mesh = item.shape == Shape::Sphere     ? ShapeMesh::Sphere
                           : item.shape == Shape::Cylinder ? ShapeMesh::Cylinder
                                                           : ShapeMesh::Cube;
    const std::uint32_t texture = item.texture.empty() ? 0 : assets_.texture(item.texture);
    Collected& b = batch_for({nullptr, mesh, texture, blend, item.casts_shadow});
    const float top = item.position.y + item.size.y / 2;
    b.batch.nearest = item.casts_shadow
                          ? std::min(b.batch.nearest, distance)
                          : std::min(b.batch.nearest, kGroundOrder - top * kGroundOrderPerMetre);
    glm::vec4 uv(0);
    if (texture) {
        uv = {item.texture_origin.x, item.texture_origin.z, std::max(item.texture_size, 0.01f),
              item.texture_turned ? 1.0f : 0.0f};
    }
    place(b, {transform(item.position, item.rotation, item.size), colour, uv, no_glow}, seen, shadow_seen);
}

bool Collector::holds_eye(const glm::mat4& world, const Model::Primitive& prim) const {
    if (prim.low.x > prim.high.x) return false;  // no vertices read
    const glm::vec3 at = glm::vec3(glm::inverse(world) * glm::vec4(eye_, 1));
    // Grown by the near plane's distance, in the part's own units: closer than that its faces are cut
    // open by the near plane all the same.
    const glm::vec3 scale(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                          glm::length(glm::vec3(world[2])));
    const glm::vec3 grow = kNear / glm::max(scale, glm::vec3(1e-6f));
    return glm::all(glm::greaterThan(at, prim.low - grow)) && glm::all(glm::lessThan(at, prim.high + grow));
}

void Collector::add_model(const DrawItem& item, const Model& model, float distance, bool seen,
                          bool shadow_seen) {
    const glm::mat4 base = transform(item.model_position, item.model_rotation, item.model_scale);
    const int only = item.node.empty() ? -1 : model.find(item.node);
    thread_local std::vector<glm::mat4> world;
    thread_local std::vector<char> wanted;
    world.assign(model.nodes.size(), glm::mat4(1));
    wanted.assign(model.nodes.size(), only < 0);
    const glm::vec3 tint = linear(item.color);
    // The eye within the reach of still scenery (the camera backed into a tree's crown): a part it stands
    // in is left out of the view, which would see that part's faces from inside across the picture. Its
    // shadow stays.
    const bool eye_near = seen && item.still && distance < kNear;
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const auto& node = model.nodes[i];
        const glm::mat4 local = posed(node, item.pose);
        world[i] = node.parent >= 0 ? world[static_cast<std::size_t>(node.parent)] * local : base * local;
        if (only >= 0)
            wanted[i] = static_cast<int>(i) == only ||
                        (node.parent >= 0 && wanted[static_cast<std::size_t>(node.parent)]);
        if (!wanted[i]) continue;
        for (int p : node.primitives) {
            const auto& prim = model.primitives[static_cast<std::size_t>(p)];
            const auto& mat = model.materials[static_cast<std::size_t>(prim.material)];
            Collected& b = batch_for({&prim, ShapeMesh::Cube, 0, mat.blend, !mat.blend && item.casts_shadow});
            b.batch.material = &mat;
            b.batch.texture = mat.texture;
            b.batch.nearest = std::min(b.batch.nearest, distance);
            const bool glows = mat.role != MaterialRole::HeadLight;
            place(b,
                  {world[i], glm::vec4(mat.role == MaterialRole::Cloth ? tint : glm::vec3(1), 1),
                   glm::vec4(0), glm::vec4(glows ? item.pose.glow : 1.0f, 0, 0, 0)},
                  seen && !(eye_near && holds_eye(world[i], prim)), shadow_seen);
        }
    }
}

void Collector::finish(FrameData& frame) {
    // Every instance of the frame goes up in one buffer before the first draw: changing a buffer that
    // queued draws still read makes the software renderer finish them first.
    auto& out = frame.instances;
    frame.batches.reserve(batches_.size());
    for (Collected& c : batches_) {
        Batch& b = frame.batches.emplace_back(c.batch);
        if (!b.source.primitive) b.texture = b.source.texture;
        const bool casts = b.source.casts_shadow;
        b.still.first = out.size();
        for (const Placed& p : c.instances)
            if (p.shadow == ShadowKind::Still && casts) {
                out.push_back(p.gpu);
                for (int k = 0; k < 3; ++k)
                    frame.still_key.push_back(compat::bit_cast<std::uint32_t>(p.gpu.model[3][k]));
            }
        b.still.count = out.size() - b.still.first;
        if (b.still.count > 0) {
            frame.still_key.push_back(batch_key(b.source));
            frame.still_key.push_back(b.still.count);
        }
        b.moving.first = out.size();
        if (casts)
            for (const Placed& p : c.instances)
                if (p.shadow == ShadowKind::Moving) out.push_back(p.gpu);
        b.moving.count = out.size() - b.moving.first;
        b.view.first = out.size();
        for (const Placed& p : c.instances)
            if (p.seen) {
                Instance& seen = out.emplace_back(p.gpu);
                const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(p.gpu.model)));
                for (int k = 0; k < 3; ++k) seen.normal[k] = glm::vec4(n[k], 0);
            }
        b.view.count = out.size() - b.view.first;
    }
}

// Where what moves is drawn in the sun's map this frame: round the things themselves, inside the square
// round what the camera follows (the still square spans 2 reach round its snapped centre).
TexelRect moving_region(const SunFrame& sun, glm::vec4 bounds, int map_size) {
    const glm::vec2 offset = glm::vec2(sun.followed) - glm::vec2(sun.centre) + sun.reach;
    const glm::vec2 square_lo = (offset - kMovingShadowReach) * sun.per_metre;
    const glm::vec2 square_hi = (offset + kMovingShadowReach) * sun.per_metre;
    auto in_map = [map_size](float at) { return std::clamp(static_cast<int>(at), 0, map_size); };
    TexelRect r{in_map(std::floor(std::max(square_lo.x, bounds.x) - kMovingMargin)),
                in_map(std::floor(std::max(square_lo.y, bounds.y) - kMovingMargin)),
                in_map(std::ceil(std::min(square_hi.x, bounds.z) + kMovingMargin)),
                in_map(std::ceil(std::min(square_hi.y, bounds.w) + kMovingMargin))};
    if (r[2] <= r[0] || r[3] <= r[1]) r = {};
    return r;
}

}  // namespace

float linear(float c) {
    return std::pow(std::max(c, 0.0f), 2.2f);
}

glm::vec3 linear(ui::Color c) {
    return {linear(c.r), linear(c.g), linear(c.b)};
}

ui::Color veiled(ui::Color c, ui::Color veil) {
    return {c.r + (veil.r - c.r) * veil.a, c.g + (veil.g - c.g) * veil.a, c.b + (veil.b - c.b) * veil.a, c.a};
}

std::optional<Vec3> project_to_screen(const CameraPose& camera, const SceneLook& look, int width, int height,
                                      Vec3 world) {
    glm::vec4 clip = projection(look, width, height) * view_matrix(camera) * glm::vec4(to_glm(world), 1);
    if (clip.w <= 1e-4f) return std::nullopt;
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return Vec3{(ndc.x * 0.5f + 0.5f) * static_cast<float>(width),
                (0.5f - ndc.y * 0.5f) * static_cast<float>(height), clip.w};
}

std::uint64_t batch_key(const BatchSource& s) {
    // A primitive by its address (aligned, so its lowest bit is free for the shadow); a shape by its mesh,
    // how it is drawn and its texture, with the top bit set, which no address has.
    if (s.primitive)
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(s.primitive)) |
               (s.casts_shadow ? 1u : 0u);
    return (1ull << 63) | (static_cast<std::uint64_t>(s.shape) << 40) | (s.blend ? 1ull << 39 : 0) |
           (s.casts_shadow ? 1ull << 38 : 0) | s.texture;
}

ViewFrame view_frame(const CameraPose& camera, const SceneLook& look, ViewTarget target) {
    ViewFrame v;
    v.window_width = v.width = target.width;
    v.window_height = v.height = target.height;
    const float scale = std::clamp(look.resolution_scale, 0.25f, 1.0f);
    v.off_screen = scale < 1.0f || !target.has_depth;
    glm::mat4 proj = projection(look, v.width, v.height);
    if (v.off_screen) {
        const int w = std::max(1, static_cast<int>(static_cast<float>(v.width) * scale));
        const int h = std::max(1, static_cast<int>(static_cast<float>(v.height) * scale));
        // The same view, seen a little wider so it fills the border too: every pixel of it lands where
        // it would without one, moved in by the border.
        v.width = w + 2 * kOffscreenBorder;
        v.height = h + 2 * kOffscreenBorder;
        proj = glm::scale(glm::mat4(1), glm::vec3(static_cast<float>(w) / static_cast<float>(v.width),
                                                  static_cast<float>(h) / static_cast<float>(v.height), 1)) *
               projection(look, w, h);
    }
    v.eye = to_glm(camera.eye);
    v.view_proj = proj * view_matrix(camera);
    return v;
}

FrameData plan_frame(const SceneSnapshot& scene, const CameraPose& camera, const SceneLook& look,
                     ViewTarget target, int map_size, FrameAssets& assets) {
    FrameData frame;
    frame.view = view_frame(camera, look, target);
    frame.sun = sun_frame(camera, scene.target ? scene.target->position : camera.look_at, look, map_size);
    Collector collector(frame.view, frame.sun, map_size, assets);
    for (const auto& item : scene.items) collector.add(item);
    collector.finish(frame);
    frame.moving_region = moving_region(frame.sun, collector.moving_bounds(), map_size);
    for (std::size_t i = 0; i < frame.batches.size(); ++i) {
        const Batch& b = frame.batches[i];
        const bool blend = b.material ? b.material->blend : b.source.blend;
        (blend ? frame.blended : frame.solid).push_back(i);
    }
    auto nearest = [&frame](std::size_t i) { return frame.batches[i].nearest; };
    std::stable_sort(frame.solid.begin(), frame.solid.end(),
                     [&](std::size_t a, std::size_t b) { return nearest(a) < nearest(b); });
    std::stable_sort(frame.blended.begin(), frame.blended.end(),
                     [&](std::size_t a, std::size_t b) { return nearest(a) > nearest(b); });
    return frame;
}

}  // namespace limo::render
