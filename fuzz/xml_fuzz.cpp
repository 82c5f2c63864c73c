// XML documents from outside and the framework's child-element helpers over them; the path
// walked is the part before the first NUL.
#include <string>

#include <pugixml.hpp>

#include "foundation/io/xml_utils.h"
#include "fuzz/fuzz_support.h"

using VexloEngine::XmlUtils;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = fuzz::Text(data, size);
    const std::string path(fuzz::TakePart(input));
    pugi::xml_document document;
    if (!document.load_buffer(input.data(), input.size())) return 0;
    pugi::xml_node root = document.document_element();
    pugi::xml_node found = XmlUtils::FindXmlElement(root, path);
    (void)XmlUtils::FindXmlChild(found ? found : root, {});
    size_t children = 0;
    XmlUtils::ForEachXmlChild(root, [&](pugi::xml_node) { ++children; });
    const std::string name = path.substr(0, path.find('/'));
    if (!name.empty()) {
        XmlUtils::SetXmlChild(root, name, [](pugi::xml_node child) { child.text().set("set"); });
        XmlUtils::RemoveXmlChild(root, name);
    }
    XmlUtils::AddXmlChild(root, "added", [](pugi::xml_node child) { child.append_attribute("a") = "1"; });
    return 0;
}
