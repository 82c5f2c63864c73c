/*
 * Runs the HUD pieces in a test world and checks what the player would see. The in-game screen is
 * driven by real money, area and capacity changes, with its show and exit handlers called
 * directly. The loading bar follows a real additive load, and emoji bursts are followed through
 * the active flags of the pooled copies. Tests step the world by hand between checks, so delayed
 * effects can be seen before and after they happen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/scenes/scene_loader.h"
#include "game/game_test_support.h"
#include "game/hud/emoji_burst.h"
#include "game/hud/screen_in_game.h"
#include "game/hud/screen_loading.h"
#include "platform/core/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

using game_testing::Station;
using platform::SceneObject;

namespace {

class HudTest : public ::testing::Test {
protected:
    HudTest() { game_testing::RegisterTypes(); }
    platform::testing::World world;
};

// A HUD with its three texts, shown by calling the screen's own show.
struct Hud : ScreenInGame {
    static Hud* Make() {
        SceneObject* object = SceneObject::Create("ScreenInGame");
        // Kept inactive until the labels are set, so the screen never becomes active without them.
        object->SetActive(false);
        auto* hud = object->AddComponent<Hud>();
        hud->_txtCash = Label("Cash", object);
        hud->_txtEarningsPerSecond = Label("Earnings", object);
        hud->_txtCitizens = Label("Citizens", object);
        object->SetActive(true);
        return hud;
    }
    static platform::Label* Label(const std::string& name, SceneObject* parent) {
        return SceneObject::Create(name, parent->GetTransform())->AddComponent<platform::Label>();
    }
    void Show() { OnShowScreen(); }
    void Exit() { OnExitScreen(); }
};

TEST_F(HudTest, TextsFollowTheMoneyTheIncomeAndTheCitizens) {
    Station s;
    AreaTicketWindow* window = s.AddWindow(1.0f);
    s.Start();
    Hud* hud = Hud::Make();
    hud->Show();
    struct Case {
        double money;
        const char* text;
    };
    for (const Case& c : {Case{999, "999"}, Case{1500, "1.5K"}, Case{2500000, "2.5M"}}) {
        // Reset raises no event, so the text checked below comes from AddMoney alone, and each
        // case starts from 0.
        s.currency->Reset();
        s.currency->AddMoney(c.money);
        EXPECT_EQ(hud->_txtCash->Text(), c.text);
    }
    EXPECT_EQ(hud->_txtEarningsPerSecond->Text(), "0/s");
    // The upgrade reaches the label through the currency controller, which passes every area level
    // change on as an earnings change.
    window->Upgrade();
    EXPECT_NE(hud->_txtEarningsPerSecond->Text(), "0/s");
    EXPECT_TRUE(hud->_txtEarningsPerSecond->Text().ends_with("/s"));
    EXPECT_EQ(hud->_txtCitizens->Text(), "0/20");
    s.capacity->Upgrade();
    EXPECT_EQ(hud->_txtCitizens->Text(), "0/40");
    hud->Exit();
    s.currency->AddMoney(1.0e9);
    EXPECT_NE(hud->_txtCash->Text(), "1G") << "no updates once the HUD has left";
}

TEST_F(HudTest, TheLoadingBarFillsAsTheLoadComesIn) {
    SceneObject* object = SceneObject::Create("Loading");
    object->SetActive(false);
    auto* screen = object->AddComponent<ScreenLoading>();
    auto* fill = SceneObject::Create("Fill", object->GetTransform())->AddComponent<platform::Image>();
    fill->SetType(platform::ImageType::Filled);
    fill->SetFillAmount(0.0f);
    screen->_loadingBarFill = fill;
    object->SetActive(true);
    // Without a loader, Update returns before it touches the bar, so half a second leaves it at 0.
    world.Run(0.5);
    EXPECT_EQ(fill->FillAmount(), 0.0f) << "no scene loader";
    auto* loader = SceneObject::Create("Loader")->AddComponent<VexloEngine::SceneLoader>();
    loader->levelName = "Empty";
    loader->_dontDestroyOnLoad = false;
    loader->loadAdditively = true;
    ASSERT_TRUE(loader->AttemptLoadLevel(nullptr));
    // The loaded scene restarts from the boot scene, which unloads this one, bar and all.
    const platform::Ref<platform::Image> bar = fill;
    // The highest fill is kept because the bar may be destroyed between two frames, after which it
    // can no longer be read.
    float highest = 0.0f;
    for (int frame = 0; frame < 30 && bar; ++frame) {
        world.Tick();
        if (bar) highest = std::max(highest, bar->FillAmount());
    }
    EXPECT_EQ(highest, 1.0f) << "full once the load stands at 0.9";
}

TEST_F(HudTest, BurstsTakeTheNextFifteenEmojiOfAHundred) {
    SceneObject* object = SceneObject::Create("Burst");
    object->SetActive(false);
    object->AddComponent<platform::RectTransform>()->SetSizeDelta({1080.0f, 1920.0f});
    auto* burst = object->AddComponent<UIEmojiBurst>();
    SceneObject* emoji = SceneObject::Create("Emoji", object->GetTransform());
    emoji->AddComponent<platform::RectTransform>();
    burst->_emojiTemplate = emoji->AddComponent<EmojiBurstEmoji>();
    object->SetActive(true);
    ASSERT_EQ(burst->_pEmojiPool().size(), 100u);
    EXPECT_FALSE(emoji->ActiveSelf());
    auto active = [&] {
        int n = 0;
        for (const auto& e : burst->_pEmojiPool()) n += e->GetSceneObject()->ActiveSelf() ? 1 : 0;
        return n;
    };
    burst->DoBurst(1.0f, 15.0f);
    // Even the first emoji, whose delay is 0, goes through the delayed call.
    EXPECT_EQ(active(), 0) << "never inside the call";
    world.Run(0.5);
    EXPECT_GT(active(), 0);
    // At 0.5 s both may still be waiting, as entry 14 is due at 14 / 15 = 0.93 s; entry 15 lies
    // beyond this burst and must not play ahead of it.
    EXPECT_TRUE(burst->_pEmojiPool()[14]->GetSceneObject()->ActiveSelf() ||
                !burst->_pEmojiPool()[15]->GetSceneObject()->ActiveSelf());
    world.Run(3.0);
    EXPECT_EQ(active(), 0) << "each leaves after its flight";
    // The seven bursts take 105 entries from 15 on, so the last wraps round to entries 5 to 19.
    // After 0.05 s only the first emoji of each is due, the next following at 0.067 s.
    for (int i = 0; i < 7; ++i) burst->DoBurst(1.0f, 15.0f);
    world.Run(0.05);
    EXPECT_TRUE(burst->_pEmojiPool()[15]->GetSceneObject()->ActiveSelf()) << "the second burst starts at entry 15";

    // With no template the pool stays empty; the second call shows that the warning is not
    // repeated.
    SceneObject* empty = SceneObject::Create("Empty burst");
    auto* none = empty->AddComponent<UIEmojiBurst>();
    VexloEngine::testing::LogCapture log;
    none->DoBurst(1.0f, 15.0f);
    none->DoBurst(1.0f, 15.0f);
    EXPECT_EQ(log.CountStartingWith("[UIEmojiBurst] DoBurst", platform::LogType::Warning), 1);
}

}  // namespace
