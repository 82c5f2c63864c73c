/*
 * Runs the train's visits to the station and the purchase of its upgrades. Arrive picks the model
 * for the current level and starts a timed routine that brings the train in, opens the doors,
 * waits, closes them and sends it out; riders added meanwhile go back to their pool at the end. An
 * upgrade can be bought in the middle of a visit, so it swaps the model and carries door state and
 * riders over to the new one. The level itself lives in the game controller, and SetupTrain reads
 * it from there.
 */
#include "game/train/train.h"

#include <algorithm>

#include "foundation/core/global_defines.h"
#include "game/citizens/citizen.h"
#include "game/citizens/citizens_controller.h"
#include "game/core/game_controller.h"
#include "game/core/station_stats.h"
#include "game/money/currency_controller.h"
#include "game/services/game_sounds.h"
#include "game/hud/screen_in_game.h"
#include "platform/anim/tween.h"
#include "platform/core/types.h"
#include "platform/math/random.h"
#include "platform/ui/selectable.h"

using GameDefines::GlobalDefines;

void TrainDoor::Open() {
    if (!_animation) return;
    // Sets the speed back to normal, as ForceOpen leaves its huge speed on the same animation
    // state.
    if (platform::AnimationState* state = _animation->State(_openAnim)) state->SetSpeed(1.0f);
    _animation->Play(_openAnim);
}

// Opens practically at once, for a model that appears while the train is already standing with
// open doors.
void TrainDoor::ForceOpen() {
    if (!_animation) return;
    if (platform::AnimationState* state = _animation->State(_openAnim)) state->SetSpeed(999999.0f);
    _animation->Play(_openAnim);
}

void TrainDoor::Close() {
    if (_animation) _animation->Play(_closeAnim);
}

void Train::Awake() {
    if (_upgradeParticlesContainer)
        for (platform::ParticleEffect* effect :
             _upgradeParticlesContainer->GetSceneObject()->GetComponentsInChildren<platform::ParticleEffect>(true))
            _upgradeParticles.emplace_back(effect);
    _animator = GetComponent<platform::Animator>();
    // The upgrade buttons' clicks buy the next level.
    for (const auto& object : _upgradeButtons)
        if (auto* button = object ? object->GetComponentInChildren<platform::Button>(true) : nullptr)
            _buttonClicks.emplace_back(button->OnClick(), [this] { BtnOnUpgradePressed(); });
}

// One cost entry per level, where entry i is the price of reaching level i. With 3 entries the
// levels are 0 to 2 and the last purchase happens at level 1. Missing data gives 0, which makes
// the upgrade checks fail and leaves nothing for sale.
int Train::LevelCount() const {
    GameController* controller = GameController::_pInstance();
    return controller && controller->_pGameData() ? static_cast<int>(controller->_pGameData()->_pTrainUpgradeCosts().size())
                                                  : 0;
}

void Train::ShowUpgradeButtons(bool show) {
    for (const auto& button : _upgradeButtons)
        if (button) button->SetActive(show);
}

void Train::Arrive() {
    GameController* controller = GameController::_pInstance();
    if (!controller || !controller->_pGameData()) return;
    // The model and its door must be chosen before the routine starts, since the routine opens
    // whatever door is set.
    SetupTrain();
    _isArriving = true;
    StartCoroutine(ArrivalRoutine());
}

platform::Coroutine Train::ArrivalRoutine() {
    ShowUpgradeButtons(false);
    if (_animator) _animator->SetTrigger("TrainIn");
    // The schedule runs on fixed waits and not on the animator's progress, so a train without an
    // animator still keeps its times.
    co_await platform::WaitForSeconds(TRAIN_ANIM_DURATION);
    GameController* controller = GameController::_pInstance();
    // Read after the wait, so a level that changed while the train was coming in counts.
    const int level = controller ? controller->_pTrainLevel() : 0;
    ShowUpgradeButtons(level < LevelCount() - 1);
    _isInStation = true;
    if (_trainDoor) _trainDoor->Open();
    controller = GameController::_pInstance();
    // Without game data the stop lasts 0 seconds, but the rest of the departure still runs.
    co_await platform::WaitForSeconds(controller && controller->_pGameData() ? controller->_pGameData()->_pTrainTimeAtStation()
                                                                             : 0.0f);
    ShowUpgradeButtons(false);
    // Cleared 1.5 s before the doors close and 2.0 s before the train leaves; from here on an
    // upgrade no longer forces the new doors open.
    _isInStation = false;
    co_await platform::WaitForSeconds(1.5f);
    if (_trainDoor) _trainDoor->Close();
    co_await platform::WaitForSeconds(0.5f);
    if (_animator) _animator->SetTrigger("TrainOut");
    _isArriving = false;
    // Riders stay on the model for a second after the departure starts, and only then go back to
    // the pool.
    co_await platform::WaitForSeconds(1.0f);
    RemoveAllCitizensOnTrain();
    ++StationStats::trainsDeparted;
}

void Train::SetupTrain() {
    GameController* controller = GameController::_pInstance();
    const int level = controller ? controller->_pTrainLevel() : 0;
    const int levels = LevelCount();
    // Also covers a missing controller or missing data: LevelCount is then 0, so the controller
    // used for the price below is known to exist.
    if (level >= levels) return;
    if (!_trains.empty()) {
        for (const auto& model : _trains)
            if (model) model->SetActive(false);
        // With fewer models than levels, say 2 models at level 2, no model is shown and the door
        // is empty too; the routine and the upgrade check for both.
        _activeTrainObj = level < static_cast<int>(_trains.size()) ? _trains[level] : nullptr;
        if (_activeTrainObj) _activeTrainObj->SetActive(true);
        _trainDoor = _activeTrainObj ? _activeTrainObj->GetComponentInChildren<TrainDoor>() : nullptr;
    }
    if (_upgradeCostText.empty()) return;
    if (level < levels - 1) {
        // The label shows the price of the next level: at level 0 that is entry 1.
        const double price = controller->_pGameData()->_pTrainUpgradeCosts()[level + 1];
        for (const auto& label : _upgradeCostText)
            if (label) label->SetText("$" + GlobalDefines::DoubleToFormattedString(price).value_or(""));
    } else {
        ShowUpgradeButtons(false);
    }
}

void Train::AddCitizen(Citizen* citizen) {
    if (!citizen) return;
    // A citizen added twice is listed once, so it is returned to the pool once, but it is attached
    // to the current model either way.
    if (std::find(_citizensOnTrain.begin(), _citizensOnTrain.end(), citizen) == _citizensOnTrain.end())
        _citizensOnTrain.emplace_back(citizen);
    if (_activeTrainObj) citizen->GetTransform()->SetParent(_activeTrainObj->GetTransform());
}

void Train::RemoveAllCitizensOnTrain() {
    CitizensController* controller = CitizensController::_pInstance();
    // The list is emptied before the citizens are returned, so whatever a return sets off finds no
    // riders left. Without a citizens controller they are only dropped from the list.
    const std::vector<platform::Ref<Citizen>> riders = std::move(_citizensOnTrain);
    _citizensOnTrain.clear();
    for (const auto& citizen : riders)
        if (citizen && controller) controller->ReturnCitizenToPool(citizen.Get());
}

platform::Coroutine Train::PlayAfter(platform::Ref<platform::ParticleEffect> effect, float delay) {
    // The effect is held by value across the wait and checked again afterwards, as it may be gone
    // by then.
    co_await platform::WaitForSecondsRealtime(delay);
    if (effect) effect->Play();
}

void Train::BtnOnUpgradePressed() {
    GameController* controller = GameController::_pInstance();
    CurrencyController* currency = CurrencyController::_pInstance();
    if (!controller || !currency || !controller->_pGameData()) return;
    const int level = controller->_pTrainLevel();
    // Must come before the price lookup: at the top level, entry level + 1 lies past the end of
    // the costs.
    if (level >= LevelCount() - 1) return;
    const double price = controller->_pGameData()->_pTrainUpgradeCosts()[level + 1];
    // Money equal to the price is enough.
    if (price > currency->_pMoney()) {
        PlayGameSound(GlobalDefines::AUDIOGROUP_SFX_FAIL);
        return;
    }
    currency->DeductMoney(price);
    // Set before SetupTrain, which reads the level from the controller to choose model and price.
    controller->_pTrainLevel(level + 1);
    SetupTrain();
    PlayGameSound(GlobalDefines::AUDIOGROUP_SFX_UPGRADE);
    // Each effect is started twice, at random moments within a second, so 3 effects give 6
    // scattered bursts.
    for (const auto& effect : _upgradeParticles)
        for (int i = 0; i < 2; ++i) StartCoroutine(PlayAfter(effect, platform::Random::Range(0.0f, 1.0f)));
    // The new model brings its own door, which the arrival routine hasn't opened.
    if (_isInStation && _trainDoor) _trainDoor->ForceOpen();
    if (_activeTrainObj) {
        // Riders still hang on the old model, which SetupTrain has just switched off; left there
        // they would disappear with it. They move over before the drop below, so they fall
        // together with the new model.
        for (const auto& citizen : _citizensOnTrain)
            if (citizen) citizen->GetTransform()->SetParent(_activeTrainObj->GetTransform());
        platform::Transform* model = _activeTrainObj->GetTransform();
        // The resting height is taken before the lift: a model at 2 jumps to 12 and bounces back
        // down to 2 within 0.8 s.
        const float height = model->Position().y;
        model->SetPosition(model->Position() + platform::Vector3(0.0f, 10.0f, 0.0f));
        platform::Tweens::MoveY(model, height, 0.8f)->SetEase(platform::Ease::OutBounce);
    }
    if (ScreenInGame* hud = ScreenInGame::_pInstance()) hud->DoEmojiBurst();
    controller->SaveTrainLevel();
}

void TrainDoor::RegisterType() {
    platform::Types::Class<TrainDoor, platform::Behaviour>("TrainDoor")
        .Field("_animation", &TrainDoor::_animation)
        .Field("_openAnim", &TrainDoor::_openAnim)
        .Field("_closeAnim", &TrainDoor::_closeAnim);
}

void Train::RegisterType() {
    // Only the scene's settings are registered. The active model, its door and the riders are
    // found at run time by SetupTrain and AddCitizen.
    platform::Types::Class<Train, platform::Behaviour>("Train")
        .Field("_trains", &Train::_trains)
        .Field("_upgradeCostText", &Train::_upgradeCostText)
        .Field("_upgradeButtons", &Train::_upgradeButtons)
        .Field("_upgradeParticlesContainer", &Train::_upgradeParticlesContainer);
}
