#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace VexloActor {

// Classes that data names (brains, knowledge systems, movement systems) are made only through
// the registry of their base type, filled at start-up; a name that is not registered makes
// nothing.
template <typename Base, typename... Args>
class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Base>(Args...)>;

    template <typename T>
    static void Register(std::string name) {
        Factories()[std::move(name)] = [](Args... args) { return std::make_unique<T>(args...); };
    }
    static bool Contains(std::string_view name) { return Factories().find(name) != Factories().end(); }
    // Null for an unregistered name.
    static std::unique_ptr<Base> Create(std::string_view name, Args... args) {
        auto found = Factories().find(name);
        if (found == Factories().end()) return nullptr;
        return found->second(args...);
    }

private:
    static std::map<std::string, Factory, std::less<>>& Factories() {
        static std::map<std::string, Factory, std::less<>> factories;
        return factories;
    }
};

}  // namespace VexloActor
