/*
 * Paints a list of finished GUI items onto an SDL renderer through a Dear ImGui context of its
 * own. The constructor sets up the context, font and renderer backend, and `_ready` records
 * whether the backend started; drawing and backend shutdown both depend on it. Each draw call runs
 * one complete ImGui frame, turning items into plain rectangles and text instead of ImGui widgets,
 * so no input is handled here.
 */
#include "platform/gui/gui_overlay.h"

#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/render/glyph_cache.h"

namespace platform {
namespace {

// The monospaced face, as the GUI's text metric assumes.
constexpr const char* kFontFile = "DejaVuSansMono.ttf";
constexpr float kFontPixels = 26.0f;

// `alpha` scales the colour's own alpha: an outline at 0.25 on a disabled item (0.5) ends up at
// 0.125.
ImU32 ToImGui(Color c, float alpha = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b),
                                                 Mathf::Clamp01(c.a * alpha)));
}

// Column and row of an anchor: 0 left/upper, 1 centre/middle, 2 right/lower.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
// Relies on anchors being numbered row by row, three to a row: value 5 gives column 2 and row 1.
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }

}  // namespace

GuiOverlay::GuiOverlay(SDL_Renderer* renderer) {
    IMGUI_CHECKVERSION();
    // The setup calls below act on the current context, so the caller's is remembered and put back
    // at the end.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep ImGui from writing its settings and log files to disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    const std::filesystem::path font = std::filesystem::path(GlyphCache::kDefaultFontFolder) / kFontFile;
    // With an error code the check returns false instead of throwing, so an unreadable path also
    // leads to the built-in font.
    std::error_code error;
    if (std::filesystem::is_regular_file(font, error))
        _font = io.Fonts->AddFontFromFileTTF(font.string().c_str(), kFontPixels);
    if (!_font) {
        Log::Error("[GuiOverlay] Open: " + font.string() + " not found; using the built-in font");
        _font = io.Fonts->AddFontDefault();
    }
    _ready = ImGui_ImplSDLRenderer_Init(renderer);
    if (!_ready) Log::Error("[GuiOverlay] Open: the GUI renderer did not start; the GUI is not drawn");
    ImGui::SetCurrentContext(previous ? previous : _context);
}

GuiOverlay::~GuiOverlay() {
    ImGui::SetCurrentContext(_context);
    // The backend must shut down while its context still exists.
    if (_ready) ImGui_ImplSDLRenderer_Shutdown();
    ImGui::DestroyContext(_context);
}

void GuiOverlay::Draw(const std::vector<GUIItem>& items, int width, int height) {
    if (!_ready || items.empty() || width <= 0 || height <= 0) return;
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // ImGui needs a positive time step; a fixed one will do, as nothing drawn here depends on
    // time.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();
    // The foreground list belongs to no window, so no Begin/End is needed, and later items cover
    // earlier ones.
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    for (const GUIItem& item : items) {
        const float alpha = item.enabled ? 1.0f : 0.5f;
        const ImVec2 min(item.rect.XMin(), item.rect.YMin()), max(item.rect.XMax(), item.rect.YMax());
        // Passing true intersects the clip with the one already in force; each push is matched by
        // the pop at the end of the loop.
        draw->PushClipRect(ImVec2(item.clip.XMin(), item.clip.YMin()), ImVec2(item.clip.XMax(), item.clip.YMax()),
                           true);
        ImVec2 textMin = min, textMax = max;
        switch (item.kind) {
            case GUIItemKind::Box:
                draw->AddRectFilled(min, max, ToImGui(item.backgroundColor, alpha), 3.0f);
                draw->AddRect(min, max, ToImGui({1.0f, 1.0f, 1.0f, 0.25f}, alpha), 3.0f);
                break;
            case GUIItemKind::Button:
            case GUIItemKind::RepeatButton: {
                // A held button is darkened by a quarter with its alpha kept: 0.8 becomes 0.6.
                const Color fill = item.on ? Color(item.backgroundColor.r * 0.75f, item.backgroundColor.g * 0.75f,
                                                   item.backgroundColor.b * 0.75f, item.backgroundColor.a)
                                           : item.backgroundColor;
                draw->AddRectFilled(min, max, ToImGui(fill, alpha), 5.0f);
                draw->AddRect(min, max, ToImGui({1.0f, 1.0f, 1.0f, 0.45f}, alpha), 5.0f, 0, 1.5f);
                break;
            }
            case GUIItemKind::Toggle: {
                // The box is centred vertically and never wider than the item: at height 20 and
                // width 100 its side is 16, it starts 2 down, and the text starts 22 in.
                const float side = std::min(item.rect.height * 0.8f, item.rect.width);
                const ImVec2 boxMin(min.x, min.y + (item.rect.height - side) * 0.5f);
                const ImVec2 boxMax(boxMin.x + side, boxMin.y + side);
                draw->AddRectFilled(boxMin, boxMax, ToImGui({0.12f, 0.12f, 0.12f, 1.0f}, alpha), 3.0f);
                draw->AddRect(boxMin, boxMax, ToImGui({0.8f, 0.8f, 0.8f, 1.0f}, alpha), 3.0f);
                if (item.on)
                    draw->AddRectFilled(ImVec2(boxMin.x + side * 0.25f, boxMin.y + side * 0.25f),
                                        ImVec2(boxMax.x - side * 0.25f, boxMax.y - side * 0.25f),
                                        ToImGui({0.4f, 0.85f, 0.4f, 1.0f}, alpha), 2.0f);
                textMin.x += side + 6.0f;
                break;
            }
            case GUIItemKind::TextField:
                draw->AddRectFilled(min, max, ToImGui(item.backgroundColor, alpha), 2.0f);
                draw->AddRect(min, max, ToImGui({0.7f, 0.7f, 0.7f, 1.0f}, alpha), 2.0f);
                textMin.x += 4.0f;
                break;
            case GUIItemKind::VerticalScrollbar:
            case GUIItemKind::HorizontalScrollbar:
                draw->AddRectFilled(min, max, ToImGui({0.5f, 0.5f, 0.5f, 0.35f}, alpha), 4.0f);
                break;
            case GUIItemKind::Label:
            case GUIItemKind::ScrollView: break;
        }
        if (!item.text.empty()) {
            const float size = static_cast<float>(item.fontSize);
            const char* text = item.text.c_str();
            const ImVec2 extent = _font->CalcTextSizeA(size, FLT_MAX, 0.0f, text);
            // Column 0, 1 or 2 takes none, half or all of the free width: 40 wide text in 100
            // shifts by 0, 30 or 60. Text wider than its space makes this negative, so centred
            // text spills out evenly on both sides until the clip cuts it.
            const float x =
                textMin.x + (textMax.x - textMin.x - extent.x) * 0.5f * static_cast<float>(Column(item.alignment));
            const float y =
                textMin.y + (textMax.y - textMin.y - extent.y) * 0.5f * static_cast<float>(Row(item.alignment));
            draw->AddText(_font, size, ImVec2(x, y), ToImGui(item.color, alpha), text);
        }
        draw->PopClipRect();
    }
    // Render closes the frame and builds the draw data that the backend then submits.
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace platform
