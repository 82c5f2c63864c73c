/*
 * Builds stations from code instead of scene files, so a test can choose its areas, tuning and
 * moment of start. Station registers the types, creates the controller object with its components
 * and adds the fixed areas; windows, machines and lines are added by the test, and Start is a
 * separate call so that they can be placed first. LiveStation puts pools, an exit and a train on
 * top and is started through StartAll. The structs hold plain pointers and destroy nothing
 * themselves.
 */
#pragma once
// A small station made in code for the game's tests (header-only).
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/app_types.h"
#include "online/online_types.h"
#include "presentation/presentation_types.h"
#include "game/areas/station_areas.h"
#include "game/camera/camera_controller.h"
#include "game/citizens/citizen.h"
#include "game/citizens/citizens_controller.h"
#include "game/services/object_pool_project.h"
#include "game/train/train.h"
#include "game/core/game_controller.h"
#include "game/core/game_data.h"
#include "game/game_types.h"
#include "game/money/currency_controller.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/testing/world.h"

namespace game_testing {

// The classes scene data and pools make by name.
inline void RegisterTypes() {
    VexloEngine::RegisterAppTypes();
    VexloEngine::RegisterPresentationTypes();
    VexloEngine::RegisterOnlineTypes();
    RegisterGameTypes();
}

// The main camera: orthographic, 26 above its parent, looking straight down.
inline platform::Camera* MakeTopDownCamera(platform::Transform* parent = nullptr) {
    platform::SceneObject* object = parent ? platform::SceneObject::Create("Main Camera", parent)
                                           : platform::SceneObject::Create("Main Camera");
    object->SetTag("MainCamera");
    object->GetTransform()->SetLocalPosition({0.0f, 26.0f, 0.0f});
    object->GetTransform()->SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto* camera = object->AddComponent<platform::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(20.0f);
    return camera;
}

// Rows of (cost, process time, earnings), one per level.
inline AreaUpgrade Row(std::vector<AreaUpgradeData> levels) { return AreaUpgrade{std::move(levels)}; }

// Tuning with a first window and line that cost 10, a second window for 100, and a machine.
inline GameData* MakeGameData() {
    auto* data = platform::Asset::Create<GameData>("GameData");
    // Enough for the first window and the line: 50 - 10 - 10 leaves 30, which also covers the
    // window's second level at 25 but not the second window at 100.
    data->_startMoney = 50.0;
    data->_boardTrainEarnings = 2.0;
    data->_trainUpgradeCosts = {0.0, 500.0, 5000.0};
    data->_entranceUpgrades = Row({{0.0, 2.0f, 0.0}, {40.0, 1.5f, 0.0}, {120.0, 1.0f, 0.0}});
    // The outer list has one entry per window, the inner one per level: the first window can be
    // raised once, the second has a single level.
    data->_ticketWindowUpgrades = {Row({{10.0, 3.0f, 5.0}, {25.0, 2.0f, 6.0}}), Row({{100.0, 3.0f, 7.0}})};
    data->_ticketMachineUpgrades = {Row({{200.0, 4.0f, 4.0}, {300.0, 3.0f, 5.0}})};
    data->_ticketLineUpgrades = {Row({{10.0, 2.0f, 2.0}, {30.0, 1.0f, 3.0}})};
    data->_stationCapacityUpgrades = {{0.0, 20}, {100.0, 40}};
    return data;
}

// An area on its own object at a position, with `nodes` wait nodes one unit apart along z.
template <typename Area>
Area* MakeArea(const std::string& name, AreaBase::EType type, platform::Vector3 position, int nodes = 9) {
    platform::SceneObject* object = platform::SceneObject::Create(name);
    // Inactive while it is put together, so that whatever runs on activation finds the type and
    // the nodes in place.
    object->SetActive(false);
    object->GetTransform()->SetPosition(position);
    auto* area = object->AddComponent<Area>();
    area->_type = type;
    // The root is the first node, at z 0, and the loop adds the rest: 4 nodes mean children at z
    // 1, 2 and 3. With 0 no root is made and _nodeRoot is left as the component set it.
    if (nodes > 0) {
        platform::SceneObject* root = platform::SceneObject::Create("Nodes", object->GetTransform());
        for (int i = 1; i < nodes; ++i)
            platform::SceneObject::Create("Node", root->GetTransform())
                ->GetTransform()
                ->SetLocalPosition({0.0f, 0.0f, static_cast<float>(i)});
        area->_nodeRoot = root->GetTransform();
    }
    object->SetActive(true);
    return area;
}

// The station's controller, money and areas; Start runs the controller's start-up step.
struct Station {
    // The default argument makes fresh tuning for each station, so a test can change it without
    // touching another station's.
    explicit Station(GameData* data = MakeGameData()) : gameData(data) {
        RegisterTypes();
        platform::SceneObject* object = platform::SceneObject::Create("GameController");
        // Activated only after _gameData is set and the other three components are attached, since
        // they share this object.
        object->SetActive(false);
        controller = object->AddComponent<GameController>();
        controller->_gameData = data;
        currency = object->AddComponent<CurrencyController>();
        citizens = object->AddComponent<CitizensController>();
        camera = object->AddComponent<CameraController>();
        object->SetActive(true);
        // The areas come after the controller's object is active. Capacity asks for 0 nodes, so it
        // gets no node root.
        entrance = MakeArea<AreaEntrance>("Entrance", AreaBase::EType::ENTRANCE, {0, 0, 0}, 3);
        capacity = MakeArea<AreaStationCapacity>("Capacity", AreaBase::EType::STATION_CAPACITY, {0, 0, 5}, 0);
        platformArea = MakeArea<AreaPlatform>("Platform", AreaBase::EType::PLATFORM, {0, 0, -20}, 4);
    }
    AreaTicketWindow* AddWindow(float x) {
        return MakeArea<AreaTicketWindow>("Window", AreaBase::EType::TICKET_WINDOW, {x, 0, 0});
    }
    AreaTicketMachine* AddMachine(float x) {
        return MakeArea<AreaTicketMachine>("Machine", AreaBase::EType::TICKET_MACHINE, {x, 0, 0});
    }
    // Nine nodes by default, so a line at z -10 reaches z -2, between the platform and the windows
    // at z 0.
    AreaLine* AddLine(float x) { return MakeArea<AreaLine>("Line", AreaBase::EType::TICKET_LINE, {x, 0, -10}); }
    void Start() {
        // Runs only these two steps; pools and citizens are started by LiveStation::StartAll,
        // which calls this afterwards.
        camera->OnStartInitialising();
        controller->OnStartInitialising();
    }
    double Money() const { return currency->_pMoney(); }

    GameData* gameData;
    GameController* controller = nullptr;
    CurrencyController* currency = nullptr;
    CitizensController* citizens = nullptr;
    CameraController* camera = nullptr;
    AreaEntrance* entrance = nullptr;
    AreaStationCapacity* capacity = nullptr;
    AreaPlatform* platformArea = nullptr;
};

// A station that lives: the pools with a citizen template, an exit, the train's boarding area and
// a train, on top of the Station's controller, entrance, capacity and platform.
struct LiveStation : Station {
    // The Station constructor has already run, so controller and gameData are set and can be
    // filled in further here.
    LiveStation() {
        platform::SceneObject* root = platform::SceneObject::Create("ObjectPools");
        root->SetActive(false);
        pools = root->AddComponent<ObjectPoolProject>();
        citizenTemplate = platform::SceneObject::Create("Citizen template");
        citizenTemplate->AddComponent<Citizen>();
        platform::SceneObject* poolObject = platform::SceneObject::Create("CITIZEN");
        auto* pool = poolObject->AddComponent<PrefabPool>();
        pool->_prefabs.push_back({citizenTemplate, 4});
        pool->_onInstantiateFailed = PrefabPool::EInstantiateFailedPolicy::GROW_DOUBLE;
        pool->_isGrowOk = true;
        // The pool is not a child of root; root's component reaches it through this list, which is
        // filled before root is activated.
        pools->_poolObject.emplace_back(poolObject);
        root->SetActive(true);
        exit = MakeArea<AreaExit>("Exit", AreaBase::EType::EXIT, {0, 0, 10}, 2);
        trainArea = MakeArea<AreaTrain>("TrainArea", AreaBase::EType::TRAIN, {0, 0, -30}, 2);
        platform::SceneObject* trainObject = platform::SceneObject::Create("Train");
        trainObject->SetActive(false);
        train = trainObject->AddComponent<Train>();
        platform::SceneObject* model = platform::SceneObject::Create("Model", trainObject->GetTransform());
        train->_trains.emplace_back(model);
        trainObject->SetActive(true);
        // Linked by hand, as the controller was already active before the train existed.
        controller->_train = train;
        gameData->_moveSpeed = 50.0f;
        gameData->_trainArrivalInterval = 20.0f;
        gameData->_trainTimeAtStation = 5.0f;
    }
    // Start-up as the scene runs it: pools over three frames, then the rest.
    void StartAll(platform::testing::World& world) {
        // The steps are called by hand and in this order: pools first, then citizens, then camera
        // and controller. The world ticks just once, after all of them.
        pools->OnStartInitialising();
        for (int i = 0; i < 3; ++i) pools->OnUpdateInitialising();
        citizens->OnStartInitialising();
        Start();
        world.Tick();
    }

    ObjectPoolProject* pools = nullptr;
    platform::SceneObject* citizenTemplate = nullptr;
    AreaExit* exit = nullptr;
    AreaTrain* trainArea = nullptr;
    Train* train = nullptr;
};

}  // namespace game_testing
