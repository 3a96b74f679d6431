/*
 * Renders one view of a scene, into the caller's framebuffer or a cached off-screen one. Colours
 * pass through linear() into uniforms, the shaders light and fog them, and a square root and the
 * veil finish each pixel. Per frame, the uniforms both surface programs share are uploaded first,
 * then come the solid batches, the sky call and the blended batches. These steps share the GL
 * state and current_, which remembers the bound surface program, so their order matters. Building
 * a ViewPass and drawing with it both need a current GL context.
 */
#include "platform/render/view_pass.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

namespace limo::render {

namespace {

// The sunlight on surfaces is a little stronger than the sun's colour: the sky's light adds to it.
constexpr float kSunOnSurfaces = 1.1f;
// What the ground gives back as light from below and shows in mirrors: sunlit asphalt and stone.
constexpr ui::Color kGroundLight{0.40f, 0.39f, 0.37f, 1};
// The texture units the surfaces read: their own texture and the sun's map.
constexpr int kSurfaceUnit = 0, kSunMapUnit = 1;

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 i_model;
layout(location = 7) in vec4 i_colour;
layout(location = 8) in vec4 i_uv;
layout(location = 9) in vec4 i_extra;
layout(location = 10) in vec3 i_normal0;
layout(location = 11) in vec3 i_normal1;
layout(location = 12) in vec3 i_normal2;
uniform mat4 u_view_proj;
uniform mat4 u_light_proj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_colour;
out vec3 v_light;
flat out float v_glow;
void main() {
    vec4 world = i_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = normalize(mat3(i_normal0, i_normal1, i_normal2) * a_normal);
    if (i_uv.z > 0.0) {
        // Laid in world space: the top from above, the sides upright with the texture's top upwards.
        vec3 n = abs(v_normal);
        vec2 p;
        if (n.y > 0.5)
            p = i_uv.w > 0.5 ? vec2(world.z - i_uv.y, world.x - i_uv.x) : vec2(world.x - i_uv.x, world.z - i_uv.y);
        else
            p = vec2(n.x > n.z ? world.z : world.x, -world.y);
        v_uv = p / i_uv.z;
    } else {
        v_uv = a_uv;
    }
    v_colour = i_colour;
    v_glow = i_extra.x;
    // The sun's map is orthographic: its coordinates change linearly, so they are worked out here.
    v_light = (u_light_proj * world).xyz * 0.5 + 0.5;
    gl_Position = u_view_proj * world;
}
)";

// Light in linear space: the sun (shadowed), sky light from above and ground light from below, a glossy
// highlight and the sky mirrored in smooth surfaces, what glows, then fog into the horizon; sRGB out.
const char* kFragmentShader = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;
in vec3 v_light;
flat in float v_glow;
uniform sampler2D u_texture;
uniform sampler2DShadow u_shadow;
uniform vec4 u_base;
uniform vec3 u_emissive;
uniform vec2 u_metal_rough;
uniform vec3 u_sun_dir;
uniform vec3 u_sun;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_eye;
uniform vec2 u_fog;
uniform float u_ambient;
uniform vec4 u_veil;
out vec4 o_color;

vec3 sky(vec3 d) {
    if (d.y < 0.0) return mix(u_horizon, u_ground * 0.8, clamp(-d.y * 3.0, 0.0, 1.0));
    return mix(u_horizon, u_zenith, sqrt(d.y));  // as the sky itself rises
}

// One filtered tap of the sun's map (a 2 x 2 comparison, blended: edges soft over a texel), fading out
// towards the map's edge so the end of its shadows does not show as a line; outside the map, lit.
float sunlight() {
    vec3 p = v_light;
    float s = texture(u_shadow, vec3(p.xy, p.z - 0.0006));
    vec2 edge = min(p.xy, 1.0 - p.xy);
    return mix(1.0, s, clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0) * step(p.z, 1.0));
}

void main() {
    // Explicit gradients pick the same mipmap level as texture() would; the software renderer runs them
    // several times faster in a shader this size.
    vec4 tex = textureGrad(u_texture, v_uv, dFdx(v_uv), dFdy(v_uv));
    vec3 albedo = u_base.rgb * v_colour.rgb * tex.rgb;
    float alpha = u_base.a * v_colour.a * tex.a;
    vec3 n = normalize(v_normal);
    n = gl_FrontFacing ? n : -n;
    float metal = u_metal_rough.x, rough = u_metal_rough.y;
    float lit = max(dot(n, u_sun_dir), 0.0);
    float shade = lit > 0.0 ? sunlight() : 1.0;
    // Sky light is the whole bright sky, not only its deep blue top: shade stays readable.
    vec3 sky_light = mix(u_horizon, u_zenith, 0.4);
    vec3 ambient = mix(u_ground, sky_light, 0.5 + 0.5 * n.y) * u_ambient * 2.4;
    vec3 colour = albedo * (1.0 - metal) * (ambient + u_sun * lit * shade);
    // Only smooth materials (paint, glass, chrome) shine and mirror the sky.
#ifdef SMOOTH
    {
        vec3 v = normalize(u_eye - v_world);
        vec3 f0 = mix(vec3(0.04), albedo, metal);
        float k = 1.0 - max(dot(n, v), 0.0);
        float k2 = k * k;
        vec3 fresnel = f0 + (1.0 - f0) * (k2 * k2 * k);
        float smooth_ = (1.0 - rough) * (1.0 - rough);
        float shininess = clamp(2.0 / max(rough * rough, 0.002), 2.0, 1200.0);
        vec3 h = normalize(u_sun_dir + v);
        colour += fresnel * u_sun * (pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 40.0) * lit * shade * smooth_;
        colour += fresnel * sky(reflect(-v, n)) * smooth_;
    }
#endif
    colour += u_emissive * v_glow;
    // Per pixel: a road's quad is hundreds of metres long, its corners deep in the fog.
    float fog = clamp((distance(v_world, u_eye) - u_fog.x) / (u_fog.y - u_fog.x), 0.0, 1.0);
    colour = mix(colour, u_horizon, fog * fog * (3.0 - 2.0 * fog));
    // To sRGB: the square root is within a few levels of the exact curve and far cheaper.
    o_color = vec4(mix(sqrt(clamp(colour, 0.0, 1.0)), u_veil.rgb, u_veil.a), alpha);
}
)";

// One triangle over the whole screen at the far plane: only where nothing was drawn does it pass. The way
// through each pixel is worked out at the corners: on the far plane it changes linearly across the screen.
const char* kSkyVertexShader = R"(#version 330 core
uniform mat4 u_inverse_view_proj;
uniform vec3 u_eye;
out vec3 v_way;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vec4 far = u_inverse_view_proj * vec4(p, 1.0, 1.0);
    v_way = far.xyz / far.w - u_eye;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The gradient and the sun's disc and glow without pow(): on a software renderer each pow costs as
// much as the rest of the sky. Squaring gives the sun the same curves; the gradient rises as a square root.
const char* kSkyFragmentShader = R"(#version 330 core
in vec3 v_way;
uniform vec3 u_sun_dir;
uniform vec3 u_sun;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec4 u_veil;
out vec4 o_color;
void main() {
    vec3 d = normalize(v_way);
    vec3 c = d.y < 0.0 ? mix(u_horizon, u_ground * 0.8, clamp(-d.y * 3.0, 0.0, 1.0))
                       : mix(u_horizon, u_zenith, sqrt(d.y));
    float s = max(dot(d, u_sun_dir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16, s64 = s32 * s32;
    float s128 = s64 * s64, s256 = s128 * s128, s512 = s256 * s256, s1024 = s512 * s512;
    c += u_sun * (s1024 * s512 * s256 * s8 * 6.0 + s16 * s8 * 0.25);
    o_color = vec4(mix(sqrt(clamp(c, 0.0, 1.0)), u_veil.rgb, u_veil.a), 1.0);
}
)";

}  // namespace

// Follows the shaders' own steps for the horizon colour on the CPU: linear light, square root,
// then the veil. A linear channel of 0.25 becomes 0.5 before veiling. A change to how the shaders
// finish a pixel has to be made here too, or the cleared background no longer matches fully fogged
// surfaces.
glm::vec3 sky_clear_colour(const SceneLook& look) {
    const glm::vec3 horizon = glm::sqrt(linear(look.sky));
    const ui::Color seen = veiled({horizon.r, horizon.g, horizon.b, 1}, look.veil);
    return {seen.r, seen.g, seen.b};
}

ViewPass::ViewPass() {
    // The same two sources are linked twice. SMOOTH compiles in the highlight and the sky
    // reflection, so rough surfaces don't pay for them per pixel.
    for (auto [program, defines] : {std::pair{&rough_, ""}, std::pair{&smooth_, "#define SMOOTH\n"}}) {
        GlProgram id = link_program(kVertexShader, kFragmentShader, defines);
        // glUniform writes to the program in use, so it is bound before its samplers are set.
        // Sampler units stay with the program, so setting them once here is enough.
        glUseProgram(id.id());
        glUniform1i(uniform_at(id, "u_texture"), kSurfaceUnit);
        glUniform1i(uniform_at(id, "u_shadow"), kSunMapUnit);
        auto at = [&id](const char* name) { return uniform_at(id, name); };
        program->base = at("u_base");
        program->emissive = at("u_emissive");
        program->metal_rough = at("u_metal_rough");
        program->view_proj = at("u_view_proj");
        program->light_proj = at("u_light_proj");
        program->sun_dir = at("u_sun_dir");
        program->sun = at("u_sun");
        program->zenith = at("u_zenith");
        program->horizon = at("u_horizon");
        program->ground = at("u_ground");
        program->eye = at("u_eye");
        program->fog = at("u_fog");
        program->ambient = at("u_ambient");
        program->veil = at("u_veil");
        // Moved last, because the lambda above holds a reference to id and looks the locations up
        // through it. The locations stay valid, as they belong to the linked GL program and not to
        // the handle.
        program->program = std::move(id);
    }
    sky_.program = link_program(kSkyVertexShader, kSkyFragmentShader);
    auto sky_at = [this](const char* name) { return uniform_at(sky_.program, name); };
    sky_.inverse_view_proj = sky_at("u_inverse_view_proj");
    sky_.eye = sky_at("u_eye");
    sky_.sun_dir = sky_at("u_sun_dir");
    sky_.sun = sky_at("u_sun");
    sky_.zenith = sky_at("u_zenith");
    sky_.horizon = sky_at("u_horizon");
    sky_.ground = sky_at("u_ground");
    sky_.veil = sky_at("u_veil");
    glUseProgram(0);
    // The sky's corners come from gl_VertexID, with no buffers, but the core profile still refuses
    // to draw without a vertex array bound.
    no_vertices_ = make_vertex_array();
}

// The sun_map must be a depth texture with comparison turned on, since the shader reads it through
// a sampler2DShadow. The target framebuffer is still bound on return.
void ViewPass::draw(const FrameData& frame, const SceneLook& look, BatchDrawer& batches,
                    std::uint32_t sun_map, std::uint32_t screen) {
    const ViewFrame& v = frame.view;
    // The off-screen target may be created here, which binds and unbinds a texture on the active
    // unit. That has to happen before the units are filled further down.
    glBindFramebuffer(GL_FRAMEBUFFER, v.off_screen ? offscreen(v.width, v.height) : screen);
    glViewport(0, 0, v.width, v.height);
    const glm::vec3 horizon = sky_clear_colour(look);
    glClearColor(horizon.r, horizon.g, horizon.b, 1);
    // Clearing depth obeys the depth mask, so writing must be on at this point. The later steps
    // that turn it off turn it back on for the next frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);  // the meshes wind counter-clockwise seen from outside; the view mirrors them
    set_frame_uniforms(frame, look);
    glActiveTexture(GL_TEXTURE0 + kSunMapUnit);
    glBindTexture(GL_TEXTURE_2D, sun_map);
    // The surface unit stays active from here, as draw_lit binds each batch's texture to whichever
    // unit is active. Left on the other unit, the first batch would replace the sun's map.
    glActiveTexture(GL_TEXTURE0 + kSurfaceUnit);
    for (std::size_t i : frame.solid) draw_lit(frame.batches[i], batches);
    draw_sky(frame, look, batches);

    // See-through things last, far first, without writing depth, so they never hide what is behind.
    current_ = nullptr;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Both sides of blended surfaces are drawn. The fragment shader turns the normal round on back
    // faces, so they are lit from the side that is seen.
    glDisable(GL_CULL_FACE);
    for (std::size_t i : frame.blended) draw_lit(frame.batches[i], batches);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // The surface unit comes last, which leaves unit 0 active for whatever draws next.
    for (int unit : {kSunMapUnit, kSurfaceUnit}) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

// Uniforms belong to one program, so both get the full set, and a batch can switch between them
// without another upload.
void ViewPass::set_frame_uniforms(const FrameData& frame, const SceneLook& look) {
    const glm::vec3 light =
        glm::normalize(glm::vec3(look.light_direction.x, look.light_direction.y, look.light_direction.z));
    for (const SurfaceProgram* program : {&rough_, &smooth_}) {
        const SurfaceProgram& p = *program;
        glUseProgram(p.program.id());
        auto uniform3 = [](GLint at, glm::vec3 v) { glUniform3fv(at, 1, glm::value_ptr(v)); };
        glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(frame.view.view_proj));
        glUniformMatrix4fv(p.light_proj, 1, GL_FALSE, glm::value_ptr(frame.sun.light_proj));
        // The look stores the way the light travels, while the shader wants the way to the sun.
        // Light going (0, -1, 0) gives (0, 1, 0), so level ground gets a full dot product of 1.
        // The direction must not be zero, as it cannot be normalized.
        uniform3(p.sun_dir, -light);
        uniform3(p.sun, linear(look.sun) * kSunOnSurfaces);
        uniform3(p.zenith, linear(look.zenith));
        uniform3(p.horizon, linear(look.sky));
        uniform3(p.ground, linear(kGroundLight));
        uniform3(p.eye, frame.view.eye);
        // The shader divides by end minus start, so the two must differ. With 100 and 300, a point
        // 150 away is a quarter of the way in, and the smooth curve gives 0.0625 * 2.5, about 0.16
        // of the horizon colour.
        glUniform2f(p.fog, look.fog_start, look.fog_end);
        glUniform1f(p.ambient, look.ambient);
        glUniform4f(p.veil, look.veil.r, look.veil.g, look.veil.b, look.veil.a);
    }
    // Matches the program the loop bound last. If the loop's order changes, this must change with
    // it, or draw_lit would skip a switch it needs.
    current_ = &smooth_;
}

void ViewPass::draw_lit(const Batch& b, BatchDrawer& batches) {
    if (b.view.count == 0) return;
    const Model::Material plain;
    const Model::Material& m = b.material ? *b.material : plain;
    // A batch without a material takes its other values from a default Material, but its roughness
    // from kPlainRoughness. A roughness of exactly kSmoothBelow counts as rough.
    const float roughness = b.material ? m.roughness : kPlainRoughness;
    const SurfaceProgram* program = roughness < kSmoothBelow ? &smooth_ : &rough_;
    // Skips the switch when the program is already bound. This holds only while code that binds
    // another program also resets current_, as draw_sky does.
    if (program != current_) glUseProgram(program->program.id());
    current_ = program;
    glUniform4f(program->base, m.colour.r, m.colour.g, m.colour.b, m.colour.a);
    glUniform3f(program->emissive, m.emissive.r, m.emissive.g, m.emissive.b);
    glUniform2f(program->metal_rough, m.metallic, roughness);
    glBindTexture(GL_TEXTURE_2D, batches.texture(b));
    batches.draw(b, b.view);
}

void ViewPass::draw_sky(const FrameData& frame, const SceneLook& look, BatchDrawer& batches) {
    glUseProgram(sky_.program.id());
    current_ = nullptr;
    // Turns points on the far plane back into world positions. The shader subtracts the eye from
    // them to get the way through each corner.
    glUniformMatrix4fv(sky_.inverse_view_proj, 1, GL_FALSE,
                       glm::value_ptr(glm::inverse(frame.view.view_proj)));
    glUniform3fv(sky_.eye, 1, glm::value_ptr(frame.view.eye));
    const glm::vec3 sun_dir =
        -glm::normalize(glm::vec3(look.light_direction.x, look.light_direction.y, look.light_direction.z));
    glUniform3fv(sky_.sun_dir, 1, glm::value_ptr(sun_dir));
    // Passed without the kSunOnSurfaces boost, which is for lit surfaces.
    glUniform3fv(sky_.sun, 1, glm::value_ptr(linear(look.sun)));
    glUniform3fv(sky_.zenith, 1, glm::value_ptr(linear(look.zenith)));
    glUniform3fv(sky_.horizon, 1, glm::value_ptr(linear(look.sky)));
    glUniform3fv(sky_.ground, 1, glm::value_ptr(linear(kGroundLight)));
    glUniform4f(sky_.veil, look.veil.r, look.veil.g, look.veil.b, look.veil.a);
    // The triangle's depth is exactly 1, the same as the cleared depth, and GL_LESS would reject
    // an equal value. GL_LESS is put back below for the blended batches.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(no_vertices_.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    batches.count_draw();
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Keeps one target and reuses it while the size stays the same. Any change of width or height
// builds a new set, so views that alternate between sizes would rebuild it on each call.
std::uint32_t ViewPass::offscreen(int width, int height) {
    if (offscreen_.frame_buffer && offscreen_.width == width && offscreen_.height == height)
        return offscreen_.frame_buffer.id();
    Offscreen o{make_framebuffer(), make_texture(), make_renderbuffer(), width, height};
    glBindTexture(GL_TEXTURE_2D, o.colour.id());
    // In the order of the window's own pixels. Unsized, so Mesa keeps the BGRA order the upload names
    // (a sized GL_RGBA8 is stored RGBA): its software renderer stretches only a BGRA texture over a
    // BGRA window with its quick row-by-row path, and shades every pixel through the shader otherwise.
    // WebGL 2 has no BGRA upload order.
#if defined(__EMSCRIPTEN__)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
#else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
#endif
    // The texture has a single level, and GL's default minifying filter expects mipmaps. Without
    // this call it would be incomplete and could not be sampled.
    filter_linear_clamped();
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, o.depth.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, o.frame_buffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, o.colour.id(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, o.depth.id());
    // Stored once fully set up, so the size check above matches only a target whose attachments
    // are in place.
    offscreen_ = std::move(o);
    return offscreen_.frame_buffer.id();
}

}  // namespace limo::render
