#pragma once
#include <string_view>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/nav/path_walker.h"

// A station attendant walking to help points on the path-finding walker.
class Attendent : public platform::Behaviour {
public:
    platform::Ref<platform::Animator> _animator;
    platform::Ref<platform::PathWalker> _aiPath;

    platform::Transform* _pDestination() const { return _destinationTrans.Get(); }
    void SetDestination(platform::Transform* destination);
    static void RegisterType();

protected:
    void Update() override;

private:
    platform::Ref<platform::Transform> _destinationTrans;
};

// The attendant's help points; a development key (A) sends it to a random one.
class AreaAttendent : public platform::Behaviour {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[AreaAttendent] ";

    std::vector<platform::Ref<platform::Transform>> _helpPoints;
    platform::Ref<platform::Transform> _restPoint;
    platform::Ref<Attendent> _attendent;

    static void RegisterType();

protected:
    void Update() override;

private:
    bool _hasLoggedNoHelpPoints = false;
};
