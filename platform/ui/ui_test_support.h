/*
 * Provides a test fixture that owns a world, installs the UI frame steps and collects logged
 * errors, plus static helpers that build rects, canvases, buttons, event systems and cameras. A
 * test usually makes a canvas, hangs rects or buttons under its transform and adds an event system
 * or camera when it needs one.
 */
#pragma once
// Scene building blocks for the UI and render tests (test files only).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/testing/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_systems.h"

namespace platform::testing {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        // Runs for every test, but only the first call in the process adds hooks. Members are
        // built before this body, so the world already exists here.
        InstallUiSystems();
        Log::MessageReceived().Add([this](const std::string& message, const std::string&, LogType type) {
            // Only entries of type Error are kept; a test that expects warnings must look for them
            // elsewhere.
            if (type == LogType::Error) errors.push_back(message);
        });
    }

    // A rect transform under `parent` with the given layout.
    static RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                                   Vector2 anchoredPosition, Vector2 sizeDelta, Vector2 pivot = {0.5f, 0.5f}) {
        // The helpers return plain pointers to components of scene objects; the caller doesn't
        // delete them.
        SceneObject* object = SceneObject::Create(name, parent);
        RectTransform* rt = object->AddComponent<RectTransform>();
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(sizeDelta);
        rt->SetAnchoredPosition(anchoredPosition);
        return rt;
    }

    static Canvas* MakeCanvas(const std::string& name, RenderMode mode = RenderMode::ScreenSpaceOverlay,
                              int sortingOrder = 0) {
        SceneObject* object = SceneObject::Create(name);
        auto* canvas = object->AddComponent<Canvas>();
        canvas->SetRenderMode(mode);
        canvas->SetSortingOrder(sortingOrder);
        return canvas;
    }

    // An image with a button, centred at `position` (anchored at the parent's lower-left).
    static Button* MakeButton(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
        // Both anchors are at the parent's lower-left corner, so sizeDelta is the full size, and
        // the default pivot makes `position` the centre. Position (100, 50) with size (80, 20)
        // covers x 60 to 140 and y 40 to 60.
        RectTransform* rt = MakeRect(name, parent, Vector2::Zero(), Vector2::Zero(), position, size);
        rt->GetSceneObject()->AddComponent<Image>();
        return rt->GetSceneObject()->AddComponent<Button>();
    }

    static EventSystem* MakeEventSystem() { return SceneObject::Create("EventSystem")->AddComponent<EventSystem>(); }

    static Camera* MakeCamera(const std::string& name, Vector3 position, bool main = true) {
        SceneObject* object = SceneObject::Create(name);
        // Pass main = false for further cameras, so that only one object carries the tag.
        if (main) object->SetTag("MainCamera");
        object->GetTransform()->SetPosition(position);
        return object->AddComponent<Camera>();
    }

    // Declared before the world: the world's teardown may still log.
    std::vector<std::string> errors;
    World world;
};

}  // namespace platform::testing
