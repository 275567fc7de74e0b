#pragma once
// A parsed XML document with slash-path selection, over pugixml. Nothing
// from a DTD is honoured: no entity of a document's own is expanded and no
// external resource is read, so a hostile document can only be malformed.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ember {

class XmlElement {
  public:
    XmlElement() = default;
    explicit operator bool() const { return node_ != nullptr; }
    std::string name() const;
    // First child element of that name; empty when there is none.
    XmlElement child(std::string_view name) const;
    // All text below the element, concatenated, unchanged (no trimming).
    std::string text() const;

  private:
    friend class XmlDocument;
    explicit XmlElement(void* node) : node_(node) {}
    void* node_ = nullptr;  // pugi::xml_node_struct
};

class XmlDocument {
  public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // False, with a description naming the byte offset, when the text is
    // not well-formed; the document is empty then.
    bool parse(std::string_view text, std::string* error = nullptr);
    // Elements at a slash-separated path from the document node
    // ("MoreGames/Game"), in document order. Valid while the document lives.
    std::vector<XmlElement> select(const std::string& path) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ember
