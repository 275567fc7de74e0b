/*
 * Recognises, resolves and builds addresses; only the resolving goes through curl's URL parser,
 * and failures come back as empty strings.
 */
#include "engine/net/url.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace ember {

// A colon must end the run of scheme characters, and the first must be a letter: "HTTPS:" gives
// "https", while "icons/a.png" stops at the slash and gives nothing.
std::string urlScheme(std::string_view url) {
    size_t i = 0;
    while (i < url.size() &&
           (std::isalnum((unsigned char)url[i]) || url[i] == '+' || url[i] == '-' || url[i] == '.'))
        ++i;
    if (i == 0 || i >= url.size() || url[i] != ':' || !std::isalpha((unsigned char)url[0]))
        return {};
    std::string scheme(url.substr(0, i));
    for (char& c : scheme) c = char(std::tolower((unsigned char)c));
    return scheme;
}

std::string resolveUrl(const std::string& base, const std::string& reference) {
    if (reference.empty()) return {};
    if (!urlScheme(reference).empty()) return reference;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), &curl_url_cleanup);
    if (!u) return {};
    if (curl_url_set(u.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) return {};
    // Setting a URL on a handle that already holds one resolves it against the first: base path
    // /list/cat.xml with "icons/a.png" gives /list/icons/a.png.
    if (curl_url_set(u.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK) return {};
    char* out = nullptr;
    if (curl_url_get(u.get(), CURLUPART_URL, &out, 0) != CURLUE_OK || !out) return {};
    std::string result(out);
    // The string was allocated by curl, so curl has to free it.
    curl_free(out);
    return result;
}

std::string fileUrl(const std::string& absolutePath) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    // The byte must be unsigned to index the digits: a space, 0x20, becomes "%20".
    for (unsigned char c : absolutePath) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace ember
