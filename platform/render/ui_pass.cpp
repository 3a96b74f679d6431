/*
 * Plays a frame's ImGui draw lists into the window with OpenGL. The constructor links two programs
 * and sets up the font texture and the vertex layout; draw() then streams each list through the
 * same two buffers and turns its commands into clipped draws. One-colour rectangles travel inside
 * the lists as callback commands that point into solids_, so they keep their place among the
 * triangles but are shaded by the second program. ImGui's context and fonts must exist before the
 * constructor runs, and solids_ must stay filled until draw() has read the lists that point into
 * it.
 */
#include "platform/render/ui_pass.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdint>

namespace limo::render {

namespace {

// ImGui's own shaders for its lists: the vertex's colour times the atlas's texel (white, with the glyphs'
// coverage in alpha).
const char* kListVertexShader = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    v_uv = a_uv;
    v_colour = a_colour;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

const char* kListFragmentShader = R"(#version 330 core
in vec2 v_uv;
in vec4 v_colour;
uniform sampler2D u_atlas;
out vec4 o_color;
void main() { o_color = v_colour * texture(u_atlas, v_uv); }
)";

// A rectangle of one colour: its corners from their numbers, in window pixels.
const char* kSolidVertexShader = R"(#version 330 core
uniform mat4 u_projection;
uniform vec4 u_rect;
void main() {
    const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
    gl_Position = u_projection * vec4(mix(u_rect.xy, u_rect.zw, corners[gl_VertexID]), 0.0, 1.0);
}
)";

const char* kSolidFragmentShader = R"(#version 330 core
uniform vec4 u_colour;
out vec4 o_color;
void main() { o_color = u_colour; }
)";

// Marks a list's command as a solid rectangle of the pass's own; never called.
void solid_marker(const ImDrawList*, const ImDrawCmd*) {}

// A buffer's new size when `needed` bytes do not fit: twice as much, so a list that grows now and then
// re-specifies it a few times in the window's life, not every frame.
std::size_t grown_capacity(std::size_t capacity, std::size_t needed) {
    // Starting from 4096 keeps the loop from doubling zero for ever. An empty buffer asked for
    // 10000 bytes goes 4096, 8192, 16384.
    std::size_t c = capacity > 0 ? capacity : 4096;
    while (c < needed) c *= 2;
    return c;
}

// Decides what the constructor promises ImGui, and must agree with the draw call that draw() is
// built with: a list made with vertex offsets comes out wrong if the draw ignores them.
constexpr bool kBaseVertex =
#if defined(__EMSCRIPTEN__)
    false;  // WebGL 2 draws no indices from a base vertex: a list keeps to 16-bit indices
#else
    true;
#endif

}  // namespace

// Members are initialised in the order the class declares them, so each program is linked before
// its uniforms are looked up. Keep that order when adding fields.
UiPass::UiPass()
    : program_(link_program(kListVertexShader, kListFragmentShader)),
      projection_at_(uniform_at(program_, "u_projection")),
      solid_program_(link_program(kSolidVertexShader, kSolidFragmentShader)),
      solid_projection_at_(uniform_at(solid_program_, "u_projection")),
      solid_rect_at_(uniform_at(solid_program_, "u_rect")),
      solid_colour_at_(uniform_at(solid_program_, "u_colour")),
      no_vertices_(make_vertex_array()),
      font_(make_texture()),
      layout_(make_vertex_array()),
      vertices_(make_buffer()),
      indices_(make_buffer()) {
    // glUniform1i writes to the program in use, hence the bind around it. The sampler keeps unit 0
    // from here on, the unit draw() makes active.
    glUseProgram(program_.id());
    glUniform1i(uniform_at(program_, "u_atlas"), 0);
    glUseProgram(0);

    ImGuiIO& io = ImGui::GetIO();
    // Lets one list hold more vertices than 16-bit indices can reach: ImGui then starts the
    // indices afresh and gives the command a VtxOffset.
    if (kBaseVertex) io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Builds the atlas if that has not been done yet. The pixels belong to the atlas, and fonts
    // added later would not be in this texture.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    glBindTexture(GL_TEXTURE_2D, font_.id());
    // The default minifying filter expects mipmaps; with the single level uploaded here the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A row length left over from another upload would skew the rows; 0 means they are packed at
    // the texture's width.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    // ImGui carries this value in its commands' TextureId, and draw() casts it back to the
    // texture's name.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(font_.id())));

    // The vertex array records the index buffer bound while it is current and, at each pointer
    // call, the vertex buffer, so both buffers are bound before the attributes are described.
    glBindVertexArray(layout_.id());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.id());
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), at(offsetof(ImDrawVert, col)));
    // Released before any other unbinding, because the index buffer's binding is part of the
    // vertex array while GL_ARRAY_BUFFER's is not.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The list keeps a pointer, not a copy, so a colour changed through solids() before draw() is the
// one painted.
void UiPass::add_solid(ImDrawList& list, const SolidRect& rect) {
    solids_.push_back(rect);
    list.AddCallback(solid_marker, &solids_.back());
}

// Leaves the list program and layout_ bound again for the next command. It does not touch the
// texture binding, so draw()'s record of the bound texture stays true.
void UiPass::draw_solid(const SolidRect& rect) {
    glUseProgram(solid_program_.id());
    glUniform4f(solid_rect_at_, rect.x0, rect.y0, rect.x1, rect.y1);
    auto channel = [&rect](int shift) { return static_cast<float>((rect.colour >> shift) & 0xff) / 255.0f; };
    glUniform4f(solid_colour_at_, channel(IM_COL32_R_SHIFT), channel(IM_COL32_G_SHIFT),
                channel(IM_COL32_B_SHIFT), channel(IM_COL32_A_SHIFT));
    // A core context wants a vertex array bound even though the shader reads no attributes and
    // picks its corners by gl_VertexID.
    glBindVertexArray(no_vertices_.id());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(layout_.id());
    glUseProgram(program_.id());
}

// Works on the buffers bound at the time: the index buffer comes with layout_, the vertex buffer
// from draw(). Each list is written from offset 0 over the one before it; GL runs commands in
// order, so draws already issued still read the earlier data.
void UiPass::upload(const void* vertices, std::size_t vertex_bytes, const void* indices,
                    std::size_t index_bytes) {
    if (vertex_bytes > vertex_capacity_) {
        vertex_capacity_ = grown_capacity(vertex_capacity_, vertex_bytes);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertex_capacity_), nullptr, GL_STREAM_DRAW);
    }
    if (index_bytes > index_capacity_) {
        index_capacity_ = grown_capacity(index_capacity_, index_bytes);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index_capacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertex_bytes), vertices);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(index_bytes), indices);
}

void UiPass::draw(const ImDrawData& data) {
    const float width = data.DisplaySize.x * data.FramebufferScale.x;
    const float height = data.DisplaySize.y * data.FramebufferScale.y;
    // The solids go here too: their lists will not be drawn, and they would otherwise pile up.
    if (width <= 0 || height <= 0 || data.CmdListsCount == 0) {
        solids_.clear();
        return;
    }

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has factors of its own so that an opaque window stays opaque: half-opaque paint over
    // alpha 1 gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glUseProgram(program_.id());
    // The stored size starts at 0 and empty sizes have returned above, so the first frame drawn
    // sets this. Uniforms belong to a program, so both programs need the matrix.
    if (width != projected_width_ || height != projected_height_) {
        // ImGui's space: the window's pixels from its top left corner.
        const float l = data.DisplayPos.x, r = l + data.DisplaySize.x;
        const float t = data.DisplayPos.y, b = t + data.DisplaySize.y;
        // Written column by column, with y turned over. For a 1280 by 720 window at the origin,
        // (0, 0) maps to (-1, 1) and (1280, 720) to (1, -1).
        const float projection[16] = {2 / (r - l), 0, 0, 0,  0, 2 / (t - b),       0,
                                      0,           0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t),
                                      0,           1};
        glUniformMatrix4fv(projection_at_, 1, GL_FALSE, projection);
        glUseProgram(solid_program_.id());
        glUniformMatrix4fv(solid_projection_at_, 1, GL_FALSE, projection);
        glUseProgram(program_.id());
        projected_width_ = width;
        projected_height_ = height;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(layout_.id());
    // Not part of the vertex array's state, but upload() writes through this binding.
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.id());

    const ImVec2 origin = data.DisplayPos, scale = data.FramebufferScale;
    constexpr GLenum kIndexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    ImTextureID bound = nullptr;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        upload(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
               list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // Recognised by its address. A solid goes on to the same clipping as the triangles;
            // another callback is run as it is.
            const bool solid = cmd.UserCallback == solid_marker;
            if (cmd.UserCallback && !solid) {
                cmd.UserCallback(&list, &cmd);
                continue;
            }
            const float x0 = (cmd.ClipRect.x - origin.x) * scale.x,
                        y0 = (cmd.ClipRect.y - origin.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - origin.x) * scale.x,
                        y1 = (cmd.ClipRect.w - origin.y) * scale.y;
            // An empty rectangle shows nothing, and a negative size would be a GL error.
            if (x1 <= x0 || y1 <= y0) continue;
            // GL counts rows from the bottom.
            glScissor(static_cast<int>(x0), static_cast<int>(height - y1), static_cast<int>(x1 - x0),
                      static_cast<int>(y1 - y0));
            if (solid) {
                draw_solid(*static_cast<const SolidRect*>(cmd.UserCallbackData));
                continue;
            }
            if (cmd.TextureId != bound) {
                bound = cmd.TextureId;
                glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(bound)));
            }
            // With an index buffer bound GL takes this pointer as a byte offset: index 300 at 2
            // bytes each is 600.
            const void* first =
                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(cmd.IdxOffset) * sizeof(ImDrawIdx));
#if defined(__EMSCRIPTEN__)
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), kIndexType, first);
#else
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), kIndexType, first,
                                     static_cast<GLint>(cmd.VtxOffset));
#endif
        }
    }

    // Cleared only after the last list, since the commands point into it.
    solids_.clear();
    // What the passes before it expect to find.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

}  // namespace limo::render
