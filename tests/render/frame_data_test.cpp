#include "platform/render/frame_data.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace limo::render {
namespace {

using engine::Vec3;

constexpr int kMap = 1536;
const CameraPose kCamera{{0, 5, -10}, {0, 0, 0}};  // looking along +z at the origin
const ViewTarget kWindow{1280, 720, true};

// Models and textures by name, with no GPU behind them.
class TableAssets : public FrameAssets {
  public:
    std::map<std::string, Model> models, far_versions;
    std::map<std::string, std::uint32_t> textures;
    const Model* model(const std::string& name) override {
        auto it = models.find(name);
        return it == models.end() ? nullptr : &it->second;
    }
    const Model* far_version(const std::string& name) override {
        auto it = far_versions.find(name);
        return it == far_versions.end() ? nullptr : &it->second;
    }
    std::uint32_t texture(const std::string& file) override {
        auto it = textures.find(file);
        return it == textures.end() ? 0 : it->second;
    }
};

DrawItem box_at(Vec3 at, bool still = false) {
    DrawItem d;
    d.position = at;
    d.still = still;
    return d;
}

SceneSnapshot scene_of(std::vector<DrawItem> items, Vec3 followed = {0, 0, 0}) {
    SceneSnapshot s;
    s.items = std::move(items);
    s.target = FollowTarget{followed, {}};
    return s;
}

FrameData plan(const SceneSnapshot& scene, TableAssets& assets, float scale = 1) {
    SceneLook look;
    look.resolution_scale = scale;
    return plan_frame(scene, kCamera, look, kWindow, kMap, assets);
}

std::size_t total(const FrameData& f, InstanceRange Batch::*range) {
    std::size_t n = 0;
    for (const Batch& b : f.batches) n += (b.*range).count;
    return n;
}

// What the view sees, what the sun's squares see and what neither does: each item lands in exactly the
// passes that draw it.
TEST(FrameData, CullsEachItemIntoThePassesThatSeeIt) {
    struct Case {
        const char* what;
        DrawItem item;
        std::size_t view, still, moving;
    };
    DrawItem hidden = box_at({0, 0, 5});
    hidden.visible = false;
    DrawItem no_shadow = box_at({0, 0, 5}, true);
    no_shadow.casts_shadow = false;
    const Case cases[] = {
        {"a moving box ahead, by the car", box_at({0, 0, 5}), 1, 0, 1},
        {"a still box ahead", box_at({0, 0, 5}, true), 1, 1, 0},
        // Behind the camera, inside the still square (which reaches 70 m round the ground ahead).
        {"a still box behind the camera", box_at({0, 0, -20}, true), 0, 1, 0},
        // Behind the camera and outside the small square round the car: no pass at all.
        {"a moving box behind, far from the car", box_at({0, 0, -40}), 0, 0, 0},
        {"a box shown only by its shadow", hidden, 0, 0, 1},
        {"a still box that casts no shadow", no_shadow, 1, 0, 0},
        {"a still box far past the still square", box_at({0, 0, 900}, true), 1, 0, 0},
        {"a box far off to the side", box_at({2000, 0, 0}, true), 0, 0, 0},
    };
    for (const Case& c : cases) {
        TableAssets assets;
        const FrameData f = plan(scene_of({c.item}), assets);
        EXPECT_EQ(total(f, &Batch::view), c.view) << c.what;
        EXPECT_EQ(total(f, &Batch::still), c.still) << c.what;
        EXPECT_EQ(total(f, &Batch::moving), c.moving) << c.what;
        EXPECT_EQ(f.instances.size(), c.view + c.still + c.moving) << c.what;
    }
}

// The instances of each batch lie in the buffer as their ranges say, and only what the view sees carries
// the normals' matrix.
TEST(FrameData, RangesTileTheInstanceBufferInOrder) {
    TableAssets assets;
    DrawItem big = box_at({3, 0, 8}, true);
    big.size = {2, 4, 2};
    const FrameData f = plan(scene_of({box_at({0, 0, 5}, true), box_at({1, 0, 5}), big}), assets);
    std::size_t next = 0;
    for (const Batch& b : f.batches)
        for (const InstanceRange* r : {&b.still, &b.moving, &b.view}) {
            EXPECT_EQ(r->first, next);
            next += r->count;
        }
    EXPECT_EQ(next, f.instances.size());
    const Batch& boxes = f.batches.at(0);
    ASSERT_EQ(boxes.view.count, 3u);
    const Instance& tall = f.instances[boxes.view.first + 2];
    // A box 4 high turns normals by a quarter along y.
    EXPECT_FLOAT_EQ(tall.normal[1].y, 0.25f);
    EXPECT_EQ(f.instances[boxes.still.first].normal[1], glm::vec4(0));
}

// The moving square: where what moves is drawn in the sun's map, round the things themselves, kept inside
// the map and inside the square round the car; nothing moving, nothing drawn.
TEST(FrameData, TheMovingRegionCoversWhatMovesAndStaysInsideTheMap) {
    TableAssets assets;
    const FrameData still_only = plan(scene_of({box_at({0, 0, 5}, true)}), assets);
    EXPECT_EQ(still_only.moving_region, (TexelRect{}));

    const FrameData car = plan(scene_of({box_at({0, 0, 0})}), assets);
    const auto [x0, y0, x1, y1] = car.moving_region;
    ASSERT_GT(x1, x0);
    ASSERT_GT(y1, y0);
    const glm::vec4 p = car.sun.light_proj * glm::vec4(0, 0, 0, 1);
    const glm::vec2 at = (glm::vec2(p) * 0.5f + 0.5f) * static_cast<float>(kMap);
    EXPECT_LT(static_cast<float>(x0), at.x);
    EXPECT_GT(static_cast<float>(x1), at.x);
    EXPECT_LT(static_cast<float>(y0), at.y);
    EXPECT_GT(static_cast<float>(y1), at.y);
    // A unit box is under a metre across: its region is a few texels more than that, far less than the
    // square.
    const float box_texels = car.sun.per_metre * 0.87f * 2;
    EXPECT_LE(static_cast<float>(x1 - x0), box_texels + 8);
    EXPECT_GE(static_cast<float>(x1 - x0), box_texels);

    // A long moving thing reaching past the square round the car is cut at the square.
    DrawItem train = box_at({0, 0, 0});
    train.size = {1, 1, 200};
    const FrameData cut = plan(scene_of({train}), assets);
    const float square = 2 * kMovingShadowReach * cut.sun.per_metre;
    EXPECT_LE(static_cast<float>(cut.moving_region[2] - cut.moving_region[0]), square + 6);
    EXPECT_LE(static_cast<float>(cut.moving_region[3] - cut.moving_region[1]), square + 6);
    for (int v : cut.moving_region) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, kMap);
    }
}

// One key a batch: equal sources share it, and any difference (mesh, texture, blending, shadow, primitive)
// makes another; a primitive's key never equals a shape's.
TEST(FrameData, BatchKeysTellEverySourceApart) {
    Model::Primitive first, second;
    const BatchSource sources[] = {
        {nullptr, ShapeMesh::Cube, 0, false, true},     {nullptr, ShapeMesh::Cube, 7, false, true},
        {nullptr, ShapeMesh::Cube, 7, true, true},      {nullptr, ShapeMesh::Cube, 7, true, false},
        {nullptr, ShapeMesh::Sphere, 0, false, true},   {nullptr, ShapeMesh::Tube, 0, false, true},
        {nullptr, ShapeMesh::Cylinder, 0, false, true}, {nullptr, ShapeMesh::Cube, 0xffffffffu, false, true},
        {&first, ShapeMesh::Cube, 0, false, true},      {&first, ShapeMesh::Cube, 0, false, false},
        {&second, ShapeMesh::Cube, 0, false, true},
    };
    std::set<std::uint64_t> keys;
    for (const BatchSource& s : sources) {
        EXPECT_EQ(batch_key(s), batch_key(BatchSource(s)));
        keys.insert(batch_key(s));
    }
    EXPECT_EQ(keys.size(), std::size(sources));
}

// Items that share a source are drawn in one batch; a texture, a see-through colour or a model's primitive
// makes a batch of its own.
TEST(FrameData, ItemsThatShareASourceShareABatch) {
    TableAssets assets;
    assets.textures["road.png"] = 5;
    DrawItem road = box_at({0, 0, 6}, true);
    road.texture = "road.png";
    DrawItem glass = box_at({1, 0, 6});
    glass.color.a = 0.5f;
    DrawItem ball = box_at({2, 0, 6});
    ball.shape = Shape::Sphere;
    const FrameData f =
        plan(scene_of({box_at({0, 0, 5}), road, box_at({-1, 0, 5}, true), glass, ball, road}), assets);
    ASSERT_EQ(f.batches.size(), 4u);
    EXPECT_EQ(f.batches[0].view.count, 2u);  // the two plain boxes, still or not
    EXPECT_EQ(f.batches[1].view.count, 2u);  // the roads
    EXPECT_EQ(f.batches[1].texture, 5u);
    EXPECT_EQ(f.batches[0].texture, 0u);  // the white texel
    // The see-through box is drawn in the blended pass only.
    ASSERT_EQ(f.blended.size(), 1u);
    EXPECT_TRUE(f.batches[f.blended[0]].source.blend);
    EXPECT_EQ(f.solid.size(), 3u);

    // A capsule is a tube and two balls: the balls join the sphere batch.
    DrawItem capsule = box_at({3, 0, 6});
    capsule.shape = Shape::Capsule;
    capsule.size = {1, 3, 1};
    const FrameData c = plan(scene_of({ball, capsule}), assets);
    ASSERT_EQ(c.batches.size(), 2u);
    EXPECT_EQ(c.batches[0].view.count, 3u);
    EXPECT_EQ(c.batches[1].source.shape, ShapeMesh::Tube);
}

// Solid batches near first, blended ones far first; flat things that cast no shadow after all that stands.
TEST(FrameData, OrdersSolidNearFirstAndBlendedFarFirst) {
    TableAssets assets;
    assets.textures["a.png"] = 1;
    assets.textures["b.png"] = 2;
    assets.textures["c.png"] = 3;
    auto textured = [](Vec3 at, const char* t, float alpha, bool shadow = true) {
        DrawItem d = box_at(at);
        d.texture = t;
        d.color.a = alpha;
        d.casts_shadow = shadow;
        return d;
    };
    const FrameData f =
        plan(scene_of({textured({0, 0, 40}, "a.png", 1), textured({0, 0, 5}, "b.png", 1),
                       textured({0, 0, 2}, "c.png", 1, false), textured({0, 0, 30}, "a.png", 0.5f),
                       textured({0, 0, 10}, "b.png", 0.5f)}),
             assets);
    ASSERT_EQ(f.solid.size(), 3u);
    EXPECT_EQ(f.batches[f.solid[0]].texture, 2u);
    EXPECT_EQ(f.batches[f.solid[1]].texture, 1u);
    EXPECT_EQ(f.batches[f.solid[2]].texture, 3u);  // the flat one, though nearest
    ASSERT_EQ(f.blended.size(), 2u);
    EXPECT_EQ(f.batches[f.blended[0]].texture, 1u);
    EXPECT_EQ(f.batches[f.blended[1]].texture, 2u);
}

// The still map's key changes with any change of the still scenery, however small, and with nothing else.
TEST(FrameData, TheStillKeyFollowsTheStillSceneryExactly) {
    TableAssets assets;
    const std::vector<DrawItem> city{box_at({0, 0, 5}, true), box_at({4, 0, 9}, true)};
    auto key_of = [&](std::vector<DrawItem> items) {
        return plan(scene_of(std::move(items)), assets).still_key;
    };
    const auto base = key_of(city);
    EXPECT_EQ(key_of(city), base);

    auto moved = city;
    moved[1].position.x += 1e-4f;
    EXPECT_NE(key_of(moved), base);
    // Two boxes that trade places leave a sum the same; the key is not.
    auto swapped = city;
    std::swap(swapped[0].position, swapped[1].position);
    EXPECT_NE(key_of(swapped), base);
    auto more = city;
    more.push_back(box_at({-4, 0, 9}, true));
    EXPECT_NE(key_of(more), base);
    // What moves leaves the still map alone.
    auto with_car = city;
    with_car.push_back(box_at({0, 0, 1}));
    EXPECT_EQ(key_of(with_car), base);
}

// A model is drawn by its primitives, its far version past the near detail's reach, and only a named node
// with what hangs from it when the item names one; a missing model falls back on its shapes.
TEST(FrameData, ModelsAreDrawnByTheirPrimitives) {
    TableAssets assets;
    Model car;
    car.materials.resize(2);
    car.materials[1].blend = true;
    car.primitives = {{1, 0, 0, 36, 0}, {2, 0, 0, 12, 1}, {3, 0, 0, 24, 0}};
    car.nodes = {{"body", glm::mat4(1), -1, {0, 1}, NodeRole::Still},
                 {"wheel_front_left", glm::mat4(1), 0, {2}, NodeRole::WheelFront}};
    Model far;
    far.materials.resize(1);
    far.primitives = {{9, 0, 0, 6, 0}};
    far.nodes = {{"body", glm::mat4(1), -1, {0}, NodeRole::Still}};
    assets.models["car"] = car;
    assets.far_versions["car"] = far;

    DrawItem near = box_at({0, 0, 5});
    near.model = "car";
    const FrameData f = plan(scene_of({near}), assets);
    ASSERT_EQ(f.batches.size(), 3u);
    EXPECT_EQ(f.solid.size(), 2u);
    EXPECT_EQ(f.blended.size(), 1u);
    // The see-through glass casts no shadow.
    EXPECT_EQ(f.batches[f.blended[0]].moving.count, 0u);

    DrawItem distant = near;
    distant.position = {0, 0, 200};
    distant.model_position = distant.position;
    const FrameData d = plan(scene_of({distant}, distant.position), assets);
    ASSERT_EQ(d.batches.size(), 1u);
    EXPECT_EQ(d.batches[0].source.primitive, &assets.far_versions["car"].primitives[0]);

    DrawItem wheel = near;
    wheel.node = "wheel_front_left";
    const FrameData w = plan(scene_of({wheel}), assets);
    ASSERT_EQ(w.batches.size(), 1u);
    EXPECT_EQ(w.batches[0].source.primitive, &assets.models["car"].primitives[2]);

    DrawItem missing = near;
    missing.model = "bus";
    missing.fallback = {box_at({0, 0, 5}), box_at({0, 1, 5})};
    const FrameData m = plan(scene_of({missing}), assets);
    ASSERT_EQ(m.batches.size(), 1u);
    EXPECT_EQ(m.batches[0].view.count, 2u);
}

// Still scenery casts from its full model however far the eye is, so the still map's key does not change
// as a lamp passes the near detail's reach; the view still draws its far version.
TEST(FrameData, StillShadowsKeepTheFullModelWhateverTheEyesDistance) {
    TableAssets assets;
    Model lamp, far;
    lamp.materials.resize(1);
    lamp.primitives = {{1, 0, 0, 36, 0}};
    lamp.nodes = {{"post", glm::mat4(1), -1, {0}, NodeRole::Still}};
    far = lamp;
    far.primitives = {{2, 0, 0, 6, 0}};
    assets.models["lamp"] = lamp;
    assets.far_versions["lamp"] = far;
    DrawItem post = box_at({0, 0, 50}, true);
    post.model = "lamp";
    post.model_position = post.position;
    const SceneSnapshot scene = scene_of({post});
    const Model::Primitive* full = &assets.models["lamp"].primitives[0];
    const Model::Primitive* fewer = &assets.far_versions["lamp"].primitives[0];
    auto count = [](const FrameData& f, const Model::Primitive* p, InstanceRange Batch::*range) {
        std::size_t n = 0;
        for (const Batch& b : f.batches)
            if (b.source.primitive == p) n += (b.*range).count;
        return n;
    };

    struct Case {
        const char* what;
        CameraPose camera;
        const Model::Primitive* seen_as;
    };
    const Case cases[] = {
        {"the eye past the near detail's reach", {{0, 5, -10}, {0, 0, 0}}, fewer},
        {"the eye within it", {{0, 5, 10}, {0, 0, 20}}, full},
    };
    std::vector<std::vector<std::uint64_t>> keys;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FrameData f = plan_frame(scene, c.camera, SceneLook{}, kWindow, kMap, assets);
        EXPECT_EQ(count(f, c.seen_as, &Batch::view), 1u);
        EXPECT_EQ(count(f, full, &Batch::still), 1u);
        EXPECT_EQ(count(f, fewer, &Batch::still), 0u);
        EXPECT_EQ(total(f, &Batch::view), 1u);
        keys.push_back(f.still_key);
    }
    EXPECT_EQ(keys[0], keys[1]);

    // Out of the view, the lamp still casts; out of the sun's square too, it is left out.
    const FrameData behind = plan_frame(scene, {{0, 5, 70}, {0, 0, 80}}, SceneLook{}, kWindow, kMap, assets);
    EXPECT_EQ(total(behind, &Batch::view), 0u);
    EXPECT_EQ(count(behind, full, &Batch::still), 1u);
    const FrameData gone = plan_frame(scene, {{0, 5, 990}, {0, 0, 1000}}, SceneLook{}, kWindow, kMap, assets);
    EXPECT_TRUE(gone.instances.empty());
}

// A part of still scenery the eye stands in (or is nearer than the near plane to) is left out of the view,
// which would see its faces from inside; its shadow stays, and the model's other parts are drawn.
TEST(FrameData, TheViewLeavesOutAStillPartTheEyeStandsIn) {
    TableAssets assets;
    Model tree;
    tree.materials.resize(1);
    // A crown round the camera's eye (5 m up) when the tree stands right under it, and a trunk below.
    tree.primitives = {{1, 0, 0, 36, 0, {-1.5f, 3.5f, -1.5f}, {1.5f, 5.5f, 1.5f}},
                       {2, 0, 0, 12, 0, {-0.2f, 0, -0.2f}, {0.2f, 3.5f, 0.2f}},
                       {3, 0, 0, 12, 0}};  // bounds never read
    tree.nodes = {{"tree", glm::mat4(1), -1, {0, 1, 2}, NodeRole::Still}};
    assets.models["tree"] = tree;
    auto view_count = [&](const FrameData& f, int primitive) {
        for (const Batch& b : f.batches)
            if (b.source.primitive == &assets.models["tree"].primitives[static_cast<std::size_t>(primitive)])
                return std::pair{b.view.count, b.still.count};
        return std::pair<std::size_t, std::size_t>{0, 0};
    };
    struct Case {
        const char* what;
        Vec3 at;  // where the tree stands; the eye is at (0, 5, -10)
        bool still;
        bool crown_seen;
    };
    const Case cases[] = {
        {"the eye in the crown", {0, 0, -10}, true, false},
        {"the eye 0.2 m outside the crown, inside the near plane", {1.7f, 0, -10}, true, false},
        {"the eye 1 m outside the crown", {2.5f, 0, -10}, true, true},
        {"something that moves is the eye's to keep out of", {0, 0, -10}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawItem d = box_at({c.at.x, 2.8f, c.at.z}, c.still);
        d.size = {3, 5.6f, 3};
        d.model = "tree";
        d.model_position = c.at;
        const FrameData f = plan(scene_of({d}, c.at), assets);
        EXPECT_EQ(view_count(f, 0).first, c.crown_seen ? 1u : 0u);
        if (c.still) {
            EXPECT_EQ(view_count(f, 0).second, 1u) << "the crown still casts its shadow";
        }
        EXPECT_EQ(view_count(f, 2).first, 1u) << "a part without bounds is drawn";
    }
}

// The view is drawn off screen below full scale or where the window has no depth, at the scale's size with
// a border of its own; a point keeps its place on screen across the border.
TEST(FrameData, TheViewGoesOffScreenWithABorder) {
    SceneLook look;
    look.resolution_scale = 1;
    EXPECT_FALSE(view_frame(kCamera, look, kWindow).off_screen);
    const ViewFrame no_depth = view_frame(kCamera, look, {1280, 720, false});
    EXPECT_TRUE(no_depth.off_screen);
    EXPECT_EQ(no_depth.width, 1280 + 2 * kOffscreenBorder);

    look.resolution_scale = 0.5f;
    const ViewFrame half = view_frame(kCamera, look, kWindow);
    EXPECT_TRUE(half.off_screen);
    EXPECT_EQ(half.width, 640 + 2 * kOffscreenBorder);
    EXPECT_EQ(half.height, 360 + 2 * kOffscreenBorder);
    EXPECT_EQ(half.window_width, 1280);
    look.resolution_scale = 0.01f;  // never below a quarter
    EXPECT_EQ(view_frame(kCamera, look, kWindow).width, 320 + 2 * kOffscreenBorder);

    // A point seen at full scale lands at the same part of the inner picture off screen.
    look.resolution_scale = 1;
    const glm::vec4 world(3, 1, 12, 1);
    auto ndc = [&](const ViewFrame& v) {
        const glm::vec4 c = v.view_proj * world;
        return glm::vec2(c) / c.w;
    };
    const glm::vec2 full = ndc(view_frame(kCamera, look, kWindow));
    const glm::vec2 inner = ndc(half) * glm::vec2(static_cast<float>(half.width) / 640.0f,
                                                  static_cast<float>(half.height) / 360.0f);
    EXPECT_NEAR(inner.x, full.x, 1e-4f);
    EXPECT_NEAR(inner.y, full.y, 1e-4f);
}

}  // namespace
}  // namespace limo::render
