/*
 * Runs BackButtonHandler in a simulated world and checks who hears a back press, how block
 * requests add up and what happens as handlers come and go. The fixture creates one handler and
 * two listeners; calls records what each listener saw in the handled flag, and log collects the
 * platform's messages. PressBack sends the key and advances the frames that deliver it.
 */
#include "app/input/back_button_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/testing/world.h"
#include "platform/ui/ui_systems.h"

using namespace VexloEngine;
using Context = BooleanStateRequests::Context;

namespace {

class BackButtonHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::InstallUiSystems();  // the frame's input step
        handler = platform::SceneObject::Create("Back")->AddComponent<BackButtonHandler>();
        // The first listener claims the press and the second just records, so calls shows that the
        // flag starts false and is passed on from one to the next.
        BackButtonHandler::_pOnDeviceBackButtonPressed().Add([this](bool& handled) {
            calls.push_back(std::string("first:") + (handled ? "handled" : "free"));
            handled = true;
        });
        BackButtonHandler::_pOnDeviceBackButtonPressed().Add([this](bool& handled) {
            calls.push_back(std::string("second:") + (handled ? "handled" : "free"));
        });
        world.Tick();
    }
    void PressBack() {
        platform::InputSimulator::PressKey(platform::KeyCode::Escape);
        world.Tick();
        world.Tick();
    }

    platform::testing::World world;
    BackButtonHandler* handler = nullptr;
    std::vector<std::string> calls;
    std::vector<std::string> log;
    // Declared after log, so the subscription ends before the vector it writes to is destroyed.
    platform::ScopedSubscription logCapture{platform::Log::MessageReceived(),
                                            [this](const std::string& m, const std::string&, platform::LogType) {
                                                log.push_back(m);
                                            }};
};

TEST_F(BackButtonHandlerTest, ListenersShareOneHandledFlagPerPress) {
    EXPECT_EQ(BackButtonHandler::_pInstance(), handler);
    PressBack();
    EXPECT_EQ(calls, (std::vector<std::string>{"first:free", "second:handled"}));
    world.Tick();
    EXPECT_EQ(calls.size(), 2u) << "one event per key press";
}

TEST_F(BackButtonHandlerTest, TheKeyStaysOffUntilEveryBlockIsWithdrawn) {
    auto a = std::make_shared<Context>("A");
    auto b = std::make_shared<Context>("B");
    BackButtonHandler::BlockBackButton(true, a);
    BackButtonHandler::BlockBackButton(true, b);
    EXPECT_EQ(log.front(), "[BackButtonHandler] BlockBackButton: True, A");
    // Withdrawing A's request leaves B's in force, so the press below must reach nobody.
    BackButtonHandler::BlockBackButton(false, a);
    PressBack();
    EXPECT_TRUE(calls.empty());
    BackButtonHandler::BlockBackButton(false, b);
    EXPECT_FALSE(handler->_pIsBackButtonDisabled());
    PressBack();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(BackButtonHandlerTest, ASecondHandlerRemovesItselfAndListenersOutliveTheHandler) {
    platform::SceneObject* second = platform::SceneObject::Create("Back2");
    second->AddComponent<BackButtonHandler>();
    // No tick has run since AddComponent, so the duplicate is detected during that call.
    EXPECT_EQ(log.back(), "[BackButtonHandler] Instance already exists");
    PressBack();
    EXPECT_EQ(calls.size(), 2u) << "only the first handler raises the event";
    EXPECT_EQ(second->GetComponent<BackButtonHandler>(), nullptr);
    EXPECT_NE(platform::SceneObject::Find("Back2"), nullptr) << "its scene object stays";

    platform::Object::Destroy(handler->GetSceneObject());
    world.Tick();
    EXPECT_EQ(BackButtonHandler::_pInstance(), nullptr);
    // With no handler the request is dropped with a warning and not stored, which is why the
    // handler created next starts with the key on.
    BackButtonHandler::BlockBackButton(true, std::make_shared<Context>());
    EXPECT_EQ(log.back(), "[BackButtonHandler] BlockBackButton: No handler");

    platform::SceneObject::Create("Back3")->AddComponent<BackButtonHandler>();
    world.Tick();
    // Adds two calls to the two already recorded, made by the listeners that SetUp attached before
    // the first handler was destroyed.
    PressBack();
    EXPECT_EQ(calls.size(), 4u) << "the next handler calls the same listeners";
}

}  // namespace
