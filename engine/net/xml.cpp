/*
 * Wraps pugixml so that callers see only XmlDocument and XmlElement. parse() builds the tree,
 * select() finds elements in it by XPath, and each element is a bare node pointer into that tree.
 * Elements therefore must not be used after their document is destroyed or parsed again.
 */
#include "engine/net/xml.h"

#include <pugixml.hpp>

#include "engine/core/log.h"

namespace ember {
namespace {

pugi::xml_node nodeOf(void* p) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p));
}

// Collects text in document order through nested elements, so <a>x<b>y</b>z</a> gives "xyz".
void appendText(const pugi::xml_node& node, std::string& out) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out += c.value();
        else if (c.type() == pugi::node_element)
            appendText(c, out);
    }
}

}  // namespace

std::string XmlElement::name() const {
    return node_ ? nodeOf(node_).name() : "";
}

// Looks at direct children only and returns the first match, or an empty element, on which further
// calls are harmless and calls can be chained.
XmlElement XmlElement::child(std::string_view name) const {
    if (!node_) return {};
    for (pugi::xml_node c = nodeOf(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && name == c.name())
            return XmlElement(c.internal_object());
    return {};
}

std::string XmlElement::text() const {
    std::string out;
    if (node_) appendText(nodeOf(node_), out);
    return out;
}

struct XmlDocument::Impl {
    pugi::xml_document doc;
};

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::parse(std::string_view text, std::string* error) {
    // Without parse_doctype the DOCTYPE is skipped whole; parse_escapes only
    // turns the five predefined and numeric references into characters.
    const unsigned flags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol;
    // pugixml works on its own copy, so the text need not outlive the call.
    pugi::xml_parse_result r = impl_->doc.load_buffer(text.data(), text.size(), flags);
    if (!r) {
        // Drops the part of the tree built before the error, so a failed parse leaves an empty
        // document.
        impl_->doc.reset();
        if (error) *error = concat(r.description(), " at byte ", r.offset);
        return false;
    }
    return true;
}

std::vector<XmlElement> XmlDocument::select(const std::string& path) const {
    std::vector<XmlElement> out;
    try {
        // A path that selects attributes yields no node here, so those matches are skipped. A
        // malformed path throws, which becomes a warning and an empty list.
        for (const pugi::xpath_node& n : impl_->doc.select_nodes(path.c_str()))
            if (n.node()) out.push_back(XmlElement(n.node().internal_object()));
    } catch (const pugi::xpath_exception& e) {
        logWarning("xml: bad path '", path, "': ", e.what());
    }
    return out;
}

}  // namespace ember
