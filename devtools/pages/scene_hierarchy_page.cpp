/*
 * Implements two menu pages: a browser for the scene tree and an inspector that steps into a
 * component's fields and elements. Both rebuild their buttons when the position changes, and
 * record the ones they added so that those of the base page survive. A component button in the
 * browser resets the inspector, pushes the component as its first level and navigates there; field
 * and element buttons then push further levels. The actions hold weak page handles and object
 * references, so a press can tell when its page or object has gone.
 */
#include "devtools/pages/scene_hierarchy_page.h"

#include <algorithm>

#include "devtools/menu/debug_menu_manager.h"
#include "foundation/scene/extensions_scene.h"
#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/text/ascii.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

namespace {

const platform::TypeInfo* DynamicType(platform::Object& object) { return platform::Instance::Of(object).Type(); }

// Falls back to "Object" for a null type or an empty short name, so captions and paths never end
// in a blank.
std::string TypeShortName(const platform::TypeInfo* type) {
    return type && !type->ShortName().empty() ? type->ShortName() : std::string("Object");
}

// Folds ASCII letters only; all other bytes pass unchanged, which leaves multi-byte characters
// intact.
std::string FoldCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

VexloDebugMenu_SystemObject::VexloDebugMenu_SystemObject(std::string menuName)
    : VexloDebugMenu(std::move(menuName), false) {
    // The text function holds a weak handle instead of this, so a call after the page has gone
    // gives an empty string. The cast is valid because the handle comes from this very object.
    std::weak_ptr<VexloDebugMenu*> self = _pHandle();
    AddInfoTextFunction([self] {
        const auto page = self.lock();
        return page ? static_cast<VexloDebugMenu_SystemObject*>(*page)->GetInfoText() : std::string();
    });
}

const std::string& VexloDebugMenu_SystemObject::_pCurrentPath() const {
    static const std::string empty;
    return _levels.empty() ? empty : _levels.back().path;
}

const platform::TypeInfo* VexloDebugMenu_SystemObject::_pCurrentType() const {
    return _levels.empty() ? nullptr : _levels.back().type;
}

// The address points into the owner, so it is given out only while the owner lives; afterwards it
// would dangle.
const void* VexloDebugMenu_SystemObject::_pCurrentTarget() const {
    if (_levels.empty()) return nullptr;
    const Target& target = _levels.back().target;
    return target.owner ? target.address : nullptr;
}

void VexloDebugMenu_SystemObject::Reset() {
    _levels.clear();
    OnTargetChanged();
}

// Only the top level is compared. On a match the level keeps its existing type and target, yet the
// page is still refreshed.
void VexloDebugMenu_SystemObject::SetTarget(const std::string& path, const platform::TypeInfo* type, Target target) {
    if (_levels.empty() || _levels.back().path != path) _levels.push_back({path, type, std::move(target)});
    OnTargetChanged();
}

void VexloDebugMenu_SystemObject::SetTargetPrevious() {
    if (_levels.empty()) return;
    _levels.pop_back();
    OnTargetChanged();
}

// Name, buttons and text all derive from the top level, so every change to _levels must end here.
// The sizes come last, once the new content is in place.
void VexloDebugMenu_SystemObject::OnTargetChanged() {
    RefreshMenuName();
    RefreshButtons();
    RefreshText();
    RecalculateSizes();
}

// A level with path "/A/Child/Inspected" and type Inspected gives "/A/Child/Inspected
// (Inspected)". With no levels the name is empty.
void VexloDebugMenu_SystemObject::RefreshMenuName() {
    const std::string& path = _pCurrentPath();
    _debugMenuName = path;
    if (!path.empty() && _pCurrentType()) _debugMenuName += " (" + TypeShortName(_pCurrentType()) + ")";
}

// Buttons added past this method would not be recorded and so would stay on the page after the
// next refresh.
void VexloDebugMenu_SystemObject::AddMyButton(const std::shared_ptr<VexloDebugMenuButton>& button) {
    if (std::find(_myButtons.begin(), _myButtons.end(), button) == _myButtons.end()) _myButtons.push_back(button);
    AddButton(button);
}

void VexloDebugMenu_SystemObject::RemoveMyButtons() {
    for (const auto& button : _myButtons) RemoveButton(button);
    _myButtons.clear();
}

void VexloDebugMenu_SystemObject::RefreshButtons() {
    RemoveMyButtons();
    std::weak_ptr<VexloDebugMenu*> self = _pHandle();
    // Wraps an action so that it runs only while the page exists, and hands it the page as its own
    // class.
    const auto onPage = [self](std::function<void(VexloDebugMenu_SystemObject&)> action) {
        return [self, action = std::move(action)] {
            if (const auto page = self.lock()) action(*static_cast<VexloDebugMenu_SystemObject*>(*page));
        };
    };
    // The first level has nothing below it to return to, so the step back appears from the second
    // level on.
    if (_levels.size() > 1)
        AddMyButton(std::make_shared<VexloDebugMenuButton>(
            *this, "<--", onPage([](VexloDebugMenu_SystemObject& page) { page.SetTargetPrevious(); })));
    const void* current = _pCurrentTarget();
    const platform::TypeInfo* type = _pCurrentType();
    if (!current || !type) return;
    // A copy, because the actions outlive this call and a press changes _levels, which may move
    // its elements.
    const Level level = _levels.back();
    if (type->IsContainer()) {
        const std::size_t count = type->Count(current);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string index = platform::text::ToString(static_cast<int>(i));
            AddMyButton(std::make_shared<VexloDebugMenuButton>(
                *this, "Element " + index, onPage([level, i, index](VexloDebugMenu_SystemObject& page) {
                    // The list may have shrunk since the buttons were made: read the element now.
                    const void* container = level.target.owner ? level.target.address : nullptr;
                    // If a list of three shrinks to one, the button for index 2 fails this check
                    // and pushes a level without an address, which shows as "null".
                    const void* element = container && i < level.type->Count(container)
                                              ? level.type->ElementAt(container, i)
                                              : nullptr;
                    // The owner stays the same object, so the element counts as live just as long
                    // as that object does. The secret mark passes on to the elements.
                    page.SetTarget(level.path + "[" + index + "]", level.type->ElementType(),
                                   {level.target.owner, element, level.target.secret});
                })));
        }
    } else if (type->Kind() == platform::ValueKind::Class || type->Kind() == platform::ValueKind::Record) {
        std::vector<const platform::TypeInfo*> chain;
        // The walk goes from the derived class to its bases, and inserting at the front turns that
        // round: base class fields get their buttons first.
        for (const platform::TypeInfo* t = type; t; t = t->Base()) chain.insert(chain.begin(), t);
        for (const platform::TypeInfo* declaring : chain) {
            for (const platform::MemberInfo& field : declaring->Fields()) {
                // The button keeps this pointer, so the registered field has to outlive the
                // button.
                const platform::MemberInfo* member = &field;
                AddMyButton(std::make_shared<VexloDebugMenuButton>(
                    *this, field.Name(), onPage([level, member](VexloDebugMenu_SystemObject& page) {
                        const void* instance = level.target.owner ? level.target.address : nullptr;
                        // The instance is first cast to the class that declares the field, since a
                        // base part may sit at a different address than the whole object.
                        const void* value = instance ? member->Address(level.type->CastTo(instance, member->DeclaringType()))
                                                     : nullptr;
                        // Once a level is secret, all levels below it are too; a field can add the
                        // mark but not remove it.
                        page.SetTarget(level.path + "." + member->Name(), &member->Type(),
                                       {level.target.owner, value, level.target.secret || member->IsSecret()});
                    })));
            }
        }
    }
    if (type->Kind() == platform::ValueKind::Class) {
        // An owner that doesn't implement ITarget gives null here and adds nothing. The others add
        // through AddMyButton, so their buttons go at the next refresh as well.
        if (auto* target = dynamic_cast<ITarget*>(level.target.owner.Get()))
            target->OnRefreshButtons([this](const auto& button) { AddMyButton(button); }, *this);
    }
}

// The order of the tests matters: a lost value reads "null" even if secret, and the secret test
// comes before every branch that would read the value. ConvertFrom writes straight into
// _infoTextBuilder, so an int of 7 gives "7"; where no conversion exists, the short type name
// replaces the text.
std::string VexloDebugMenu_SystemObject::GetInfoText() {
    _infoTextBuilder.clear();
    const void* current = _pCurrentTarget();
    const platform::TypeInfo* type = _pCurrentType();
    if (!current || !type) {
        _infoTextBuilder = "null";
    } else if (_levels.back().target.secret) {
        _infoTextBuilder = HIDDEN_VALUE;
    } else if (type->Kind() == platform::ValueKind::Class) {
        _infoTextBuilder = _levels.back().target.owner->Name() + " (" + TypeShortName(type) + ")";
    } else if (type->IsReference()) {
        const platform::Object* object = type->GetReference(current);
        _infoTextBuilder = object ? object->Name() : std::string("null");
    } else if (!platform::TypeInfo::Of<std::string>().ConvertFrom(&_infoTextBuilder, *type, current)) {
        _infoTextBuilder = TypeShortName(type);
    }
    return _infoTextBuilder;
}

// The base class takes its copy of menuName before the move into _menuName, which keeps the bare
// title for RefreshMenuName. _currObj is set from _rootObj, so it must stay declared after it.
// Without a root the page starts at the list of scene roots.
VexloDebugMenu_SceneHierarchy::VexloDebugMenu_SceneHierarchy(std::string menuName, platform::SceneObject* root)
    : VexloDebugMenu(menuName, false),
      _menuName(std::move(menuName)),
      _rootObj(root ? root->GetTransform() : nullptr),
      _currObj(_rootObj),
      _componentMenu(std::make_shared<VexloDebugMenu_SystemObject>("COMPONENT")) {}

// The list is shared by all pages of this class and may be older than the scene, so objects
// destroyed since the last refresh are left out.
std::vector<platform::SceneObject*> VexloDebugMenu_SceneHierarchy::_pRootObjects() {
    std::vector<platform::SceneObject*> live;
    for (const auto& object : _rootObjects)
        if (object) live.push_back(object.Get());
    return live;
}

void VexloDebugMenu_SceneHierarchy::OnPreShow() {
    // The list must be fresh first, because RefreshButtons reads it when there is no current
    // object.
    RefreshRootObjects();
    RefreshButtons();
}

void VexloDebugMenu_SceneHierarchy::RefreshRootObjects() {
    _rootObjects.clear();
    std::vector<platform::Scene*> scenes = platform::Scenes::LoadedScenes();
    // The kept scene is added only if it is not among the loaded ones; otherwise its roots would
    // be listed twice.
    if (platform::Scene* kept = platform::Scenes::DontDestroyOnLoadScene();
        kept && std::find(scenes.begin(), scenes.end(), kept) == scenes.end())
        scenes.push_back(kept);
    for (const platform::Scene* scene : scenes)
        for (platform::SceneObject* object : scene->RootObjects()) {
            const int flags = object->HideFlags();
            // The flags are compared as whole values, not bit by bit: an object with flags 9,
            // which contains the bit 8, is still listed.
            if (flags == HIDE_FLAGS_NOT_EDITABLE || flags == HIDE_FLAGS_HIDE_AND_DONT_SAVE) continue;
            _rootObjects.emplace_back(object);
        }
    // Comparing folded names puts "b" before "C". Names that differ only in case keep their scene
    // order, because the sort is stable.
    std::stable_sort(_rootObjects.begin(), _rootObjects.end(), [](const auto& a, const auto& b) {
        return FoldCase(a->Name()) < FoldCase(b->Name());
    });
}

std::string VexloDebugMenu_SceneHierarchy::GetActiveStateButtonLabel(const platform::SceneObject* object) {
    return std::string(object && object->ActiveSelf() ? BUTTON_LABEL_ON : BUTTON_LABEL_OFF);
}

std::function<void()> VexloDebugMenu_SceneHierarchy::Guarded(std::function<void(VexloDebugMenu_SceneHierarchy&)> action) {
    std::weak_ptr<VexloDebugMenu*> self = _pHandle();
    return [self, action = std::move(action)] {
        if (const auto page = self.lock()) action(*static_cast<VexloDebugMenu_SceneHierarchy*>(*page));
    };
}

void VexloDebugMenu_SceneHierarchy::AddMyButton(const std::shared_ptr<VexloDebugMenuButton>& button) {
    if (std::find(_myButtons.begin(), _myButtons.end(), button) == _myButtons.end()) _myButtons.push_back(button);
    AddButton(button);
}

void VexloDebugMenu_SceneHierarchy::RemoveMyButtons() {
    for (const auto& button : _myButtons) RemoveButton(button);
    _myButtons.clear();
}

void VexloDebugMenu_SceneHierarchy::RefreshButtons() {
    RemoveMyButtons();
    platform::Transform* current = _pCurrObj();
    if (!current) {
        for (platform::SceneObject* root : _pRootObjects()) {
            platform::Ref<platform::Transform> transform(root->GetTransform());
            AddMyButton(std::make_shared<VexloDebugMenuButton>(
                *this, root->Name(), Guarded([transform](auto& page) { page.SetCurrentObject(transform.Get()); })));
        }
        return;
    }
    platform::Ref<platform::SceneObject> object(current->GetSceneObject());
    // The caption is a function rather than a fixed text, so it changes between [ON] and [OFF]
    // without a rebuild of the buttons.
    AddMyButton(std::make_shared<VexloDebugMenuButton>(
        *this, [object] { return GetActiveStateButtonLabel(object.Get()); },
        [object] {
            if (object) object->SetActive(!object->ActiveSelf());
        }));
    AddMyButton(std::make_shared<VexloDebugMenuButton>(*this, std::string(PARENT_BUTTON_LABEL), Guarded([](auto& page) {
        platform::Transform* now = page._pCurrObj();
        // A page opened on a given root never climbs above it; going up from there leaves the
        // page. Without such a root, the parent of a scene root is null, which brings the list of
        // roots back.
        if (page._pRootObj() && now == page._pRootObj())
            VexloDebugMenuManager::NavigateBack();
        else
            page.SetCurrentObject(now ? now->Parent() : nullptr);
    })));
    for (platform::Transform* child : current->Children()) {
        platform::Ref<platform::Transform> transform(child);
        AddMyButton(std::make_shared<VexloDebugMenuButton>(
            *this, child->GetSceneObject()->Name(),
            Guarded([transform](auto& page) { page.SetCurrentObject(transform.Get()); })));
    }
    for (const auto& component : object->Components()) {
        platform::Ref<platform::Component> ref(component.get());
        // The "# " prefix tells a component from a child object of the same name.
        AddMyButton(std::make_shared<VexloDebugMenuButton>(
            *this, "# " + TypeShortName(DynamicType(*component)), Guarded([ref](auto& page) {
                if (ref) page.ViewComponent(ref.Get());
            })));
    }
}

void VexloDebugMenu_SceneHierarchy::RefreshMenuName() {
    // Starting from the bare title each time keeps earlier paths from piling up in the name.
    _debugMenuName = _menuName;
    if (platform::Transform* current = _pCurrObj())
        _debugMenuName += ": " + Extensions::GetFullName(current->GetSceneObject(), u'/');
}

void VexloDebugMenu_SceneHierarchy::SetCurrentObject(platform::Transform* transform) {
    if (_pCurrObj() == transform) return;
    _currObj = transform;
    OnCurrentObjectChanged();
}

// Unlike the inspector, this page has no info text of its own, so name, buttons and sizes are all
// there is to renew.
void VexloDebugMenu_SceneHierarchy::OnCurrentObjectChanged() {
    RefreshMenuName();
    RefreshButtons();
    RecalculateSizes();
}

void VexloDebugMenu_SceneHierarchy::ViewComponent(platform::Component* component) {
    if (!component) return;
    const platform::TypeInfo* type = DynamicType(*component);
    // Without the reset, "<--" would lead back to the component viewed before. A second component
    // of the same type on the same object would also have the same path, and SetTarget would then
    // push nothing.
    _componentMenu->Reset();
    const std::string path = Extensions::GetFullName(component->GetSceneObject(), u'/') + "/" + TypeShortName(type);
    // Fields are reached through the component as its own class.
    const void* address = type ? type->DowncastObject(component) : nullptr;
    // The component is its own owner here, and every level pushed later keeps this owner.
    _componentMenu->SetTarget(path, type, {platform::Ref<platform::Object>(component), address, false});
    if (VexloDebugMenuManager* manager = VexloDebugMenuManager::_pInstance()) manager->NavigateTo(_componentMenu);
}

}  // namespace VexloEngine
