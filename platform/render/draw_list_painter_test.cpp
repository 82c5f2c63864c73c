/*
 * Paints an image whose texture has no pixels and a text item without fonts into an in-memory
 * surface, then reads the surface back. The log handler gathers errors during painting, so the
 * final count covers setup and three frames together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/draw_list_painter.h"
#include "platform/render/texture.h"
#include "platform/testing/world.h"

using namespace platform;

namespace {

// An overlay item over pixels [x0, x1) x [y0, y1) of the screen (y up).
DrawItem Over(DrawItemKind kind, float x0, float y0, float x1, float y1) {
    DrawItem item;
    item.kind = kind;
    // Corners run round the rectangle: bottom left, top left, top right, bottom right, with y up.
    item.corners = {Vector3(x0, y0, 0), Vector3(x0, y1, 0), Vector3(x1, y1, 0), Vector3(x1, y0, 0)};
    return item;
}

TEST(DrawListPainterTest, MissingTextureAndFontsDrawMagentaAndBoxesWithOneErrorEach) {
    platform::testing::World world;
    std::vector<std::string> errors;
    Log::MessageReceived().Add([&](const std::string& m, const std::string&, LogType type) {
        if (type == LogType::Error) errors.push_back(m);
    });
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    {
        // The inner block ends the painter's life before its renderer is destroyed.
        DrawListPainter painter(renderer, "/nonexistent/fonts");
        DrawList list;
        DrawItem image = Over(DrawItemKind::UIImage, 0, 0, 100, 100);
        image.texture = Asset::Create<Texture2D>("never loaded");
        list.items.push_back(image);
        DrawItem text = Over(DrawItemKind::UIText, 100, 0, 200, 100);
        text.sourceId = 1;
        text.text = "MM";
        text.fontSize = 40.0f;
        text.alignment = TextAlignment::Center;
        list.items.push_back(text);
        // Three frames show that a fault met in each frame is still logged once.
        for (int frame = 0; frame < 3; ++frame) painter.Paint(list, 200, 100);
    }
    SDL_DestroyRenderer(renderer);
    // The pitch is in bytes and a pixel takes 4, so with a pitch of 800, pixel (50, 50) is at
    // index 10050.
    auto pixel = [&](int x, int y) { return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x]; };
    EXPECT_EQ(pixel(50, 50), 0xFFFF00FFu) << "magenta where the picture would be";
    int lit = 0;
    for (int x = 100; x < 200; ++x) lit += pixel(x, 50) == 0xFFFFFFFFu;
    EXPECT_GT(lit, 10) << "a box for each letter";
    EXPECT_LT(lit, 90) << "with gaps between them";
    EXPECT_EQ(errors.size(), 2u) << "one for the fonts, one for the texture, however many frames";
    SDL_FreeSurface(surface);
}

}  // namespace
