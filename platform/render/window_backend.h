#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/gui/gui_overlay.h"
#include "platform/input/window_input.h"
#include "platform/render/draw_list_painter.h"
#include "platform/render/render_backend.h"

namespace platform {

struct WindowSettings {
    static constexpr int kDefaultWidth = 540;  // a phone held upright
    static constexpr int kDefaultHeight = 960;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    bool hidden = false;  // nothing on the display (screenshots)
    std::string title = "Station";
};

// Frames drawn with SDL_Renderer: into a resizable window (hardware renderer with vsync where
// there is one, else the software renderer), or into memory (software renderer, no display).
// The drawing size, the display's density and the safe area go to Screen; the window's events
// go through WindowInput. The immediate GUI is drawn over each frame when it is presented.
class WindowBackend final : public RenderBackend {
public:
    // Null, logged, when no window can be opened.
    static std::unique_ptr<WindowBackend> Open(const WindowSettings& settings);
    static std::unique_ptr<WindowBackend> OpenInMemory(int width, int height);
    ~WindowBackend() override;
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    void BeginFrame(int frame) override;
    void Submit(const DrawList& list) override;
    void EndFrame() override;

    // Takes the window's events; false once it was asked to close or was lost.
    bool PumpEvents();
    // The window or its display went away from outside: nothing more is shown.
    bool Lost() const;
    // Draws the immediate GUI over the frame and shows it (waiting for the display's refresh
    // with vsync). With a path, the frame is also written there as PNG first.
    bool Present(const std::string& screenshotPath = "");
    // Whether Present waits for the display.
    bool VSync() const { return _vsync; }
    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    WindowBackend() = default;
    bool Start(SDL_Renderer* renderer);
    // Follows the window's size into Screen and the input's mapping.
    void UpdateSurface();
    bool WritePng(const std::string& path);

    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;  // drawing into memory
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<DrawListPainter> _painter;
    std::unique_ptr<GuiOverlay> _gui;
    WindowInput _input;
    int _width = 0, _height = 0;
    bool _vsync = false;
    bool _videoStarted = false;
};

}  // namespace platform
