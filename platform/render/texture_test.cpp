/*
 * Covers pixel addressing, the channel rules of each format, image loading and sprites cut from a
 * texture. Rejected calls are checked by their return value and, in two of the tests, also by the
 * number of entries in the fixture's errors.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/resources.h"
#include "platform/render/image_decode.h"
#include "platform/render/memory_profiler.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/ui_test_support.h"

using namespace platform;

namespace {

using TextureTest = platform::testing::UiTest;

// A 2 x 2 PNG, rows from the top: red, green / blue, white (all opaque).
const std::vector<std::uint8_t> kPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x12, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xc0, 0x00, 0xc2, 0x0c, 0xff, 0x81, 0x00, 0x00, 0x1f, 0xee,
    0x05, 0xfb, 0x0b, 0xd9, 0x68, 0x8b, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST_F(TextureTest, PixelsAreAddressedFromTheBottomLeftAndClampedAtTheEdges) {
    Texture2D* texture = Texture2D::Create(2, 3, TextureFormat::RGBA32, "T");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPixel(0, 0), Color::Clear());
    // Index 5 in the 2 x 3 picture, the last pixel, which the clamped read and the GetPixels32
    // check below both reach.
    texture->SetPixel(1, 2, Color::Red());
    EXPECT_EQ(texture->GetPixel(1, 2), Color::Red());
    EXPECT_EQ(texture->GetPixel(5, 9), Color::Red()) << "clamped to the top-right pixel";
    EXPECT_EQ(texture->GetPixels32()[5], Color32(255, 0, 0, 255));
    // Five pixels for a picture of six are refused; the next call passes exactly six.
    EXPECT_FALSE(texture->SetPixels32(std::vector<Color32>(5)));
    EXPECT_TRUE(texture->SetPixels32(std::vector<Color32>(6, Color32(0, 0, 255, 128))));
    // Neither SetPixel nor SetPixels32 counts as an apply.
    EXPECT_EQ(texture->AppliedVersion(), 0);
    texture->Apply();
    EXPECT_EQ(texture->AppliedVersion(), 1);
    EXPECT_EQ(MemoryProfiler::GetRuntimeMemorySize(texture), 2 * 3 * 4);
    EXPECT_EQ(Texture2D::Create(0, 3), nullptr);
    EXPECT_EQ(Texture2D::Create(16385, 1), nullptr);
    // One for the wrong pixel count and one for each of the two refused sizes.
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(TextureTest, FormatsReadOnlyTheirChannels) {
    Texture2D* rgb = Texture2D::Create(1, 1, TextureFormat::RGB24);
    // The alpha of 0.2 is stored but reads back as 1, so the result equals opaque red.
    rgb->SetPixel(0, 0, {1, 0, 0, 0.2f});
    EXPECT_EQ(rgb->GetPixel(0, 0), Color::Red());
    EXPECT_EQ(MemoryProfiler::GetRuntimeMemorySize(rgb), 3);
    Texture2D* alpha = Texture2D::Create(1, 1, TextureFormat::Alpha8);
    // Black with full alpha reads as white, because Alpha8 gives back nothing but the alpha.
    alpha->SetPixel(0, 0, {0, 0, 0, 1});
    EXPECT_EQ(alpha->GetPixel(0, 0), Color::White());
}

TEST_F(TextureTest, LoadImageDecodesWithTheTopRowLast) {
    // Starts at 1 x 1 so that the load has to change the size as well.
    Texture2D* texture = Texture2D::Create(1, 1);
    ASSERT_TRUE(texture->LoadImage(kPng));
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->Height(), 2);
    EXPECT_EQ(texture->GetPixel(0, 1), Color::Red()) << "the picture's top-left";
    // Bottom right, the last pixel of the decoder's last row. Together with the check above it
    // shows that rows are turned over and columns are not.
    EXPECT_EQ(texture->GetPixel(1, 0), Color::White());
    EXPECT_EQ(texture->AppliedVersion(), 1);
    const std::vector<std::uint8_t> junk = {1, 2, 3};
    // The failed load must leave size and pixels alone and log once.
    EXPECT_FALSE(texture->LoadImage(junk));
    EXPECT_EQ(texture->Width(), 2) << "unchanged";
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(TextureTest, SpritesAreAreasOfATexture) {
    Texture2D* texture = Texture2D::Create(64, 32);
    Sprite* sprite = Sprite::Create(texture, Rect(16, 0, 32, 16), {0.5f, 0.5f}, 16);
    ASSERT_NE(sprite, nullptr);
    // The area divided by the texture size: 16 / 64 = 0.25, 32 / 64 = 0.5 and 16 / 32 = 0.5. Size
    // divides the 32 x 16 area by the last argument, 16.
    EXPECT_EQ(sprite->UvRect(), Rect(0.25f, 0, 0.5f, 0.5f));
    EXPECT_EQ(sprite->Size(), Vector2(2, 1));
    // The area would end at 40 + 32 = 72, past the width of 64.
    EXPECT_EQ(Sprite::Create(texture, Rect(40, 0, 32, 16)), nullptr);
    EXPECT_EQ(Sprite::Create(nullptr, Rect(0, 0, 1, 1)), nullptr);
}

}  // namespace
