/*
 * Gives each kind of area its queue ends, starting level and unlock effect on top of AreaBase.
 * Each Awake calls the base first, because that collects the nodes and subscribes to the level
 * event that the later steps rely on. Kinds that are never bought go straight to level 0, while
 * windows, machines and lines stay at -1 until a level is set. The capacity sign also listens for
 * citizen and level changes once start-up initialises it.
 */
#include "game/areas/station_areas.h"

#include "game/citizens/citizens_controller.h"
#include "game/core/game_controller.h"
#include "platform/core/types.h"
#include "platform/math/random.h"
#include "platform/text/composite_format.h"

using platform::Vector3;

namespace {
void Hide(const platform::Ref<platform::SceneObject>& object) {
    // An area set up without the object is still unlocked; there is just nothing to hide.
    if (object) object->SetActive(false);
}
}  // namespace

void AreaTicketWindow::Awake() {
    AreaBase::Awake();
    // These ends are fixed and do not depend on the node count. With only 5 nodes the front stays
    // 8, and GetNearestFreeWaitNodeIndex does the limiting.
    SetQueueEnds(8, 1);
}
// Upgrade does not call this itself; OnAreaButtonPressed does, once the purchase has succeeded.
void AreaTicketWindow::Unlock() { Hide(_shutter); }

void AreaTicketMachine::Awake() {
    AreaBase::Awake();
    SetQueueEnds(8, 1);
}
void AreaTicketMachine::Unlock() { Hide(_lockedPanel); }

void AreaLine::Awake() {
    AreaBase::Awake();
    SetQueueEnds(8, 1);
}
void AreaLine::Unlock() { Hide(_lockedGate); }

void AreaLine::PlayGateAnimation() {
    if (!_gateAnimation) return;
    // A gate still in motion is stopped and put back to its first frame, so a quick second call
    // shows the whole movement again.
    if (_gateAnimation->IsPlaying()) {
        _gateAnimation->Stop();
        _gateAnimation->Rewind();
    }
    _gateAnimation->Play();
}

void AreaEntrance::Awake() {
    AreaBase::Awake();
    // Level 0 counts as unlocked. The change from -1 raises the level events, so other areas'
    // subscribers may run during this Awake.
    _pLevel(0);
}

void AreaExit::Awake() {
    AreaBase::Awake();
    _pLevel(0);
}

Vector3 AreaExit::GetInitExitPosition(Vector3 originPosition) const {
    // Without nodes, NodePosition falls back to the exit's own position, so z is still defined.
    return Vector3(originPosition.x, originPosition.y, NodePosition(0).z);
}

void AreaPlatform::Awake() {
    AreaBase::Awake();
    // Needs the nodes collected by the base: four of them give front 3, whereas calling it earlier
    // would give -1.
    SetEveryNodeAPlace();
    _pLevel(0);
}

void AreaTrain::Awake() {
    AreaBase::Awake();
    SetEveryNodeAPlace();
    _pLevel(0);
}

Vector3 AreaTrain::GetTrainRandomSeatingPosition(Vector3 citizenPosition) const {
    const Vector3 position = GetTransform()->Position();
    // The offsets are added along the world axes; turning or scaling the train does not move the
    // rectangles with it.
    const Vector3 centre1 = position + _trainAreaOffset1;
    const Vector3 centre2 = position + _trainAreaOffset2;
    // The strict comparison sends a tie to the second rectangle.
    const bool first = (citizenPosition - centre1).SqrMagnitude() < (citizenPosition - centre2).SqrMagnitude();
    const Vector3 centre = first ? centre1 : centre2;
    const platform::Vector2 size = first ? _trainArea1 : _trainArea2;
    // Half the size to each side of the centre: 4 by 2 gives x from -2 to 2 and z from -1 to 1.
    // The size's y is the extent along z, and the height stays that of the centre.
    const float x = platform::Random::Range(-size.x / 2.0f, size.x / 2.0f);
    const float z = platform::Random::Range(-size.y / 2.0f, size.y / 2.0f);
    return centre + Vector3(x, 0.0f, z);
}

void AreaStationCapacity::Awake() {
    AreaBase::Awake();
    _pLevel(0);
    // Keeps the sign blank until OnStartInitialising writes the first count.
    if (_txtCitizens) _txtCitizens->SetText("");
}

void AreaStationCapacity::OnDestroy() {
    _capacityLevelChanged.Reset();
    _citizensChanged.Reset();
    // This override replaces the base one, so the base must be called to drop its own
    // subscriptions too.
    AreaBase::OnDestroy();
}

void AreaStationCapacity::OnStartInitialising() {
    _initState = VexloEngine::InitialisationState::INITIALISING;
    _citizensChanged = platform::ScopedSubscription(CitizensController::_OnNumActiveCitizensChanged(),
                                                    [this] { UpdateCitizensCount(); });
    GameController* controller = GameController::_pInstance();
    // The level followed is that of the controller's capacity area. Without one the sign misses
    // level changes, but initialising still ends as FINISHED.
    if (controller && controller->_pAreaStationCapacity())
        _capacityLevelChanged = platform::ScopedSubscription(controller->_pAreaStationCapacity()->_OnLevelChanged(),
                                                             [this] { UpdateCitizensCount(); });
    UpdateCitizensCount();
    _initState = VexloEngine::InitialisationState::FINISHED;
}

void AreaStationCapacity::UpdateCitizensCount() {
    GameController* controller = GameController::_pInstance();
    // Without a controller there is no capacity to show, so the old text stays. A missing citizens
    // controller only counts as 0, as in "0/20".
    if (!_txtCitizens || !controller) return;
    CitizensController* citizens = CitizensController::_pInstance();
    _txtCitizens->SetText(platform::text::Format("{0}/{1}", citizens ? citizens->_pNumActiveCitizens() : 0,
                                                 controller->_pCurrentStationCapacity()));
}

void AreaTicketWindow::RegisterType() {
    // Lists just the fields this class adds; the shared settings are registered by AreaBase, named
    // here as the parent.
    platform::Types::Class<AreaTicketWindow, AreaBase>("AreaTicketWindow")
        .Field("_shutter", &AreaTicketWindow::_shutter)
        .Field("_buttonObj", &AreaTicketWindow::_buttonObj)
        .Field("_tapArea", &AreaTicketWindow::_tapArea);
}
void AreaTicketMachine::RegisterType() {
    platform::Types::Class<AreaTicketMachine, AreaBase>("AreaTicketMachine")
        .Field("_lockedPanel", &AreaTicketMachine::_lockedPanel);
}
void AreaLine::RegisterType() {
    platform::Types::Class<AreaLine, AreaBase>("AreaLine")
        .Field("_lockedGate", &AreaLine::_lockedGate)
        .Field("_gateAnimation", &AreaLine::_gateAnimation)
        .Field("_buttonObj", &AreaLine::_buttonObj);
}
void AreaEntrance::RegisterType() {
    platform::Types::Class<AreaEntrance, AreaBase>("AreaEntrance").Field("_tapArea", &AreaEntrance::_tapArea);
}
void AreaExit::RegisterType() { platform::Types::Class<AreaExit, AreaBase>("AreaExit"); }
void AreaPlatform::RegisterType() { platform::Types::Class<AreaPlatform, AreaBase>("AreaPlatform"); }
void AreaTrain::RegisterType() {
    platform::Types::Class<AreaTrain, AreaBase>("AreaTrain")
        .Field("_trainArea1", &AreaTrain::_trainArea1)
        .Field("_trainAreaOffset1", &AreaTrain::_trainAreaOffset1)
        .Field("_trainArea2", &AreaTrain::_trainArea2)
        .Field("_trainAreaOffset2", &AreaTrain::_trainAreaOffset2);
}
void AreaStationCapacity::RegisterType() {
    platform::Types::Class<AreaStationCapacity, AreaBase>("AreaStationCapacity")
        .Field("_txtCitizens", &AreaStationCapacity::_txtCitizens);
}
