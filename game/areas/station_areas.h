#pragma once
#include <string_view>

#include "app/startup/initialisation_object.h"
#include "app/startup/initialisation_state.h"
#include "game/areas/area_base.h"
#include "platform/anim/animation.h"
#include "platform/core/scene_object.h"
#include "platform/math/vector2.h"
#include "platform/render/shape_renderer.h"

// The station's area kinds. Windows, machines and lines queue from node 1 (the end) to node 8
// (the service point); node 0 is the approach and nodes after 8 lead away.

class AreaTicketWindow : public AreaBase {
public:
    platform::Ref<platform::SceneObject> _shutter;
    platform::Ref<platform::SceneObject> _buttonObj;
    platform::Ref<platform::SceneObject> _tapArea;

    platform::SceneObject* _pButtonObj() const { return _buttonObj.Get(); }
    platform::SceneObject* _pTapArea() const { return _tapArea.Get(); }
    void Unlock() override;
    static void RegisterType();

protected:
    void Awake() override;
};

class AreaTicketMachine : public AreaBase {
public:
    platform::Ref<platform::SceneObject> _lockedPanel;

    void Unlock() override;
    static void RegisterType();

protected:
    void Awake() override;
};

class AreaLine : public AreaBase {
public:
    platform::Ref<platform::SceneObject> _lockedGate;
    platform::Ref<platform::Animation> _gateAnimation;
    platform::Ref<platform::SceneObject> _buttonObj;

    platform::SceneObject* _pButtonObj() const { return _buttonObj.Get(); }
    void Unlock() override;
    // Plays the gate from the start, rewinding it when it is still playing.
    void PlayGateAnimation();
    static void RegisterType();

protected:
    void Awake() override;
};

class AreaEntrance : public AreaBase {
public:
    platform::Ref<platform::SceneObject> _tapArea;

    platform::SceneObject* _pTapArea() const { return _tapArea.Get(); }
    static void RegisterType();

protected:
    void Awake() override;
};

class AreaExit : public AreaBase {
public:
    // The origin's x and y with the z of the exit's node 0.
    platform::Vector3 GetInitExitPosition(platform::Vector3 originPosition) const;
    static void RegisterType();

protected:
    void Awake() override;
};

// Every node is a waiting place; citizens who passed a gate reserve one each.
class AreaPlatform : public AreaBase {
public:
    static void RegisterType();

protected:
    void Awake() override;
};

// The train's boarding places and the two seat rectangles inside the stationed train.
class AreaTrain : public AreaBase {
public:
    platform::Vector2 _trainArea1;
    platform::Vector3 _trainAreaOffset1;
    platform::Vector2 _trainArea2;
    platform::Vector3 _trainAreaOffset2;

    // A random seat in the rectangle nearer to the citizen (the second one at equal distance).
    platform::Vector3 GetTrainRandomSeatingPosition(platform::Vector3 citizenPosition) const;
    static void RegisterType();

protected:
    void Awake() override;
};

// The sign showing how many citizens are in the station out of its capacity.
class AreaStationCapacity : public AreaBase, public VexloEngine::InitialisationProxy::StateTarget {
public:
    platform::Ref<platform::ShapeRenderer> _txtCitizens;

    void OnStartInitialising() override;
    void UpdateCitizensCount();
    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    platform::ScopedSubscription _capacityLevelChanged;
    platform::ScopedSubscription _citizensChanged;
};
