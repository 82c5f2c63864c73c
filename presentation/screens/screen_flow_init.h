#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "app/startup/initialisation_object.h"
#include "app/switches/boolean_state_requests.h"
#include "platform/core/object.h"

namespace VexloEngine {

class ScreenBase;

// A start-up step that shows a named first screen on the main flow. While any requester holds
// a DisableAll request (the scene loader does around a scene load), every such step finishes
// without showing anything.
class ScreenFlowInit : public InitialisationObject {
public:
    static constexpr std::string_view LOG_TAG = "[ScreenFlowInit] ";

    // Settings.
    std::string _screenName;
    // Used only while authoring.
    platform::Ref<ScreenBase> _screenPrefabEditorOnly;
    bool _doClearHistory = false;

    static void DisableAll(const BooleanStateRequests::Source& requester);
    static void ReenableAll(const BooleanStateRequests::Source& requester);
    static bool _pIsDisableAll() { return _isDisableAll; }

    static void RegisterType();

protected:
    void startInitialising() override;

private:
    static BooleanStateRequests& DisableAddRequests();
    inline static bool _isDisableAll = false;
    inline static std::unique_ptr<BooleanStateRequests> _disableAddRequests;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
