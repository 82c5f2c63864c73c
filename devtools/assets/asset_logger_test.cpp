/*
 * Checks grouping, sorting, column layout, difference colours and slot storage, mostly against
 * exact report text. Each test opens its own World before creating assets, and the expected counts
 * hold only if that world starts without others. Padding inside the expected strings is
 * significant, so a change of column width has to be made here as well.
 */
#include "devtools/assets/asset_logger.h"

#include <gtest/gtest.h>

#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

namespace {

using VexloEngine::AssetLogger;

// Every line of a report that mentions the text.
std::vector<std::string> LinesWith(const std::string& report, const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A newline at the very end adds no empty last line, and an empty report gives an empty list.
    while (start < report.size()) {
        const size_t end = report.find('\n', start);
        // On the last line end is npos, so the count is far too large and substr cuts it to what
        // remains.
        const std::string line = report.substr(start, end - start);
        if (line.find(text) != std::string::npos) lines.push_back(line);
        // Without this exit npos + 1 would wrap to 0 and the scan would start over without end.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

TEST(AssetLogger, GroupsLookAlikesAndWritesOneLinePerGroup) {
    platform::testing::World world;
    platform::Texture2D::Create(2, 2, platform::TextureFormat::RGBA32, "grass");
    platform::Texture2D::Create(2, 2, platform::TextureFormat::RGBA32, "grass");
    // Differs from the two before only in format, which is enough for a group of its own.
    platform::Texture2D::Create(2, 2, platform::TextureFormat::RGB24, "grass");
    platform::Texture2D::Create(32, 24, platform::TextureFormat::RGBA32, "");
    platform::AudioClip::Create("horn", 22050, 2, 44100)->SetLoadType(platform::AudioClipLoadType::Streaming);
    platform::AudioClip::Create("horn", 22050, 2, 44100);
    platform::Mesh* mesh = platform::Mesh::Create("track");
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    platform::Material::Create(platform::Shader::Find("Unlit/Color"), "paint");

    const auto snapshot = AssetLogger::CreateSnapshot();
    ASSERT_EQ(snapshot->_textureInfos.size(), 3u);
    // The totals are 3072, 32 and 12 bytes, so the single unnamed texture precedes the pair of
    // "grass".
    EXPECT_EQ(snapshot->_textureInfos[0]._count, 1) << "the largest total first";
    EXPECT_EQ(snapshot->_textureInfos[1]._count, 2);
    // RGBA32 takes 4 bytes a pixel and RGB24 takes 3: 3072 + 2 * 16 + 2 * 2 * 3 = 3116.
    EXPECT_EQ(AssetLogger::Snapshot::GetTotalAssetsMemory(snapshot->_textureInfos), 32 * 24 * 4 + 2 * 16 + 12);
    ASSERT_EQ(snapshot->_audioInfos.size(), 1u) << "the load type does not tell clips apart";
    EXPECT_EQ(snapshot->_audioInfos[0]._count, 2);

    const std::string report = snapshot->ToString();
    // The heading counts assets, not groups: four textures in three groups, and 3116 / 1024 rounds
    // to 3.0.
    EXPECT_EQ(report.substr(0, report.find('\n')), "Texture:         4 (   3.0 KB)");
    // Each key must pick out a single line, which is why one includes the format: "name: grass"
    // alone would match two. Sizes are those of one asset, so "horn" shows 22050 * 2 * 4 = 176400
    // bytes, or 172.3 KB, although its count is 2.
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"name: [no name]", "  1 x    3.0 KB Texture2D        32*24   format: RGBA32         name: [no name]"},
        {"RGBA32         name: grass", "  2 x   16.0 B  Texture2D         2*2    format: RGBA32         name: grass"},
        {"RGB24", "  1 x   12.0 B  Texture2D         2*2    format: RGB24          name: grass"},
        {"name: horn", "  2 x  172.3 KB length: 0.5    channels: 2 loadType: Streaming          name: horn"},
        {"name: track", "  1 x   36.0 B  vertexCount: 3     subMeshCount: 1    name: track"},
        {"name: paint",
         "  1 x    0.0 B  passCount: 1  name: paint                                        shader: Unlit/Color"},
    };
    // Comparing whole lists also catches a line that is written twice.
    for (const auto& [key, line] : lines) EXPECT_EQ(LinesWith(report, key), std::vector<std::string>{line}) << key;
    EXPECT_EQ(LinesWith(report, "---- Mesh ----"),
              std::vector<std::string>{"---------------------------- Mesh ----------------------------"});
}

TEST(AssetLogger, EqualTotalsKeepTheOrderTheyWereFoundIn) {
    platform::testing::World world;
    // Four textures of 4 bytes each tie, so only a sort that keeps the order of equals passes.
    for (const char* name : {"a", "b", "c", "d"}) platform::Texture2D::Create(1, 1, platform::TextureFormat::RGBA32, name);
    // Created last but 64 bytes in size, so it has to move to the front past the tied ones.
    platform::Texture2D::Create(4, 4, platform::TextureFormat::RGBA32, "big");
    const auto snapshot = AssetLogger::CreateSnapshot();
    std::vector<std::string> names;
    for (const auto& info : snapshot->_textureInfos) names.push_back(info._name);
    EXPECT_EQ(names, (std::vector<std::string>{"big", "a", "b", "c", "d"}));
}

TEST(AssetLogger, DifferencesAreColouredByDirection) {
    platform::testing::World world;
    platform::Texture2D* old = platform::Texture2D::Create(2, 2, platform::TextureFormat::RGBA32, "old");
    AssetLogger::SaveSnapshot(0);
    const std::string unchanged = AssetLogger::GetDiffWithSavedSnapshot(0)->ToString(true);
    EXPECT_EQ(unchanged.substr(0, unchanged.find('\n')),
              "Texture:     <color=#7F7F7F>    ±0</color> (<color=#7F7F7F>  ±0.0 B </color>)");
    // Only entry lines have " x " between count and size, so this shows that unchanged groups are
    // left out.
    EXPECT_TRUE(LinesWith(unchanged, " x ").empty()) << "no entry lines without a change";
    // Section headings are written even when nothing follows them.
    EXPECT_EQ(LinesWith(unchanged, "-- Material --").size(), 1u);

    // Destroyed at once, so that the texture is already gone when the present is compared with
    // slot 0.
    platform::Object::DestroyImmediate(old);
    platform::Texture2D::Create(1, 1, platform::TextureFormat::RGBA32, "new");
    platform::Texture2D::Create(1, 1, platform::TextureFormat::RGBA32, "new");
    const auto difference = AssetLogger::GetDiffWithSavedSnapshot(0);
    // One group vanished and one appeared, and the two new textures share an entry with count +2.
    ASSERT_EQ(difference->_textureInfos.size(), 2u);
    const std::string report = difference->ToString(true);
    EXPECT_EQ(LinesWith(report, "name: old"),
              std::vector<std::string>{"<color=#FFFFFF>  -1 x</color>   16.0 B  Texture2D         2*2    format: "
                                       "RGBA32         name: old"});
    EXPECT_EQ(LinesWith(report, "name: new"),
              std::vector<std::string>{"<color=#FF0000>  +2 x</color>    4.0 B  Texture2D         1*1    format: "
                                       "RGBA32         name: new"});
    // Each number gets its own colour: the count rises by -1 + 2 = +1, while memory falls by 16 -
    // 8 = 8 bytes.
    EXPECT_EQ(LinesWith(report, "Texture: "),
              std::vector<std::string>{"Texture:     <color=#FF0000>    +1</color> (<color=#FFFFFF>  -8.0 B </color>)"});
}

TEST(AssetLogger, SlotsGrowWithEmptyEntries) {
    platform::testing::World world;
    AssetLogger::SaveSnapshot(2);
    // An earlier test saves to slot 0, so within one process this also relies on the static slots
    // being cleared between tests.
    EXPECT_EQ(AssetLogger::GetSavedSnapshot(0), nullptr);
    EXPECT_EQ(AssetLogger::GetSavedSnapshot(1), nullptr);
    EXPECT_NE(AssetLogger::GetSavedSnapshot(2), nullptr);
    EXPECT_EQ(AssetLogger::GetSavedSnapshot(-1), nullptr);
    EXPECT_EQ(AssetLogger::GetDiffWithSavedSnapshot(0), nullptr);
    EXPECT_EQ(AssetLogger::GetDiffWithSavedSnapshot(5), nullptr);
    platform::SceneObject::Create("new object");
    // The difference covers the count of world objects too, and the one object created after
    // saving makes it 1.
    EXPECT_EQ(AssetLogger::GetDiffWithSavedSnapshot(2)->_pTotalWorldObjects(), 1);
}

}  // namespace
