#include "station/failure_screen.h"

#include <vector>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace station {

void ShowFailure(const std::string& message) {
    using namespace platform;
    Scene* scene = Scenes::CreateScene("Failure");
    Scenes::SetActiveScene(scene);
    const std::vector<Scene*> others = Scenes::LoadedScenes();
    for (Scene* other : others)
        if (other != scene) Scenes::UnloadScene(other);

    auto* canvas = SceneObject::Create("Failure")->AddComponent<Canvas>();
    canvas->SetSortingOrder(32767);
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
    label->SetRichText(false);
    label->SetFontSize(26);
    label->SetText("The game cannot start.\n\n" + message + "\n\nYour stored progress is kept. Close the window to quit.");
}

}  // namespace station
