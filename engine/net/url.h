#pragma once
// Address helpers for downloaded data.
#include <string>
#include <string_view>

namespace ember {

// The scheme of an absolute address in lower case ("https"), or empty.
std::string urlScheme(std::string_view url);
// Resolves a reference found in a document against the document's own
// address, the way a browser does ("icons/a.png" next to the document).
// Absolute references come back unchanged; empty when it cannot be resolved.
std::string resolveUrl(const std::string& base, const std::string& reference);
// file:// address of an absolute local path, with the bytes that need it
// percent-encoded.
std::string fileUrl(const std::string& absolutePath);

}  // namespace ember
