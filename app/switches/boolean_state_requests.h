#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/core/text_of.h"
#include "platform/core/object.h"

namespace VexloEngine {

class VexloDebugMenu;

// One on/off switch that several parties request at once. Each request names its source, a
// priority and the wanted state; the oldest request at the highest priority decides (a
// disagreement at that priority goes to ResolveConflict), no request gives the default state.
// The decided state is applied through the setter only when the getter reads otherwise.
class BooleanStateRequests {
public:
    static constexpr std::string_view LOG_TAG = "[BooleanStateRequests] ";
    static constexpr std::int32_t DEFAULT_PRIORITY = 0;

    using DSetState = std::function<void(bool)>;
    using DGetState = std::function<bool()>;

    // Flags: which fields make two requests the same request.
    enum class ERequestField : std::int32_t {
        NULL_ = 0,  // "NULL" (the plain name is taken by the language): every request matches every query
        SOURCE = 1,
        PRIORITY = 2,
        STATE = 4,
        DEFAULT_ID_FIELDS = 1,
    };
    friend constexpr ERequestField operator|(ERequestField a, ERequestField b) {
        return static_cast<ERequestField>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
    }

    // A requester: compared by identity and shown by its text form. A shared object is kept
    // alive by the requests it stands behind; an engine object is held weakly (its text form
    // reads "null" once it is destroyed) but keeps its identity.
    class Source {
    public:
        Source() = default;
        Source(std::nullptr_t) {}
        template <typename T>
        Source(std::shared_ptr<T> object) {
            if (!object) return;
            _identity = static_cast<const void*>(object.get());
            _text = [object] { return TextOf(*object); };
            _keepAlive = std::move(object);
        }
        template <typename T>
            requires std::is_base_of_v<platform::Object, T>
        Source(T* object) {
            if (!object) return;
            // The control block outlives the object while held, so the identity is never reused.
            _keepAlive = static_cast<const platform::Object*>(object)->Control();
            _identity = _keepAlive.get();
            platform::Ref<T> ref(object);
            _text = [ref] { return TextOf(static_cast<const platform::Object*>(ref.Get())); };
        }

        explicit operator bool() const { return _identity != nullptr; }
        bool operator==(const Source& other) const { return _identity == other._identity; }
        std::string ToString() const { return _text ? _text() : std::string("null"); }

    private:
        const void* _identity = nullptr;
        std::shared_ptr<const void> _keepAlive;
        std::function<std::string()> _text;
    };

    // A ready-made requester for callers without an object of their own.
    class Context {
    public:
        Context() : _name("Anon") {}
        explicit Context(std::string name) : _name(std::move(name)) {}
        std::string ToString() const { return _name; }

        std::string _name;
    };

    struct Request {
        Source _source;
        std::int32_t _priority = 0;
        bool _state = false;
    };

    BooleanStateRequests(DSetState setState, DGetState getState, bool defaultState,
                         ERequestField requestIdFields);
    virtual ~BooleanStateRequests() = default;
    BooleanStateRequests(const BooleanStateRequests&) = delete;
    BooleanStateRequests& operator=(const BooleanStateRequests&) = delete;

    // Places or updates (wantRequest) or withdraws the request of the source.
    void RequestState(bool wantRequest, const Source& source, std::int32_t priority, bool wantState);
    // Stores the default state and refreshes, changed or not.
    void SetDefaultState(bool defaultState);
    void Clear() { ResetState(); }
    // Oldest first; the action may withdraw the request it is given.
    void ForEachStateRequest(const std::function<void(const Source&, std::int32_t, bool)>& action) const;
    // A debug page that shows the states and requests, with a "Reset State" button.
    std::shared_ptr<VexloDebugMenu> CreateDebugMenu(const std::string& menuName);

    // The state when the requests at the top priority disagree.
    virtual bool ResolveConflict(std::int32_t priority);

    void ResetState();

protected:
    // For subclasses that fill the fields themselves.
    BooleanStateRequests() = default;

    DSetState _setState;
    DGetState _getState;
    bool _defaultState = false;
    ERequestField _requestIdFields = ERequestField::DEFAULT_ID_FIELDS;
    std::list<Request> _requests;

private:
    using RequestNode = std::list<Request>::iterator;

    void AddStateRequest(const Source& source, std::int32_t priority, bool state);
    void RemoveStateRequest(const Source& source, std::int32_t priority, bool state);
    RequestNode FindRequest(const Source& source, std::int32_t priority, bool state);
    bool GetDesiredState();
    void CheckState(const std::function<void(bool)>& onWrongState);
    void RefreshState();
    bool HasField(ERequestField field) const;

    // Lets what this switch hands out (its debug page) notice that it has gone.
    std::shared_ptr<BooleanStateRequests*> _self = std::make_shared<BooleanStateRequests*>(this);
};

}  // namespace VexloEngine
