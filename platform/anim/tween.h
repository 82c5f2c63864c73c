#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/ease.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace platform {

class CanvasGroup;
class Graphic;
class Object;
class RectTransform;
class Transform;
class Sequence;
namespace detail {
struct ObjectControl;
}

PLATFORM_ENUM(LoopType, Restart, Yoyo, Incremental);

// A value animated over time. Made by the Tweens factory functions, which hand back a
// std::shared_ptr<Tween>: the handle stays safe to keep and to call after the tween has ended
// (IsActive() is false then and the controls do nothing). The setters return the same handle,
// so calls chain: Tweens::Move(t, p, 1)->SetEase(Ease::OutBounce)->OnComplete(done).
//
// A tween starts in the first animate slot after the frame it was made in, waits its delay,
// takes its start value, then runs its duration (times its loops) with its ease, in scaled
// time unless SetUpdate(true). It is killed when it completes, by Kill, or when its target
// object is destroyed. A tween placed in a sequence is driven by that sequence; its own
// controls (Kill, Complete, Pause, Play) then do nothing.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Ptr = std::shared_ptr<Tween>;
    using Callback = std::function<void()>;

    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;
    virtual ~Tween();

    Ptr SetEase(Ease ease);
    // The Back curves' overshoot.
    Ptr SetEase(Ease ease, float overshoot);
    // The Elastic curves' amplitude and period.
    Ptr SetEase(Ease ease, float amplitude, float period);
    Ptr SetDelay(float seconds);
    // loops: the number of plays; -1 plays forever.
    Ptr SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: unscaled time (ignores the time scale).
    Ptr SetUpdate(bool isIndependentUpdate);
    Ptr SetId(std::string id);
    // Ties the tween to an object: it is killed when the object is destroyed, and
    // Tweens::Kill(object) finds it.
    Ptr SetTarget(const Object* target);
    Ptr OnStart(Callback callback);
    Ptr OnUpdate(Callback callback);
    Ptr OnStepComplete(Callback callback);
    Ptr OnComplete(Callback callback);
    Ptr OnKill(Callback callback);

    // Ends the tween; with complete, it first jumps to its end and runs OnComplete.
    void Kill(bool complete = false);
    // Jumps to the end (the end of the current play for endless loops), runs OnComplete and
    // ends the tween.
    void Complete();
    void Pause();
    void Play();

    // Not yet killed.
    bool IsActive() const { return _active; }
    // Active, not paused and not complete (also while waiting its delay).
    bool IsPlaying() const { return _active && !_paused && !_complete; }
    bool IsComplete() const { return _complete; }
    // Seconds of one play, or of every play (infinity for endless loops).
    float Duration(bool includeLoops = true) const;
    // Seconds played since the delay ended (every play counted).
    float Elapsed() const { return static_cast<float>(_position); }
    float Delay() const { return _delay; }
    int Loops() const { return _loops; }
    int CompletedLoops() const;
    Ease GetEase() const { return _ease; }
    const std::string& Id() const { return _id; }
    bool IsIndependentUpdate() const { return _independent; }
    // Whether the tween is tied to that object.
    bool HasTarget(const Object* target) const;

protected:
    explicit Tween(float duration);
    // Once, when the tween first starts (after its delay): take the start values.
    virtual void Startup() {}
    // Shows the tween at `progress` (the eased part of one play) of play number `loop`.
    virtual void Apply(float progress, int loop) = 0;
    // Shows the tween at a position in 0..Duration(true); the default eases and calls Apply.
    virtual void Render(double position);
    // Back to the state before its first play of the parent's current loop (nested tweens).
    virtual void Rewind();
    // Drops what the ended tween holds (callbacks often hold the tween's own handle).
    virtual void Release();
    // False once the target object is gone (or going): values are left alone then.
    bool TargetAlive() const;
    // Play number and the time inside it (mirrored on the way back of a Yoyo) at a position.
    void Locate(double position, int& loop, double& local) const;
    float EasedProgress(double local) const;

    float _duration;
    LoopType _loopType = LoopType::Restart;

private:
    friend class Sequence;
    friend class Tweens;
    Ptr Self();
    double FullDuration() const;
    // Advances a top-level tween by one frame's time.
    void Advance(float deltaTime);
    // Moves to a position (clamped to the full duration), running the callbacks it passes.
    void Goto(double position);
    void Fire(const Callback& callback);
    void EndKill();

    Ease _ease = Ease::OutQuad;
    float _overshoot = 0.0f;
    float _amplitude = 1.0f;
    float _period = 0.0f;
    float _delay = 0.0f;
    double _delayLeft = 0.0;
    int _loops = 1;
    bool _independent = false;
    std::string _id;
    std::shared_ptr<detail::ObjectControl> _target;
    Callback _onStart, _onUpdate, _onStepComplete, _onComplete, _onKill;

    double _position = 0.0;
    int _createdFrame = 0;
    bool _active = true;
    bool _paused = false;
    bool _started = false;
    bool _complete = false;
    Sequence* _parent = nullptr;
};

// Tweens and callbacks laid out on one time line, played as one tween. Linear ease by default.
// Items are placed when added: Append at the current end, Join at the start of the last
// placed item, Insert at a time. A tween can be placed in one sequence only, and only before
// it has started.
class Sequence final : public Tween {
public:
    std::shared_ptr<Sequence> Append(const Tween::Ptr& tween);
    std::shared_ptr<Sequence> Join(const Tween::Ptr& tween);
    std::shared_ptr<Sequence> Insert(float atPosition, const Tween::Ptr& tween);
    std::shared_ptr<Sequence> AppendInterval(float seconds);
    // Moves everything placed so far later by `seconds`.
    std::shared_ptr<Sequence> PrependInterval(float seconds);
    std::shared_ptr<Sequence> AppendCallback(Callback callback);
    std::shared_ptr<Sequence> InsertCallback(float atPosition, Callback callback);

private:
    friend class Tweens;
    Sequence();
    struct Item {
        double start = 0.0;
        Tween::Ptr tween;
        Callback callback;
        double End() const;
    };
    std::shared_ptr<Sequence> SelfSequence();
    bool Adopt(const Tween::Ptr& tween, const char* operation);
    void Place(double at, Item item);
    void Apply(float progress, int loop) override;
    void Render(double position) override;
    void Rewind() override;
    void Release() override;
    void RenderLocal(double local);

    std::vector<Item> _items;
    double _lastStart = 0.0;
    double _prevLocal = -1.0;  // below 0 until the first render of a play
    int _renderedLoop = -1;
};

// Makes and runs the tweens. Every tween advances in the frame's animate slot
// (InstallAnimationSystems installs it).
class Tweens {
public:
    static Tween::Ptr Move(Transform* transform, Vector3 to, float duration);
    static Tween::Ptr LocalMove(Transform* transform, Vector3 to, float duration);
    static Tween::Ptr MoveX(Transform* transform, float to, float duration);
    static Tween::Ptr MoveY(Transform* transform, float to, float duration);
    static Tween::Ptr MoveZ(Transform* transform, float to, float duration);
    static Tween::Ptr LocalMoveX(Transform* transform, float to, float duration);
    static Tween::Ptr LocalMoveY(Transform* transform, float to, float duration);
    static Tween::Ptr LocalMoveZ(Transform* transform, float to, float duration);
    // Rotations take the shorter way (spherical interpolation).
    static Tween::Ptr Rotate(Transform* transform, Quaternion to, float duration);
    static Tween::Ptr Rotate(Transform* transform, Vector3 toEuler, float duration);
    static Tween::Ptr LocalRotate(Transform* transform, Quaternion to, float duration);
    static Tween::Ptr LocalRotate(Transform* transform, Vector3 toEuler, float duration);
    static Tween::Ptr Scale(Transform* transform, Vector3 to, float duration);
    static Tween::Ptr Scale(Transform* transform, float to, float duration);
    // The alpha of a canvas group, or of a graphic's colour.
    static Tween::Ptr Fade(CanvasGroup* group, float to, float duration);
    static Tween::Ptr Fade(Graphic* graphic, float to, float duration);
    static Tween::Ptr AnchorPos(RectTransform* rect, Vector2 to, float duration);
    static Tween::Ptr SizeDelta(RectTransform* rect, Vector2 to, float duration);

    // Any value through a getter and a setter; tie it to an object with SetTarget.
    static Tween::Ptr To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    static Tween::Ptr To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 to,
                         float duration);
    static Tween::Ptr To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                         float duration);
    static Tween::Ptr To(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration);

    static std::shared_ptr<Sequence> CreateSequence();

    // Kill the tweens tied to the object / with the id / all; the number killed.
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const std::string& id, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const Object* target);
    // Active top-level tweens.
    static int ActiveCount();

    // One frame of every top-level tween (the animate slot).
    static void Update(float deltaTime, float unscaledDeltaTime);
    // Drops every tween without callbacks.
    static void Reset();

private:
    friend class Tween;
    template <typename T>
    static Tween::Ptr Make(std::function<T()> getter, std::function<void(T)> setter, T to, float duration,
                           const Object* target);
    static void Register(const Tween::Ptr& tween);
};

}  // namespace platform
