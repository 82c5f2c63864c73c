/*
 * Finds, adds, updates and removes child elements of a pugixml node. The lookups rest on
 * FindXmlChild, and new elements pass through the AddXmlChild that takes a create function, which
 * puts them last before the caller's action runs. The Set functions join the two, so the action
 * sees either the element found or one just made. The class keeps no state; changes land in the
 * document behind the node handles.
 */
#include "foundation/io/xml_utils.h"
#include "platform/text/ascii.h"

#include <stdexcept>
#include <string>

namespace VexloEngine {

namespace {

// The matcher keeps only a view of childName, so it must not outlive that text; the callers here
// use it within one call.
XmlUtils::Match Named(std::string_view childName) {
    return [childName](pugi::xml_node node) { return std::string_view(node.name()) == childName; };
}

// The namespace a name without prefix has at this element: the nearest xmlns declaration.
std::string_view DefaultNamespaceAt(pugi::xml_node element) {
    // An empty value ends the walk too, so xmlns="" on a nearer element hides a declaration
    // further up.
    for (pugi::xml_node node = element; node; node = node.parent())
        if (pugi::xml_attribute xmlns = node.attribute("xmlns")) return xmlns.value();
    return {};
}

}  // namespace

pugi::xml_node XmlUtils::FindXmlChild(pugi::xml_node parentElem, const Match& match) {
    for (pugi::xml_node child = parentElem.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && (!match || match(child))) return child;
    return {};
}

pugi::xml_node XmlUtils::FindXmlElement(pugi::xml_node parentElem, std::string_view elementPath) {
    if (elementPath.empty()) return {};
    pugi::xml_node current = parentElem;
    std::size_t start = 0;
    // Each step takes the first match and never backtracks, so "a/b" fails if the first a has no
    // b, even if a second a has one.
    while (current) {
        const std::size_t end = elementPath.find_first_of("/\\", start);
        const std::string_view piece = elementPath.substr(start, end == std::string_view::npos ? end : end - start);
        current = FindXmlChild(current, [piece](pugi::xml_node node) { return platform::text::EqualsIgnoreCase(node.name(), piece); });
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return current;
}

pugi::xml_node XmlUtils::AddXmlChild(pugi::xml_node parentElem, const Create& createFunc, const Action& setAction) {
    pugi::xml_node created = createFunc ? createFunc(parentElem) : pugi::xml_node();
    if (!created) throw std::runtime_error("Failed to create child element");
    // append_move works only within one document, so an element made in another one is copied;
    // created then names the copy and the source stays where it was.
    if (created != parentElem.last_child())
        created = created.root() == parentElem.root() ? parentElem.append_move(created) : parentElem.append_copy(created);
    if (setAction) setAction(created);
    return created;
}

pugi::xml_node XmlUtils::AddXmlChild(pugi::xml_node parentElem, std::string_view childName, const Action& setAction) {
    // The parent's prefix, if any, puts the child in the parent's namespace; without one the
    // child shares the parent's default namespace.
    const std::string_view parentName = parentElem.name();
    // Under "p:r" the name "a" becomes "p:a"; childName must come without a prefix of its own.
    const std::size_t colon = parentName.find(':');
    const std::string name = (colon == std::string_view::npos ? std::string() : std::string(parentName.substr(0, colon + 1))) +
                             std::string(childName);
    return AddXmlChild(parentElem, [&](pugi::xml_node parent) { return parent.append_child(name.c_str()); }, setAction);
}

pugi::xml_node XmlUtils::SetXmlChild(pugi::xml_node parentElem, const Match& findPred, const Create& createFunc,
                                     const Action& setAction) {
    pugi::xml_node child = FindXmlChild(parentElem, findPred);
    if (!child) return AddXmlChild(parentElem, createFunc, setAction);
    if (setAction) setAction(child);
    return child;
}

pugi::xml_node XmlUtils::SetXmlChild(pugi::xml_node parentElem, std::string_view childName, const Action& setAction) {
    return SetXmlChild(parentElem, Named(childName), [&](pugi::xml_node parent) {
        pugi::xml_node child = parent.append_child(std::string(childName).c_str());
        // No namespace: step out of a default namespace the parent is in.
        if (!DefaultNamespaceAt(parent).empty()) child.append_attribute("xmlns") = "";
        return child;
    }, setAction);
}

// Removes just the first match; handles to the removed subtree become invalid.
void XmlUtils::RemoveXmlChild(pugi::xml_node parentElem, const Match& findPred) {
    if (pugi::xml_node child = FindXmlChild(parentElem, findPred)) parentElem.remove_child(child);
}

void XmlUtils::RemoveXmlChild(pugi::xml_node parentElem, std::string_view childName) {
    RemoveXmlChild(parentElem, Named(childName));
}

void XmlUtils::ForEachXmlChild(pugi::xml_node parentElem, const Action& action) {
    if (!parentElem || !action) return;
    // The next sibling is read after the action, so the action must not remove the child it is
    // given.
    for (pugi::xml_node child = parentElem.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) action(child);
}

}  // namespace VexloEngine
