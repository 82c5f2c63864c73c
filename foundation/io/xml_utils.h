#pragma once
#include <functional>
#include <string_view>

#include <pugixml.hpp>

namespace VexloEngine {

// Child-element helpers over pugixml. An empty xml_node stands for null.
class XmlUtils {
public:
    using Match = std::function<bool(pugi::xml_node)>;
    using Action = std::function<void(pugi::xml_node)>;
    // Makes the new element, either appended to the parent given or elsewhere (it is then
    // copied in); an empty node is an error.
    using Create = std::function<pugi::xml_node(pugi::xml_node parentElem)>;

    // The first direct child element that match accepts (any when match is null); text and
    // comment nodes are skipped.
    static pugi::xml_node FindXmlChild(pugi::xml_node parentElem, const Match& match);
    // Descends along a "/" or "\" separated path, comparing names without ASCII case.
    static pugi::xml_node FindXmlElement(pugi::xml_node parentElem, std::string_view elementPath);
    // Appends the created element as the last child and calls setAction on it; throws
    // std::runtime_error("Failed to create child element") when createFunc gives none.
    static pugi::xml_node AddXmlChild(pugi::xml_node parentElem, const Create& createFunc, const Action& setAction);
    // A new element of that name in the parent's namespace.
    static pugi::xml_node AddXmlChild(pugi::xml_node parentElem, std::string_view childName, const Action& setAction);
    // setAction on the first child findPred accepts, made with createFunc first when there is none.
    static pugi::xml_node SetXmlChild(pugi::xml_node parentElem, const Match& findPred, const Create& createFunc,
                                      const Action& setAction);
    // The same for the first child named exactly childName; a new one has no namespace.
    static pugi::xml_node SetXmlChild(pugi::xml_node parentElem, std::string_view childName, const Action& setAction);
    static void RemoveXmlChild(pugi::xml_node parentElem, const Match& findPred);
    static void RemoveXmlChild(pugi::xml_node parentElem, std::string_view childName);
    static void ForEachXmlChild(pugi::xml_node parentElem, const Action& action);
};

}  // namespace VexloEngine
