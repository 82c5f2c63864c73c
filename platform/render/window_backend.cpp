/*
 * Draws frames through an SDL renderer that targets either a window or a surface in memory. Both
 * ways of opening end in Start, which builds the painter and the GUI overlay on the renderer and
 * takes over the first drawing size. A frame then goes through PumpEvents, Submit and Present,
 * where the GUI is added last. On X11, error handlers set a flag shared by the process, which Lost
 * reads so that the frame loop can stop by itself.
 */
#include "platform/render/window_backend.h"

#include <vector>

#include "platform/core/log.h"
#include "platform/render/image_encode.h"
#include "platform/ui/screen.h"

// Last: it brings Xlib's macros.
#include <SDL_syswm.h>

namespace platform {
namespace {

// Set from Xlib's handlers when the window or the display went away from outside (another
// program destroyed the window, the display server died). Xlib's defaults would exit() inside
// a draw call, saving nothing; the frame loop quits through the saving path instead.
bool g_windowLost = false;

int OnXError(Display*, XErrorEvent*) {
    g_windowLost = true;
    return 0;
}

// Xlib calls the display's exit handler once this returns, and the default one ends the process,
// so OnXIOErrorExit is needed as well.
int OnXIOError(Display*) {
    g_windowLost = true;
    return 0;
}

// Returning keeps the process alive; Xlib fails every later call on that display.
void OnXIOErrorExit(Display*, void*) { g_windowLost = true; }

void WatchForLoss(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL compares this version with its own and refuses the query when it is not filled in.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // Cleared so that the loss of an earlier window does not count against this one. The first two
    // handlers below are set for the whole process, the third for this display.
    g_windowLost = false;
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
    XSetIOErrorExitHandler(info.info.x11.display, OnXIOErrorExit, nullptr);
}

}  // namespace

std::unique_ptr<WindowBackend> WindowBackend::Open(const WindowSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("[WindowBackend] Open: no display: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<WindowBackend> backend(new WindowBackend());
    // Set before anything else can fail, so that the destructor shuts the video subsystem down on
    // each early return below.
    backend->_videoStarted = true;
    // SDL reads this hint when a texture is created, so it has to be set before the painter and
    // the overlay exist.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    const Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    backend->_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        settings.width, settings.height, flags);
    if (!backend->_window) {
        Log::Error(std::string("[WindowBackend] Open: the window did not open: ") + SDL_GetError());
        return nullptr;
    }
    WatchForLoss(backend->_window);
    // A hidden window is read back, which the software renderer does reliably everywhere.
    SDL_Renderer* renderer = settings.hidden ? nullptr
                                             : SDL_CreateRenderer(backend->_window, -1,
                                                                  SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Serves hidden windows and also those for which no accelerated renderer could be made.
    if (!renderer) renderer = SDL_CreateRenderer(backend->_window, -1, SDL_RENDERER_SOFTWARE);
    if (!backend->Start(renderer)) return nullptr;
    // Asked of the renderer itself, because the fallback was requested without vsync.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    backend->_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return backend;
}

// Does not start the video subsystem, so _videoStarted stays false and the destructor leaves it
// alone.
std::unique_ptr<WindowBackend> WindowBackend::OpenInMemory(int width, int height) {
    std::unique_ptr<WindowBackend> backend(new WindowBackend());
    backend->_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!backend->_surface) {
        Log::Error(std::string("[WindowBackend] OpenInMemory: ") + SDL_GetError());
        return nullptr;
    }
    if (!backend->Start(SDL_CreateSoftwareRenderer(backend->_surface))) return nullptr;
    return backend;
}

// Takes ownership of the renderer. A null one is accepted and logged here, which lets both callers
// pass on the result of creation unchecked.
bool WindowBackend::Start(SDL_Renderer* renderer) {
    if (!renderer) {
        Log::Error(std::string("[WindowBackend] Open: no renderer: ") + SDL_GetError());
        return false;
    }
    _renderer = renderer;
    _painter = std::make_unique<DrawListPainter>(renderer);
    _gui = std::make_unique<GuiOverlay>(renderer);
    UpdateSurface();
    return true;
}

WindowBackend::~WindowBackend() {
    // Both were built on the renderer and have to go before it is destroyed; the renderer in turn
    // goes before the window or surface it draws to.
    _painter.reset();
    _gui.reset();
    // A lost display cannot answer: SDL would wait for it for ever. The process is ending.
    if (Lost()) return;
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    if (_surface) SDL_FreeSurface(_surface);
    if (_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowBackend::UpdateSurface() {
    int width = 0, height = 0;
    // Without a usable size the previous one stays in force.
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0 || width < 1 || height < 1) return;
    if (width != _width || height != _height) {
        _width = width;
        _height = height;
        Screen::SetResolution(width, height);
    }
    float pixelsPerPoint = 1.0f;
    if (_window) {
        int points = 0, pointsHigh = 0;
        SDL_GetWindowSize(_window, &points, &pointsHigh);
        // Window sizes are in points and the output in pixels: 1080 pixels across 540 points give
        // 2, and the display's density is scaled by the same factor. In memory it stays 1.
        if (points > 0) pixelsPerPoint = static_cast<float>(width) / static_cast<float>(points);
        float dpi = 0.0f;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(_window), &dpi, nullptr, nullptr) == 0 && dpi > 0.0f &&
            dpi * pixelsPerPoint != Screen::Dpi())
            Screen::SetDpi(dpi * pixelsPerPoint);
    }
    _input.SetSurface(pixelsPerPoint, height);
}

// Without a window this is false even when the shared flag is set, so drawing into memory goes on.
bool WindowBackend::Lost() const { return _window && g_windowLost; }

bool WindowBackend::PumpEvents() {
    if (Lost()) return false;
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Done before the event is handled, so that input is mapped with the new size.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSurface();
        // Handle stands first so that it still runs after a close request; the rest of the queue
        // is taken in too.
        open = _input.Handle(event) && open;
    }
    _input.EndFrame();
    return open && !Lost();
}

void WindowBackend::BeginFrame(int) {}

void WindowBackend::Submit(const DrawList& list) { _painter->Paint(list, _width, _height); }

void WindowBackend::EndFrame() {}

bool WindowBackend::Present(const std::string& screenshotPath) {
    if (Lost()) return false;
    _gui->Draw(Gui::Drawn(), _width, _height);
    // Read after the GUI is drawn, so the picture includes it, and before presenting, since SDL
    // does not keep the back buffer's contents afterwards. A failed write is returned as false,
    // but the frame is still shown.
    const bool written = screenshotPath.empty() || WritePng(screenshotPath);
    SDL_RenderPresent(_renderer);
    return written;
}

bool WindowBackend::WritePng(const std::string& path) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4);
    // The rows are tightly packed, _width * 4 bytes each, to match the buffer above.
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), _width * 4) != 0) {
        Log::Error(std::string("[WindowBackend] Present: the frame could not be read: ") + SDL_GetError());
        return false;
    }
    // The frame is opaque, whatever the blending left in its alpha.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    // Qualified because the member of the same name hides the free function.
    if (!platform::WritePng(path, _width, _height, pixels)) {
        Log::Error("[WindowBackend] Present: " + path + " could not be written");
        return false;
    }
    return true;
}

}  // namespace platform
