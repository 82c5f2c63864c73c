#pragma once
#include <vector>

#include "platform/gui/gui.h"

struct SDL_Renderer;
struct ImGuiContext;
struct ImFont;

namespace platform {

// Draws what the immediate GUI's last repaint drew over the frame, through Dear ImGui's draw
// lists and its SDL_Renderer backend. Input does not go through Dear ImGui: the window's events
// reach the platform GUI as its own events, so the recorded GUI and the drawn one agree.
class GuiOverlay {
public:
    explicit GuiOverlay(SDL_Renderer* renderer);
    ~GuiOverlay();
    GuiOverlay(const GuiOverlay&) = delete;
    GuiOverlay& operator=(const GuiOverlay&) = delete;

    // Items are in pixels from the top-left of a width x height output.
    void Draw(const std::vector<GUIItem>& items, int width, int height);

private:
    ImGuiContext* _context = nullptr;
    ImFont* _font = nullptr;
    bool _ready = false;
};

}  // namespace platform
