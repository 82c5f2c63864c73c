/*
 * Checks a texture setting with nothing set, with only a path, and with both a path and a texture.
 * The path has no file behind it, so the checks show which source was used.
 */
#include "app/settings/resource_loaded_texture.h"

#include <gtest/gtest.h>

#include "app/app_types.h"
#include "platform/core/resources.h"
#include "platform/testing/world.h"

using VexloEngine::ResourceLoadedTexture;

namespace {

TEST(ResourceLoadedTextureTest, GivenTextureWinsOverThePathAndNeitherIsNotValid) {
    platform::testing::World world;
    VexloEngine::RegisterAppTypes();
    ResourceLoadedTexture none;
    EXPECT_FALSE(none._pIsValid());
    EXPECT_EQ(none._pTexture(), nullptr);

    ResourceLoadedTexture both;
    both._resourcePath = "ui/missing";
    // Valid means only that a source is set: this path counts although no texture was written for
    // it.
    EXPECT_TRUE(both._pIsValid());
    EXPECT_EQ(both.ToString(), "ui/missing");
    auto* texture = platform::Asset::Create<platform::Texture2D>("Coin");
    both._preLoadedTexture = texture;
    EXPECT_EQ(both._pTexture(), texture);
    EXPECT_EQ(both.ToString(), "Coin (Texture2D)");
}

}  // namespace
