/*
 * Replaces the whole view with a plain text screen when the game cannot start. KeepRecentErrors
 * has to run early, because only errors logged after it are collected; ShowFailure then switches
 * to a scene of its own and adds the collected errors to its message.
 */
#include "station/failure_screen.h"

#include <deque>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace station {
namespace {

// A static inside a function exists from its first use, whatever order the static objects of other
// files are set up in.
std::deque<std::string>& RecentErrors() {
    static std::deque<std::string> errors;
    return errors;
}

}  // namespace

// Meant to be called once: a second call adds a second handler, and each error would be kept
// twice.
void KeepRecentErrors() {
    platform::Log::MessageReceived().Add([](const std::string& message, const std::string&, platform::LogType type) {
        if (type != platform::LogType::Error) return;
        std::deque<std::string>& errors = RecentErrors();
        errors.push_back(message);
        // A fourth error pushes out the oldest, so the newest three remain.
        if (errors.size() > 3) errors.pop_front();
    });
}

void ShowFailure(const std::string& message) {
    using namespace platform;
    Scene* scene = Scenes::CreateScene("Failure");
    Scenes::SetActiveScene(scene);
    // A separate list, because unloading scenes while walking the live one would disturb the loop.
    const std::vector<Scene*> others = Scenes::LoadedScenes();
    for (Scene* other : others)
        if (other != scene) Scenes::UnloadScene(other);

    auto* canvas = SceneObject::Create("Failure")->AddComponent<Canvas>();
    canvas->SetSortingOrder(32767);
    // Anchors at 0 and 1 tie the rectangle to the canvas edges at any size, and the margin moves
    // each side inwards: 32 leaves 32 units free all round.
    auto stretched = [&](const char* name, float margin) {
        SceneObject* object = SceneObject::Create(name, canvas->GetTransform());
        RectTransform* rect = RectTransform::EnsureOn(*object);
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetOffsetMin({margin, margin});
        rect->SetOffsetMax({-margin, -margin});
        return object;
    };
    stretched("Background", 0)->AddComponent<Image>()->SetColor(Color(0.1f, 0.1f, 0.12f, 1.0f));
    auto* label = stretched("Message", 32)->AddComponent<Label>();
    // Error texts can contain markup characters, which must show as written.
    label->SetRichText(false);
    label->SetFontSize(26);
    std::string text = "The game cannot start: " + message + ".\n";
    for (const std::string& error : RecentErrors()) {
        // "[Class] Operation: what": an error the message already tells is not shown twice.
        const std::size_t colon = error.find(": ");
        // Only the part after the first ": " is compared: "[Save] Open: disk full" is left out
        // when the message contains "disk full". An error without ": " is always shown.
        if (colon == std::string::npos || message.find(error.substr(colon + 2)) == std::string::npos)
            text += "\n" + error + "\n";
    }
    label->SetText(text + "\nYour stored progress is kept. Close the window to quit.");
}

}  // namespace station
