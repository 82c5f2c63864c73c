#pragma once
#include <functional>
#include <memory>
#include <stack>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/debug_menu.h"
#include "platform/core/object.h"
#include "platform/core/types.h"

namespace platform {
class Component;
class SceneObject;
class Transform;
}  // namespace platform

namespace VexloEngine {

// The object inspector: walks the registered fields of a value, and the elements of arrays and
// lists, one level per button, and shows the current value's text. Secret fields show hidden.
class VexloDebugMenu_SystemObject : public VexloDebugMenu {
public:
    static constexpr std::string_view HIDDEN_VALUE = "[hidden]";

    // An inspected object that adds buttons of its own.
    class ITarget {
    public:
        virtual ~ITarget() = default;
        virtual void OnRefreshButtons(const std::function<void(const std::shared_ptr<VexloDebugMenuButton>&)>& addButton,
                                      VexloDebugMenu& parentMenuForButtonConstructor) = 0;
    };

    // One level's value: a live object, or a place inside one (valid while that object lives).
    struct Target {
        platform::Ref<platform::Object> owner;
        const void* address = nullptr;
        bool secret = false;
    };

    explicit VexloDebugMenu_SystemObject(std::string menuName);

    void Reset();
    // Pushes a level unless the path is the current one.
    void SetTarget(const std::string& path, const platform::TypeInfo* type, Target target);
    void SetTargetPrevious();
    void OnTargetChanged();
    std::string GetInfoText();

    const std::string& _pCurrentPath() const;
    const platform::TypeInfo* _pCurrentType() const;
    // None when empty or when its object has gone.
    const void* _pCurrentTarget() const;
    std::size_t _pDepthOfLevels() const { return _levels.size(); }

private:
    struct Level {
        std::string path;
        const platform::TypeInfo* type;
        Target target;
    };
    void RefreshMenuName();
    void RefreshButtons();
    void AddMyButton(const std::shared_ptr<VexloDebugMenuButton>& button);
    void RemoveMyButtons();

    std::vector<Level> _levels;
    std::vector<std::shared_ptr<VexloDebugMenuButton>> _myButtons;
    std::string _infoTextBuilder;
};

// Browses the loaded scenes as a tree: scene roots, then the current object's children and
// components, with a button that switches the object on or off. Components open the inspector.
class VexloDebugMenu_SceneHierarchy : public VexloDebugMenu {
public:
    static constexpr std::string_view PARENT_BUTTON_LABEL = "^";
    static constexpr std::string_view BUTTON_LABEL_ON = "[ON]";
    static constexpr std::string_view BUTTON_LABEL_OFF = "[OFF]";
    // The engine's "not editable" and "hide and don't save" hide flags.
    static constexpr int HIDE_FLAGS_NOT_EDITABLE = 8;
    static constexpr int HIDE_FLAGS_HIDE_AND_DONT_SAVE = 61;

    explicit VexloDebugMenu_SceneHierarchy(std::string menuName, platform::SceneObject* root = nullptr);

    void OnPreShow() override;
    static void RefreshRootObjects();
    void RefreshButtons();
    void RefreshMenuName();
    void SetCurrentObject(platform::Transform* transform);
    void OnCurrentObjectChanged();
    void ViewComponent(platform::Component* component);
    static std::string GetActiveStateButtonLabel(const platform::SceneObject* object);

    platform::Transform* _pRootObj() const { return _rootObj.Get(); }
    platform::Transform* _pCurrObj() const { return _currObj.Get(); }
    static std::vector<platform::SceneObject*> _pRootObjects();
    const std::shared_ptr<VexloDebugMenu_SystemObject>& _pComponentMenu() const { return _componentMenu; }

private:
    void AddMyButton(const std::shared_ptr<VexloDebugMenuButton>& button);
    void RemoveMyButtons();
    std::function<void()> Guarded(std::function<void(VexloDebugMenu_SceneHierarchy&)> action);

    inline static std::vector<platform::Ref<platform::SceneObject>> _rootObjects;
    std::string _menuName;
    platform::Ref<platform::Transform> _rootObj;
    platform::Ref<platform::Transform> _currObj;
    std::vector<std::shared_ptr<VexloDebugMenuButton>> _myButtons;
    std::shared_ptr<VexloDebugMenu_SystemObject> _componentMenu;
};

}  // namespace VexloEngine
