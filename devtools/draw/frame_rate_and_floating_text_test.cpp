/*
 * Runs the frame-rate tracker, its readout and the floating labels in a simulated world whose
 * clock and frames the tests drive themselves. The tracker is tested alone with hand-made updates,
 * the other two through whole frames, so that their update, GUI and end-of-frame steps run in the
 * engine's order. Results are read back from the GUI recorder, the label components and the pool's
 * counts.
 */
#include <gtest/gtest.h>

#include "app/app_types.h"
#include "devtools/devtools_types.h"
#include "devtools/draw/debug_floating_text.h"
#include "devtools/draw/debug_fps_display.h"
#include "devtools/draw/frame_rate_tracker.h"
#include "platform/core/application.h"
#include "platform/core/scene_object.h"
#include "platform/gui/gui.h"
#include "platform/math/quaternion.h"
#include "platform/text/number_format.h"
#include "platform/testing/world.h"
#include "platform/ui/screen.h"

namespace {

using VexloEngine::DebugFloatingText;
using VexloEngine::DebugFloatingTextPool;
using VexloEngine::DebugFPSDisplay;
using VexloEngine::FrameRateTracker;

// Members are built before the constructor's body runs, so the types are registered with the world
// already in place.
class DevtoolsDraw : public ::testing::Test {
protected:
    DevtoolsDraw() {
        VexloEngine::RegisterAppTypes();
        VexloEngine::RegisterDevtoolsTypes();
    }
    platform::testing::World world;
};

// The rate is frames divided by the set period, not by the time that really passed. One frame over
// the default 0.5 gives 2; below, 30 frames over 0.5 give 60, although 0.6 seconds went by and the
// true rate would be 50.
TEST_F(DevtoolsDraw, TheTrackerCountsFramesOverTheNominalPeriod) {
    FrameRateTracker fresh;
    fresh.Update();
    EXPECT_EQ(fresh._pCurrentFps(), 2.0f) << "without a reset the first call ends a period";

    FrameRateTracker tracker(0.0f);
    tracker.Reset();
    // The clock stands still here, so these 29 frames are counted but end no period and the rate
    // stays 0.
    for (int i = 0; i < 29; ++i) tracker.Update();
    EXPECT_EQ(tracker._pCurrentFps(), 0.0f);
    world.Clock().Advance(0.6);
    tracker.Update();
    EXPECT_EQ(tracker._pCurrentFps(), 60.0f) << "a period of 0 becomes 0.5";
    tracker.Reset();
    EXPECT_EQ(tracker._pCurrentFps(), 0.0f);
}

TEST_F(DevtoolsDraw, TheReadoutDrawsAtItsAnchorOrWritesItsLabel) {
    auto* object = platform::SceneObject::Create("FPS");
    auto* display = object->AddComponent<DebugFPSDisplay>();
    display->_onGuiTextPos = platform::TextAnchor::LowerRight;
    display->_onGuiTextColour = platform::Color::Green();
    world.Run(1.0);
    const float fps = display->_pFrameRateTracker()->_pCurrentFps();
    // One frame more or less in a period of 0.5 changes the rate by 2, so this allows for two
    // frames.
    EXPECT_NEAR(fps, 60.0f, 4.0f);
    const std::string readout = display->_pCurrentFpsString();
    // Any frame count over 0.5 is a whole number, so the cast to int loses nothing.
    EXPECT_EQ(readout, platform::text::ToString(static_cast<int>(fps)));
    const platform::GUIItem* drawn = platform::Gui::Find(platform::GUIItemKind::Label, readout);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->fontSize, 40);
    EXPECT_EQ(drawn->color, platform::Color::Green());
    EXPECT_FLOAT_EQ(drawn->rect.x + drawn->rect.width, static_cast<float>(platform::Screen::Width()));
    EXPECT_FLOAT_EQ(drawn->rect.y + drawn->rect.height, static_cast<float>(platform::Screen::Height()));

    auto* label = platform::SceneObject::Create("Text")->AddComponent<platform::Label>();
    display->_displayType = DebugFPSDisplay::EDisplayType::UITEXT;
    display->_uiTextLabel = label;
    display->_decimalPlaces = 2;
    world.Tick();
    // Relies on the rate staying the same over this single tick; only the two decimals are new.
    EXPECT_EQ(label->Text(), readout + ".00");
    EXPECT_EQ(platform::Gui::Find(platform::GUIItemKind::Label, readout), nullptr) << "one readout at a time";
}

TEST_F(DevtoolsDraw, FloatingLabelsLastOneFrameAndTheirPoolGrows) {
    auto* camera = platform::SceneObject::Create("Camera")->GetTransform();
    // The camera is tilted so that its up differs from the world's, and an offset applied without
    // its rotation would miss the expected position.
    camera->SetRotation(platform::Quaternion::Euler(30.0f, 45.0f, 0.0f));
    DebugFloatingText::Draw({1, 2, 3}, {0, 1, 0}, "hello", platform::Color::Red(), camera);
    DebugFloatingTextPool* pool = DebugFloatingTextPool::_pInstance();
    ASSERT_EQ(pool->_pActiveCount(), 1);
    EXPECT_EQ(pool->GetSceneObject()->Name(), "DebugFloatingTextPool");
    const platform::Vector3 expected = platform::Vector3(1, 2, 3) + camera->Up();
    platform::Transform* first = nullptr;
    for (platform::Transform* child : pool->_pInstanceContainerTransform()->Children())
        if (child->GetSceneObject()->ActiveSelf()) first = child;
    ASSERT_NE(first, nullptr);
    EXPECT_LT((first->Position() - expected).Magnitude(), 1e-5f);
    EXPECT_LT((first->Forward() - camera->Forward()).Magnitude(), 1e-5f);
    auto* text = first->GetSceneObject()->GetComponent<DebugFloatingText>()->_uiText.Get();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "hello");
    EXPECT_EQ(text->GetColor(), platform::Color::Red());

    for (int i = 0; i < 19; ++i) DebugFloatingText::Draw({}, {}, "many", platform::Color::White(), nullptr);
    EXPECT_EQ(pool->_pActiveCount(), 20);
    // With the first label that makes 20 in use, but the pool holds 32: it grows past the
    // immediate need.
    EXPECT_EQ(pool->_pPoolSize(), 32);
    world.Tick();
    EXPECT_EQ(pool->_pActiveCount(), 0) << "all back after the frame";
    // A second round shows that the end-of-frame return keeps running after its first pass.
    DebugFloatingText::Draw({}, {}, "again", platform::Color::White(), nullptr);
    world.Tick();
    EXPECT_EQ(pool->_pActiveCount(), 0);
}

TEST_F(DevtoolsDraw, WithoutItsTemplateTheFloatingTextDrawsNothing) {
    // Has to come before the first Draw, which brings up the pool and looks for the template under
    // this path.
    platform::Application::SetContentPath(::testing::TempDir());
    DebugFloatingText::Draw({}, {}, "nothing", platform::Color::White(), nullptr);
    EXPECT_EQ(DebugFloatingTextPool::_pInstance()->_pActiveCount(), 0);
    EXPECT_FALSE(DebugFloatingTextPool::_pInstance()->_pIsInitialised());
}

}  // namespace
