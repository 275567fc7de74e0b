/*
 * Checks the address helpers: a table of references resolved against a document's address, then
 * scheme reading and the building of file addresses.
 */
#include "engine/net/url.h"

#include <gtest/gtest.h>

namespace ember {
namespace {

TEST(Url, ResolvesReferencesAgainstTheDocument) {
    struct Case {
        const char *base, *ref, *want;
    };
    // A relative reference replaces the last segment of the base path, a leading slash replaces
    // the whole path, and a full address is taken as it is.
    const Case table[] = {
        {"http://127.0.0.1:8000/c/catalogue.xml", "icons/a.png",
         "http://127.0.0.1:8000/c/icons/a.png"},
        {"http://127.0.0.1:8000/c/catalogue.xml", "/a.png", "http://127.0.0.1:8000/a.png"},
        {"http://h/c/catalogue.xml", "https://other/x.png", "https://other/x.png"},
        {"file:///opt/game/assets/crosspromo/catalogue.xml", "icons/a.png",
         "file:///opt/game/assets/crosspromo/icons/a.png"},
        {"http://h/c/catalogue.xml", "", ""},
    };
    for (const Case& c : table) EXPECT_EQ(resolveUrl(c.base, c.ref), c.want) << c.ref;
}

TEST(Url, SchemesAndFileAddresses) {
    EXPECT_EQ(urlScheme("HTTPS://x"), "https");
    EXPECT_EQ(urlScheme("file:///a"), "file");
    EXPECT_EQ(urlScheme("icons/a.png"), "");
    EXPECT_EQ(urlScheme("/abs/path"), "");
    // The space and the # are escaped, as a bare # would start a fragment, while slashes stay.
    EXPECT_EQ(fileUrl("/a b/c#d.xml"), "file:///a%20b/c%23d.xml");
}

}  // namespace
}  // namespace ember
