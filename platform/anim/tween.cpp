/*
 * Runs value animations from one shared list: the factory functions build a tween around a getter
 * and a setter and register it, and Update advances the top-level ones each frame. A step goes
 * from Advance, which uses up the delay, to Goto, which starts the tween, renders the new position
 * and fires callbacks, and on to Apply, which writes the value. A sequence overrides the rendering
 * step and calls Goto on its children, so they leave the shared list and take their time from it.
 * Callbacks may kill tweens or add new ones at almost any point, so the code holds extra handles
 * and tests the active flag again after each call out.
 */
#include "platform/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/text/convert.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform {
namespace {

// Owns the registered tweens, so one runs on even if the caller drops its handle. Ended and
// adopted tweens stay in it until the sweep at the end of Update.
std::vector<Tween::Ptr>& List() {
    static std::vector<Tween::Ptr> list;
    return list;
}

// The blends are unclamped because Back and Elastic progress leaves 0..1; a clamped blend would
// cut off the overshoot.
float Lerp(float a, float b, float t) { return Mathf::LerpUnclamped(a, b, t); }
Vector2 Lerp(Vector2 a, Vector2 b, float t) { return Vector2::LerpUnclamped(a, b, t); }
Vector3 Lerp(Vector3 a, Vector3 b, float t) { return Vector3::LerpUnclamped(a, b, t); }
Color Lerp(Color a, Color b, float t) { return Color::LerpUnclamped(a, b, t); }
Quaternion Lerp(Quaternion a, Quaternion b, float t) { return Quaternion::SlerpUnclamped(a, b, t); }

// Where play number `loop` of an Incremental tween starts: `loop` whole changes further on.
template <typename T>
T Shift(T value, T from, T to, int loop) {
    // From 0 to 10, play 2 starts at 0 + 10 * 2 = 20 and ends at 30.
    return value + (to - from) * static_cast<float>(loop);
}
// Rotations do not add up: every play of an Incremental rotation starts where the first did.
Quaternion Shift(Quaternion value, Quaternion, Quaternion, int) { return value; }

// A tween of one value through a getter and a setter.
template <typename T>
class Tweener final : public Tween {
public:
    Tweener(std::function<T()> getter, std::function<void(T)> setter, T to, float duration)
        : Tween(duration), _getter(std::move(getter)), _setter(std::move(setter)), _to(to) {}

private:
    // The start value is read when the tween starts, not when it is made, so changes made during
    // the delay are taken into account.
    void Startup() override { _from = _getter(); }
    void Apply(float progress, int loop) override {
        // The setter often captures a raw pointer to the target, so it must not run once that
        // object is gone.
        if (!TargetAlive()) return;
        T a = _from, b = _to;
        if (_loopType == LoopType::Incremental && loop > 0) {
            a = Shift(_from, _from, _to, loop);
            b = Shift(_to, _from, _to, loop);
        }
        _setter(Lerp(a, b, progress));
    }

    std::function<T()> _getter;
    std::function<void(T)> _setter;
    T _from{};
    T _to;
};

}  // namespace

// --- Tween ---

Tween::Tween(float duration) : _duration(duration > 0.0f ? duration : 0.0f), _createdFrame(Time::FrameCount()) {}

// Declared in the header and defined here, where the rest of the class is implemented.
Tween::~Tween() = default;

Tween::Ptr Tween::Self() { return shared_from_this(); }

Tween::Ptr Tween::SetEase(Ease ease) {
    _ease = ease;
    return Self();
}
Tween::Ptr Tween::SetEase(Ease ease, float overshoot) {
    _ease = ease;
    _overshoot = overshoot;
    return Self();
}
Tween::Ptr Tween::SetEase(Ease ease, float amplitude, float period) {
    _ease = ease;
    _amplitude = amplitude;
    _period = period;
    return Self();
}
Tween::Ptr Tween::SetDelay(float seconds) {
    // A tween counts as started once its delay is over, so a call during the wait restarts the
    // countdown. Advance counts _delayLeft down for a top-level tween, while a sequence uses
    // _delay as an offset. Set delay and loops before placing a tween, because the sequence's
    // length is measured at that moment.
    if (!_started) {
        _delay = std::max(0.0f, seconds);
        _delayLeft = _delay;
    }
    return Self();
}
Tween::Ptr Tween::SetLoops(int loops, LoopType type) {
    if (!_started) {
        // Any negative count becomes -1 for endless, and 0 becomes 1, so the rest of the code
        // never meets a count of 0.
        _loops = loops < 0 ? -1 : std::max(1, loops);
        _loopType = type;
    }
    return Self();
}
Tween::Ptr Tween::SetUpdate(bool isIndependentUpdate) {
    // Update reads this flag for top-level tweens only; a child runs on the time of its sequence.
    _independent = isIndependentUpdate;
    return Self();
}
Tween::Ptr Tween::SetId(std::string id) {
    _id = std::move(id);
    return Self();
}
Tween::Ptr Tween::SetTarget(const Object* target) {
    // Keeps the object's control block rather than the object, so the tween can still ask whether
    // the object exists after it is destroyed.
    _target = target ? target->Control() : nullptr;
    return Self();
}
Tween::Ptr Tween::OnStart(Callback callback) {
    _onStart = std::move(callback);
    return Self();
}
Tween::Ptr Tween::OnUpdate(Callback callback) {
    _onUpdate = std::move(callback);
    return Self();
}
Tween::Ptr Tween::OnStepComplete(Callback callback) {
    _onStepComplete = std::move(callback);
    return Self();
}
Tween::Ptr Tween::OnComplete(Callback callback) {
    _onComplete = std::move(callback);
    return Self();
}
Tween::Ptr Tween::OnKill(Callback callback) {
    _onKill = std::move(callback);
    return Self();
}

double Tween::FullDuration() const {
    // Infinity lets the comparisons with the full duration work for endless loops: no finite
    // position reaches it.
    if (_loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(_duration) * _loops;
}

float Tween::Duration(bool includeLoops) const { return includeLoops ? static_cast<float>(FullDuration()) : _duration; }

int Tween::CompletedLoops() const {
    // The end is tested first so that rounding in the division cannot report one play too few.
    if (_loops > 0 && _position >= FullDuration()) return _loops;
    return _duration > 0.0f ? text::SaturateCast<int>(std::floor(_position / _duration)) : 0;
}

bool Tween::HasTarget(const Object* target) const { return _target && target && _target == target->Control(); }

// A tween without a target counts as alive. An object whose destruction is only requested already
// counts as gone.
bool Tween::TargetAlive() const { return !_target || (_target->object && !_target->object->IsDestroyRequested()); }

// Splits a position into a play number and a fraction from 0 to 1. With a duration of 2 and 3
// loops, position 3 gives play 1 at 0.5. Position 6 gives play 2 at 1.0 rather than play 3 at 0,
// so the final value stays at the end. A zero duration goes straight to the end of the last play
// and avoids the division.
void Tween::Locate(double position, int& loop, double& fraction) const {
    const double d = _duration;
    if (d <= 0.0 || (_loops > 0 && position >= FullDuration())) {
        loop = std::max(_loops, 1) - 1;
        fraction = 1.0;
    } else {
        loop = text::SaturateCast<int>(std::floor(position / d));
        fraction = (position - loop * d) / d;
    }
    // Odd plays of a Yoyo run backwards: a quarter into play 1 shows 0.75. After an even number of
    // plays the tween therefore rests at its start value.
    if (_loopType == LoopType::Yoyo && loop % 2 == 1) fraction = 1.0 - fraction;
}

float Tween::EasedProgress(double fraction) const {
    return EaseValue(_ease, static_cast<float>(fraction), _overshoot, _amplitude, _period);
}

void Tween::Render(double position) {
    int loop = 0;
    double fraction = 0.0;
    Locate(position, loop, fraction);
    Apply(EasedProgress(fraction), loop);
}

void Tween::Rewind() {
    // A child that has not started has no start value to show. One that has keeps _started set, so
    // the next play reuses the start value instead of reading it again.
    if (!_started) return;
    _position = 0.0;
    _complete = false;
    Render(0.0);
}

void Tween::Fire(const Callback& callback) {
    if (!callback) return;
    // The copy also keeps the function alive if the callback kills the tween, since Release clears
    // the member it came from.
    Callback call = callback;  // the callback may replace itself
    call();
}

// The common path for frames, Complete and sequences. The order matters: the start value is taken
// before OnStart, the value is written before OnUpdate, and OnStepComplete precedes OnComplete.
// Since any callback may kill the tween, each one is followed by a test of _active before more
// work is done.
void Tween::Goto(double position) {
    // A callback may drop the last outside handle; this one keeps the tween alive until the
    // function returns.
    const Ptr keep = Self();
    if (!_started) {
        _started = true;
        if (TargetAlive()) Startup();
        Fire(_onStart);
        if (!_active) return;
    }
    const bool completes = position >= FullDuration();
    if (completes) position = FullDuration();
    if (!completes) _complete = false;  // a sequence may play a finished child again
    // Must be read before _position changes. A single step across several plays fires
    // OnStepComplete once, not once per play.
    const int loopsBefore = CompletedLoops();
    _position = position;
    Render(position);
    if (!_active) return;
    Fire(_onUpdate);
    if (!_active) return;
    if (CompletedLoops() > loopsBefore) Fire(_onStepComplete);
    if (!_active) return;
    if (completes && !_complete) {
        // Set before the callback, so OnComplete sees a finished tween and a call to Complete from
        // inside it returns at once.
        _complete = true;
        Fire(_onComplete);
    }
}

void Tween::Advance(float deltaTime) {
    if (!_active || _paused || _complete) return;
    if (!TargetAlive()) {
        // A vanished target ends the tween with OnKill but without OnComplete.
        Kill();
        return;
    }
    double step = deltaTime;
    if (_delayLeft > 0.0) {
        _delayLeft -= step;
        if (_delayLeft > 0.0) return;
        // Time beyond the delay is played in the same frame. With 0.02 left and a step of 0.05,
        // _delayLeft becomes -0.03 and the tween advances by 0.03.
        step = -_delayLeft;
        _delayLeft = 0.0;
    }
    const Ptr keep = Self();
    Goto(_position + step);
    if (_active && _complete) EndKill();
}

void Tween::Complete() {
    if (!_active || _parent || _complete) return;
    const Ptr keep = Self();
    // Endless loops are made finite at the end of the current play: 3.5 seconds into plays of 1
    // second gives 4 loops, so the jump goes to 4.
    if (_loops < 0) _loops = CompletedLoops() + 1;
    _delayLeft = 0.0;
    // On a tween still waiting its delay, this also takes the start value and runs OnStart first.
    Goto(FullDuration());
    if (_active) EndKill();
}

void Tween::Kill(bool complete) {
    if (!_active || _parent) return;
    const Ptr keep = Self();
    if (complete) Complete();
    // Complete normally ends the tween itself; the test keeps OnKill from running twice.
    if (_active) EndKill();
}

void Tween::EndKill() {
    // Cleared before OnKill, so a Kill from inside that callback returns at once instead of
    // recursing.
    _active = false;
    Fire(_onKill);
    Release();
}

// A callback that captured the tween's own handle forms an ownership cycle, which would keep both
// alive forever if it were not cleared here.
void Tween::Release() { _onStart = _onUpdate = _onStepComplete = _onComplete = _onKill = nullptr; }

void Tween::Pause() {
    if (!_parent) _paused = true;
}

void Tween::Play() {
    if (!_parent) _paused = false;
}

// --- Sequence ---

Sequence::Sequence() : Tween(0.0f) { _ease = Ease::Linear; }

std::shared_ptr<Sequence> Sequence::SelfSequence() { return std::static_pointer_cast<Sequence>(shared_from_this()); }

// A tween at 3 with delay 0.5 and two plays of 1 second ends at 5.5; a callback takes no time.
double Sequence::Item::End() const {
    if (!tween) return start;
    return start + tween->_delay + tween->FullDuration();
}

// Checks that a tween may join and claims it. A refusal is logged and changes nothing, and the
// caller then places nothing.
bool Sequence::Adopt(const Tween::Ptr& tween, const char* operation) {
    const char* fault = nullptr;
    if (_started || !_active)
        fault = "the sequence has already started or ended";
    else if (!tween || tween.get() == this)
        fault = "no tween";
    else if (tween->_parent || tween->_started || !tween->_active)
        fault = "the tween is already in a sequence, started or killed";
    if (fault) {
        Log::Error(std::string("[Sequence] ") + operation + ": " + fault);
        return false;
    }
    if (tween->_loops < 0) {
        Log::Warning(std::string("[Sequence] ") + operation + ": endless loops inside a sequence play once");
        // An infinite child would make the whole sequence infinitely long and leave no place for
        // later items.
        tween->_loops = 1;
    }
    // From here on the tween's own controls do nothing and Update drops it from the shared list;
    // the item placed next keeps it alive. The code tests this pointer only for null and does not
    // follow it.
    tween->_parent = this;
    return true;
}

// Keeps _items sorted by start time, which RenderLocal relies on for its order. upper_bound puts a
// new item after those with the same start, so ties play in the order they were added. A start
// below 0 is moved to 0, and an item that ends later than the sequence lengthens it.
void Sequence::Place(double at, Item item) {
    item.start = std::max(0.0, at);
    auto position =
        std::upper_bound(_items.begin(), _items.end(), item.start, [](double s, const Item& i) { return s < i.start; });
    // Callbacks count too: a Join after AppendCallback starts at the callback's time.
    _lastStart = item.start;
    _duration = std::max(_duration, static_cast<float>(item.End()));
    _items.insert(position, std::move(item));
}

std::shared_ptr<Sequence> Sequence::Append(const Tween::Ptr& tween) {
    if (Adopt(tween, "Append")) Place(_duration, {0.0, tween, nullptr});
    return SelfSequence();
}

std::shared_ptr<Sequence> Sequence::Join(const Tween::Ptr& tween) {
    if (Adopt(tween, "Join")) Place(_lastStart, {0.0, tween, nullptr});
    return SelfSequence();
}

std::shared_ptr<Sequence> Sequence::Insert(float atPosition, const Tween::Ptr& tween) {
    if (Adopt(tween, "Insert")) Place(atPosition, {0.0, tween, nullptr});
    return SelfSequence();
}

std::shared_ptr<Sequence> Sequence::AppendInterval(float seconds) {
    // Only the length grows, so the next Append lands after the gap while Join still uses the last
    // placed item.
    if (!_started && _active) _duration += std::max(0.0f, seconds);
    return SelfSequence();
}

std::shared_ptr<Sequence> Sequence::PrependInterval(float seconds) {
    if (_started || !_active) return SelfSequence();
    const float shift = std::max(0.0f, seconds);
    // Every start moves by the same amount, so the items stay sorted.
    for (Item& item : _items) item.start += shift;
    _lastStart += shift;
    _duration += shift;
    return SelfSequence();
}

std::shared_ptr<Sequence> Sequence::AppendCallback(Callback callback) {
    return InsertCallback(_duration, std::move(callback));
}

std::shared_ptr<Sequence> Sequence::InsertCallback(float atPosition, Callback callback) {
    if (_started || !_active)
        Log::Error("[Sequence] InsertCallback: the sequence has already started or ended");
    else if (callback)
        Place(atPosition, {0.0, nullptr, std::move(callback)});
    return SelfSequence();
}

void Sequence::Render(double position) {
    int loop = 0;
    double fraction = 0.0;
    Locate(position, loop, fraction);
    if (_renderedLoop >= 0 && loop != _renderedLoop) {
        // Finish the play that was left, then start the next one from its beginning.
        const bool wasBackward = _loopType == LoopType::Yoyo && _renderedLoop % 2 == 1;
        // Without this, a frame that steps over the boundary would skip the items near the end of
        // the play. For plays of 2 seconds, going from 1.9 to 2.1 first renders 2.0 and then 0.1
        // of the next play.
        RenderLocal(wasBackward ? 0.0 : _duration);
        if (!IsActive()) return;
        if (_loopType != LoopType::Yoyo) {
            // Latest first, so when several children animate the same value, the earliest one
            // writes last and its start value is what remains.
            for (auto it = _items.rbegin(); it != _items.rend(); ++it)
                if (it->tween) it->tween->Rewind();
            // Below 0, so that callbacks placed at time 0 count as passed again in the new play.
            _prevLocal = -1.0;
        }
    }
    _renderedLoop = loop;
    Apply(EasedProgress(fraction), loop);
}

// An ease that overshoots can give a time outside the sequence; RenderLocal limits the time for
// each child.
void Sequence::Apply(float progress, int /*loop*/) { RenderLocal(static_cast<double>(progress) * _duration); }

void Sequence::Rewind() {
    // The children restore their own values in reverse order; the sequence only resets its
    // markers, ready to play as a nested child again.
    for (auto it = _items.rbegin(); it != _items.rend(); ++it)
        if (it->tween) it->tween->Rewind();
    _prevLocal = -1.0;
    _renderedLoop = -1;
    _position = 0.0;
    _complete = false;
}

void Sequence::Release() {
    _items.clear();
    Tween::Release();
}

// Brings the items from the previous local time to the new one. Moving forward visits them in
// start order and moving backward in reverse, so when children share a value the right one writes
// last.
void Sequence::RenderLocal(double local) {
    const double prev = _prevLocal;
    const bool forward = local >= prev;
    _prevLocal = local;
    const std::size_t count = _items.size();
    for (std::size_t n = 0; n < count && n < _items.size() && IsActive(); ++n) {
        const std::size_t i = forward ? n : count - 1 - n;
        if (i >= _items.size()) break;
        // Copies: a callback may kill this sequence, which drops its items.
        const double start = _items[i].start;
        if (const Tween::Ptr child = _items[i].tween) {
            const double from = start + child->_delay;
            const double to = _items[i].End();
            // A child is visited while the time is inside it and once more when the time leaves
            // it. For a child from 1 to 2, a step from 0.9 to 2.5 moves it to its end; the next
            // step starts at 2.5 and leaves it alone, so it does not overwrite later items.
            const bool touched = forward ? (local >= from && prev < to) : (local <= to && prev > from);
            if (touched) child->Goto(std::clamp(local - from, 0.0, child->FullDuration()));
        } else {
            // The previous time is excluded and the new one included, so a callback right on a
            // frame's time fires once, not again in the next step.
            const bool passed = forward ? (prev < start && start <= local) : (local <= start && start < prev);
            if (passed) Fire(Callback(_items[i].callback));
        }
    }
}

// --- Tweens ---

void Tweens::Register(const Tween::Ptr& tween) { List().push_back(tween); }

template <typename T>
Tween::Ptr Tweens::Make(std::function<T()> getter, std::function<void(T)> setter, T to, float duration,
                        const Object* target) {
    Tween::Ptr tween(new Tweener<T>(std::move(getter), std::move(setter), to, duration));
    // Needs the shared pointer above to exist already, because the setter returns a handle
    // obtained from it.
    tween->SetTarget(target);
    Register(tween);
    return tween;
}

namespace {

// A tween of a missing target: logged, handed back already ended so chained calls are safe.
Tween::Ptr Missing(const char* operation) {
    Log::Error(std::string("[Tweens] ") + operation + ": no target");
    // The empty setter is never reached: the tween is killed before any Update, and the next sweep
    // removes it.
    Tween::Ptr dead = Tweens::To([] { return 0.0f; }, [](float) {}, 0.0f, 0.0f);
    dead->Kill();
    return dead;
}

}  // namespace

Tween::Ptr Tweens::Move(Transform* t, Vector3 to, float duration) {
    if (!t) return Missing("Move");
    // The lambdas hold a raw pointer, so the same object is also passed as the target; that is
    // what stops the getter and setter once it is destroyed.
    return Make<Vector3>([t] { return t->Position(); }, [t](Vector3 v) { t->SetPosition(v); }, to, duration, t);
}

Tween::Ptr Tweens::LocalMove(Transform* t, Vector3 to, float duration) {
    if (!t) return Missing("LocalMove");
    return Make<Vector3>([t] { return t->LocalPosition(); }, [t](Vector3 v) { t->SetLocalPosition(v); }, to, duration,
                         t);
}

namespace {
template <int Axis, bool Local>
void SetAxis(Transform* t, float value) {
    // The whole position is read again on each call and one axis replaced, so tweens on different
    // axes of one transform can run together.
    Vector3 p = Local ? t->LocalPosition() : t->Position();
    p[Axis] = value;
    if (Local)
        t->SetLocalPosition(p);
    else
        t->SetPosition(p);
}
template <int Axis, bool Local>
float GetAxis(Transform* t) {
    return (Local ? t->LocalPosition() : t->Position())[Axis];
}
}  // namespace

// Generates one factory per axis; the name is also turned into text for the log message.
#define PLATFORM_AXIS_TWEEN(Name, Axis, Local)                                                                        \
    Tween::Ptr Tweens::Name(Transform* t, float to, float duration) {                                                 \
        if (!t) return Missing(#Name);                                                                                \
        return Make<float>([t] { return GetAxis<Axis, Local>(t); }, [t](float v) { SetAxis<Axis, Local>(t, v); }, to, \
                           duration, t);                                                                              \
    }
PLATFORM_AXIS_TWEEN(MoveX, 0, false)
PLATFORM_AXIS_TWEEN(MoveY, 1, false)
PLATFORM_AXIS_TWEEN(MoveZ, 2, false)
PLATFORM_AXIS_TWEEN(LocalMoveX, 0, true)
PLATFORM_AXIS_TWEEN(LocalMoveY, 1, true)
PLATFORM_AXIS_TWEEN(LocalMoveZ, 2, true)
#undef PLATFORM_AXIS_TWEEN

Tween::Ptr Tweens::Rotate(Transform* t, Quaternion to, float duration) {
    if (!t) return Missing("Rotate");
    return Make<Quaternion>([t] { return t->Rotation(); }, [t](Quaternion q) { t->SetRotation(q); }, to, duration, t);
}

Tween::Ptr Tweens::Rotate(Transform* t, Vector3 toEuler, float duration) {
    // The angles become one rotation, so full turns are lost: from 0, a target of 270 degrees
    // about an axis is reached by turning 90 the other way.
    return Rotate(t, Quaternion::Euler(toEuler), duration);
}

Tween::Ptr Tweens::LocalRotate(Transform* t, Quaternion to, float duration) {
    if (!t) return Missing("LocalRotate");
    return Make<Quaternion>([t] { return t->LocalRotation(); }, [t](Quaternion q) { t->SetLocalRotation(q); }, to,
                            duration, t);
}

Tween::Ptr Tweens::LocalRotate(Transform* t, Vector3 toEuler, float duration) {
    return LocalRotate(t, Quaternion::Euler(toEuler), duration);
}

Tween::Ptr Tweens::Scale(Transform* t, Vector3 to, float duration) {
    if (!t) return Missing("Scale");
    return Make<Vector3>([t] { return t->LocalScale(); }, [t](Vector3 v) { t->SetLocalScale(v); }, to, duration, t);
}

Tween::Ptr Tweens::Scale(Transform* t, float to, float duration) { return Scale(t, Vector3(to, to, to), duration); }

Tween::Ptr Tweens::Fade(CanvasGroup* g, float to, float duration) {
    if (!g) return Missing("Fade");
    return Make<float>([g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, to, duration, g);
}

Tween::Ptr Tweens::Fade(Graphic* g, float to, float duration) {
    if (!g) return Missing("Fade");
    return Make<float>([g] { return g->GetColor().a; },
                       [g](float a) {
                           // Reads the current colour each time, so a change to red, green or blue
                           // during the fade is kept.
                           Color c = g->GetColor();
                           c.a = a;
                           g->SetColor(c);
                       },
                       to, duration, g);
}

Tween::Ptr Tweens::AnchorPos(RectTransform* r, Vector2 to, float duration) {
    if (!r) return Missing("AnchorPos");
    return Make<Vector2>([r] { return r->AnchoredPosition(); }, [r](Vector2 v) { r->SetAnchoredPosition(v); }, to,
                         duration, r);
}

Tween::Ptr Tweens::SizeDelta(RectTransform* r, Vector2 to, float duration) {
    if (!r) return Missing("SizeDelta");
    return Make<Vector2>([r] { return r->SizeDelta(); }, [r](Vector2 v) { r->SetSizeDelta(v); }, to, duration, r);
}

Tween::Ptr Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    // With no target, nothing ends the tween when captured objects go away; SetTarget on the
    // returned handle adds that tie.
    return Make<float>(std::move(getter), std::move(setter), to, duration, nullptr);
}
Tween::Ptr Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 to,
                      float duration) {
    return Make<Vector2>(std::move(getter), std::move(setter), to, duration, nullptr);
}
Tween::Ptr Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                      float duration) {
    return Make<Vector3>(std::move(getter), std::move(setter), to, duration, nullptr);
}
Tween::Ptr Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration) {
    return Make<Color>(std::move(getter), std::move(setter), to, duration, nullptr);
}

std::shared_ptr<Sequence> Tweens::CreateSequence() {
    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<Sequence> sequence(new Sequence());
    Register(sequence);
    return sequence;
}

namespace {
template <typename Match>
int KillWhere(Match match, bool complete) {
    // Tweens added meanwhile are not in the copy and survive; those ended by an earlier callback
    // are skipped by the active test.
    const std::vector<Tween::Ptr> snapshot = List();  // kill callbacks may add tweens
    int killed = 0;
    for (const Tween::Ptr& t : snapshot)
        if (t->IsActive() && match(*t)) {
            t->Kill(complete);
            killed += t->IsActive() ? 0 : 1;
        }
    return killed;
}
}  // namespace

int Tweens::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    // A sequence is matched by its own target and not by those of its children, which cannot be
    // killed separately.
    return KillWhere([&](const Tween& t) { return !t._parent && t.HasTarget(target); }, complete);
}

int Tweens::Kill(const std::string& id, bool complete) {
    return KillWhere([&](const Tween& t) { return !t._parent && t.Id() == id; }, complete);
}

int Tweens::KillAll(bool complete) {
    return KillWhere([](const Tween& t) { return !t._parent; }, complete);
}

bool Tweens::IsTweening(const Object* target) {
    const auto& list = List();
    return std::any_of(list.begin(), list.end(),
                       [&](const Tween::Ptr& t) { return t->IsActive() && !t->_parent && t->HasTarget(target); });
}

int Tweens::ActiveCount() {
    const auto& list = List();
    // A newly adopted child can still be in the list until the next sweep, hence the parent test.
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const Tween::Ptr& t) { return t->IsActive() && !t->_parent; }));
}

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
    auto& list = List();
    const int frame = Time::FrameCount();
    // Callbacks may append to the list and move its storage, so the loop uses an index and holds
    // its own handle to each tween.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Tween::Ptr t = list[i];
        // A tween made this frame waits for the next one, including those added by callbacks
        // during this loop.
        if (!t->IsActive() || t->_parent || t->_createdFrame == frame) continue;
        t->Advance(t->_independent ? unscaledDeltaTime : deltaTime);
    }
    // Removal waits until the loop is over, so indices stay valid while callbacks run.
    std::erase_if(list, [](const Tween::Ptr& t) { return !t->IsActive() || t->_parent; });
}

// OnKill does not run, and a tween whose handle is still held elsewhere stays active but gets no
// further updates.
void Tweens::Reset() { List().clear(); }

}  // namespace platform
