#include "platform/render/ui_painter.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <filesystem>

namespace limo::render {

namespace {

ImU32 to_imgui(ui::Color c) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// A font drawn large and scaled down stays sharp at every window size; the system's DejaVu Sans when it
// is there, else ImGui's own.
ImFont* load_font(ImGuiIO& io) {
    for (const char* path :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"})
        if (std::filesystem::exists(path))
            if (ImFont* f = io.Fonts->AddFontFromFileTTF(path, 48.0f)) return f;
    return io.Fonts->AddFontDefault();
}

}  // namespace

UiPainter::UiPainter() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini in the player's folder
    io.LogFilename = nullptr;
    font_ = load_font(io);
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

UiPainter::~UiPainter() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
}

void UiPainter::paint(const UiSnapshot& ui, const Letterbox& box, float frame_seconds) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(box.window_width), static_cast<float>(box.window_height));
    io.DeltaTime = std::max(frame_seconds, 1e-4f);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    auto corner = [&](float x, float y) {
        Point p = box.to_window({x, y});
        return ImVec2(p.x, p.y);
    };
    for (const auto& c : ui.commands) {
        ImVec2 a = corner(c.rect.x, c.rect.y), b = corner(c.rect.x + c.rect.w, c.rect.y + c.rect.h);
        if (c.kind == UiCommand::Kind::Quad) {
            list->AddRectFilled(a, b, to_imgui(c.color));
            continue;
        }
        // Text: each line centred across the rectangle, the block centred down it, clipped to it.
        float total = 0;
        for (auto& line : c.lines) total += line.height * 1.15f * box.scale;
        float y = (a.y + b.y) / 2 - total / 2;
        list->PushClipRect(a, b, true);
        for (auto& line : c.lines) {
            float h = line.height * 1.15f * box.scale;
            float width = 0;
            for (auto& run : line.runs)
                width += font_->CalcTextSizeA(run.size * box.scale, 1e9f, 0, run.text.c_str()).x;
            float x = (a.x + b.x) / 2 - width / 2;
            for (auto& run : line.runs) {
                float size = run.size * box.scale;
                list->AddText(font_, size, ImVec2(x, y + (h - size * 1.15f)), to_imgui(c.color),
                              run.text.c_str());
                x += font_->CalcTextSizeA(size, 1e9f, 0, run.text.c_str()).x;
            }
            y += h;
        }
        list->PopClipRect();
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace limo::render
