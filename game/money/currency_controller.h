#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

class AreaBase;

// The single holder of the player's money. Every payment goes through AddMoney and every
// purchase through DeductMoney; both store "MONEY" and tell the listeners.
class CurrencyController : public platform::Behaviour {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[CurrencyController] ";

    static CurrencyController* _pInstance() { return _instance.Get(); }
    static platform::Event<>& _OnMoneyAdded() { return _onMoneyAdded; }
    static platform::Event<>& _OnMoneyDeducted() { return _onMoneyDeducted; }
    static platform::Event<>& _OnEstimatedEarningsPerSecondChanged() { return _onEstimatedEarningsPerSecondChanged; }

    double _pMoney() const { return _money; }

    // With an area its earn effect shows. Amounts that are not finite are logged and ignored.
    void AddMoney(double amount, AreaBase* area = nullptr);
    // Does not check the balance: buyers check affordability first.
    void DeductMoney(double amount);
    // Neither stores nor tells anyone.
    void SetStartMoneyForFtue();
    void Reset() { _money = 0.0; }
    double GetEstimatedEarningsPerSecond() const;

    // The stored text of an amount: invariant, shortest text that reads back the same value.
    static std::string MoneyToStoredText(double money);
    // Reads invariant text, then current-culture text; nothing when neither gives a finite value.
    static std::optional<double> MoneyFromStoredText(std::string_view text);

    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool IsUsableAmount(double amount, std::string_view operation) const;
    void StoreMoney() const;
    static void ResetStatics();

    inline static platform::Ref<CurrencyController> _instance;
    inline static platform::Event<> _onMoneyAdded;
    inline static platform::Event<> _onMoneyDeducted;
    inline static platform::Event<> _onEstimatedEarningsPerSecondChanged;
    inline static bool _resetHookInstalled = false;

    double _money = 0.0;
    platform::ScopedSubscription _anyAreaLevelChanged;
};
