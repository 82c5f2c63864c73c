/*
 * Taps a label with two links and checks who receives each link's id. The fixture records what the
 * platform is asked to open, so the tests can tell apart the three receivers: the platform, the
 * static override and the event's subscribers. Tap positions are computed from the fixed character
 * width.
 */
#include "presentation/widgets/hyperlink_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "platform/core/application.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

using namespace VexloEngine;
using platform::LogType;

namespace {

// A label of two links on an overlay canvas: characters 6 pixels wide from (100, 600) down.
class HyperlinkTest : public ::testing::Test {
protected:
    HyperlinkTest() {
        platform::Application::SetOpenURLHandler([this](const std::string& url) { opened.push_back(url); });
        auto* canvas = platform::SceneObject::Create("Canvas")->AddComponent<platform::Canvas>();
        auto* text = platform::SceneObject::Create("Text", canvas->GetTransform());
        platform::RectTransform* rect = platform::RectTransform::EnsureOn(*text);
        // With anchors and pivot all at the lower-left corner, the anchored position is the
        // rectangle's own lower-left corner, so it spans x 100 to 300 and y 500 to 600.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetSizeDelta({200, 100});
        rect->SetAnchoredPosition({100, 500});
        auto* label = text->AddComponent<platform::Label>();
        label->SetFontSize(10);
        label->SetText("<link=\"https://example.invalid/help\">AB</link> cd <link='file:///etc/passwd'>EF</link>");
        handler = text->AddComponent<HyperlinkHandler>();
    }
    // The installed handler captures this fixture, so it must be removed before the fixture goes
    // away.
    ~HyperlinkTest() override { platform::Application::SetOpenURLHandler(nullptr); }

    void Tap(float x) {
        platform::PointerEventData tap;
        // 5 below the rectangle's top edge at 600, which falls in the first line of text.
        tap.position = {x, 595};
        handler->OnPointerClick(tap);
    }
    static constexpr float kOnFirstLink = 103.0f;
    // The visible text is "AB cd EF". E has index 6, so it starts at 100 + 36 = 136, and the tap
    // lands 1 pixel inside it.
    static constexpr float kOnSecondLink = 100 + 6 * 6 + 1;
    // Index 3 is the c of the plain text, starting at 118.
    static constexpr float kBetweenLinks = 100 + 6 * 3 + 1;

    // Members are built before the constructor's body runs, so the world exists by the time the
    // canvas and label are created.
    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
    HyperlinkHandler* handler = nullptr;
    std::vector<std::string> opened;
};

TEST_F(HyperlinkTest, WebAndMailLinksOpenOthersAreRefused) {
    Tap(kOnFirstLink);
    Tap(kBetweenLinks);
    Tap(kOnSecondLink);
    // The tap between the links yields no id at all, while the file link reaches the platform and
    // leaves only a warning.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.invalid/help"});
    EXPECT_EQ(logs.CountStartingWith("[Application] OpenURL: only http, https and mailto", LogType::Warning), 1);
    // The upper-case scheme must be accepted, and the id passed on unchanged.
    handler->HandleLink("MAILTO:help@example.org");
    EXPECT_EQ(opened.back(), "MAILTO:help@example.org");
}

TEST_F(HyperlinkTest, SubscribersThenTheOverrideTakeEveryLink) {
    std::vector<std::string> overridden;
    HyperlinkHandler::SetOpenURLFunction([&](const std::string& link) { overridden.push_back(link); });
    Tap(kOnSecondLink);
    // The override receives even the file link, which the platform's own opening refuses.
    EXPECT_EQ(overridden, std::vector<std::string>{"file:///etc/passwd"});

    std::vector<std::string> handled;
    handler->_OnHandleLink().Add([&](const std::string& link) { handled.push_back(link); });
    Tap(kOnFirstLink);
    EXPECT_EQ(handled, std::vector<std::string>{"https://example.invalid/help"});
    // Still 1 from the earlier tap: once somebody subscribes, a link no longer reaches the
    // override.
    EXPECT_EQ(overridden.size(), 1u);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
