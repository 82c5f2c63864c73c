/*
 * Checks the XmlUtils helpers on small documents parsed from literals: the lookup rules, the add,
 * set, remove and walk functions, and the namespace given to new children. Each test builds its
 * own document, so none depends on another. Where Text prints a tree, the comparison also pins
 * child order and attributes.
 */
#include "foundation/io/xml_utils.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using VexloEngine::XmlUtils;

std::string Text(const pugi::xml_node& node) {
    std::ostringstream out;
    // Raw format adds no indentation or line breaks, so the output can be compared with one
    // literal.
    node.print(out, "", pugi::format_raw);
    return out.str();
}

TEST(XmlUtilsTest, FindSkipsNonElementsAndPathsIgnoreCase) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<ROOT>text<!--c--><CHILD a='1'/><child a='2'/></ROOT>"));
    pugi::xml_node root = doc.first_child();
    EXPECT_STREQ(XmlUtils::FindXmlChild(root, nullptr).name(), "CHILD");
    EXPECT_EQ(XmlUtils::FindXmlElement(doc, "Root/child"), root.first_element_by_path("CHILD"));
    EXPECT_EQ(XmlUtils::FindXmlElement(doc, "root\\CHILD"), root.child("CHILD"));
    // The piece between the two slashes is empty and matches no element name.
    EXPECT_FALSE(XmlUtils::FindXmlElement(doc, "root//child"));
    EXPECT_FALSE(XmlUtils::FindXmlElement(doc, ""));
    EXPECT_FALSE(XmlUtils::FindXmlChild(pugi::xml_node(), nullptr));
}

TEST(XmlUtilsTest, SetAddRemoveAndWalk) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<r><CHILD/></r>"));
    pugi::xml_node root = doc.first_child();
    // Names compare with case here, so CHILD does not count and a child is appended; the next call
    // must find that one again.
    XmlUtils::SetXmlChild(root, "child", [](pugi::xml_node n) { n.append_attribute("v") = 1; });
    XmlUtils::SetXmlChild(root, "child", [](pugi::xml_node n) { n.attribute("v") = 2; });
    XmlUtils::AddXmlChild(root, "tail", nullptr);
    EXPECT_EQ(Text(root), "<r><CHILD/><child v=\"2\"/><tail/></r>");

    XmlUtils::RemoveXmlChild(root, "CHILD");
    XmlUtils::RemoveXmlChild(root, "absent");
    std::vector<std::string> names;
    XmlUtils::ForEachXmlChild(root, [&](pugi::xml_node n) { names.push_back(n.name()); });
    EXPECT_EQ(names, (std::vector<std::string>{"child", "tail"}));

    EXPECT_THROW(XmlUtils::AddXmlChild(root, [](pugi::xml_node) { return pugi::xml_node(); }, nullptr),
                 std::runtime_error);
    pugi::xml_document other;
    other.append_child("foreign");
    // The node belongs to another document, so AddXmlChild takes its copy branch.
    XmlUtils::AddXmlChild(root, [&](pugi::xml_node) { return other.first_child(); }, nullptr);
    EXPECT_STREQ(root.last_child().name(), "foreign");
}

TEST(XmlUtilsTest, NamespacesOfNewChildren) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<p:r xmlns:p='urn:p'><d xmlns='urn:d'/></p:r>"));
    pugi::xml_node root = doc.first_child();
    XmlUtils::AddXmlChild(root, "a", nullptr);
    pugi::xml_node inDefault = root.child("d");
    XmlUtils::SetXmlChild(inDefault, "plain", nullptr);
    // d is in the default namespace urn:d, so plain needs an empty xmlns to leave it, while a
    // takes its parent's prefix p.
    EXPECT_EQ(Text(root), "<p:r xmlns:p=\"urn:p\"><d xmlns=\"urn:d\"><plain xmlns=\"\"/></d><p:a/></p:r>");
}

}  // namespace
