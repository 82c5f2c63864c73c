#pragma once
#include <functional>
#include <string_view>

// One step of the first-run tutorial. While it runs its gates close parts of the game, which
// ask the controller for the running step before they act. A plain object owned by the
// controller.
class FtueModuleBase {
public:
    using Action = std::function<void()>;
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[FtueModuleBase] ";

    virtual ~FtueModuleBase() = default;

    virtual void OnStart(Action onFinish) = 0;
    virtual void OnUpdate() = 0;
    virtual void OnFinish() = 0;
    // Takes the step's handlers off without finishing it (a forced stop).
    virtual void Detach() {}
    // The class name, for the log.
    virtual std::string_view Name() const = 0;

    bool _pIsFinished() const { return _isFinished; }
    bool _pIsCameraLocked() const { return _isCameraLocked; }
    bool _pIsEntranceAreaDisabled() const { return _isEntranceAreaDisabled; }
    bool _pIsSpawningDisabled() const { return _isSpawningDisabled; }
    bool _pIsAreaButtonsDisabled() const { return _isAreaButtonsDisabled; }
    bool _pIsJobBuyTicketDisabled() const { return _isJobBuyTicketDisabled; }
    bool _pIsUpgradePanelCloseDisabled() const { return _isUpgradePanelCloseDisabled; }
    bool _pIsWindowAreaTapAreaDisabled() const { return _isWindowAreaTapAreaDisabled; }

protected:
    bool _isFinished = false;
    bool _isCameraLocked = false;
    bool _isEntranceAreaDisabled = false;
    bool _isSpawningDisabled = false;
    bool _isAreaButtonsDisabled = false;
    bool _isJobBuyTicketDisabled = false;
    bool _isUpgradePanelCloseDisabled = false;
    bool _isWindowAreaTapAreaDisabled = false;
    Action _OnFinish;
};
