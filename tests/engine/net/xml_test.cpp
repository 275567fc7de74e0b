/*
 * Parses small documents and reads them back through select, which returns the elements on a path,
 * and through child and text on those elements. Malformed input makes parse return false with an
 * error text, while a missing child or a bad path just gives an empty result.
 */
#include "engine/net/xml.h"

#include <gtest/gtest.h>

namespace ember {
namespace {

TEST(Xml, SelectsSlashPathsInDocumentOrder) {
    XmlDocument doc;
    ASSERT_TRUE(doc.parse(R"(<MoreGames>
        <Game><bundleid>a</bundleid></Game>
        <Other><Game><bundleid>nested</bundleid></Game></Other>
        <Game><bundleid>b</bundleid><bundleid>second</bundleid></Game>
    </MoreGames>)"));
    // Each step of the path goes to direct children, so the Game inside Other is not picked.
    auto games = doc.select("MoreGames/Game");
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].child("bundleid").text(), "a");
    EXPECT_EQ(games[1].child("bundleid").text(), "b");  // the first of that name
    // One from the first Game and two from the last; select returns repeated names where child
    // gives the first.
    EXPECT_EQ(doc.select("MoreGames/Game/bundleid").size(), 3u);
    EXPECT_FALSE(games[0].child("GameIcon"));
    EXPECT_EQ(games[0].child("GameIcon").text(), "");
}

TEST(Xml, TextIsKeptUnchanged) {
    XmlDocument doc;
    ASSERT_TRUE(
        doc.parse("<r><n>  spaced\tname </n><e>a &amp; b &#65;</e>"
                  "<c><![CDATA[<raw>]]></c><m>x<i>y</i>z</m></r>"));
    auto r = doc.select("r");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].child("n").text(), "  spaced\tname ");
    // The predefined entity and the character reference 65, an A, are decoded, unlike entities
    // that a document declares itself.
    EXPECT_EQ(r[0].child("e").text(), "a & b A");
    EXPECT_EQ(r[0].child("c").text(), "<raw>");
    // Text inside nested elements is joined in document order.
    EXPECT_EQ(r[0].child("m").text(), "xyz");
}

TEST(Xml, MalformedTextFailsWithAnOffset) {
    for (const char* text : {"", "<MoreGames><Game></MoreGames>", "not xml at all", "<a></b>"}) {
        XmlDocument doc;
        std::string error;
        EXPECT_FALSE(doc.parse(text, &error)) << text;
        EXPECT_NE(error.find("at byte"), std::string::npos) << error;
        // A failed parse leaves nothing to select, even where the text opened with valid tags.
        EXPECT_TRUE(doc.select("MoreGames/Game").empty());
    }
}

TEST(Xml, DocumentEntitiesAreNeverExpanded) {
    // A document's own entities (the "billion laughs" shape) and external
    // ones stay unexpanded: nothing grows and no file is read.
    XmlDocument doc;
    const char* text = R"(<?xml version="1.0"?>
<!DOCTYPE MoreGames [
  <!ENTITY a "aaaaaaaaaa">
  <!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
  <!ENTITY file SYSTEM "file:///etc/hostname">
]>
<MoreGames><Game><GameName>&b;</GameName><bundleid>&file;</bundleid></Game></MoreGames>)";
    ASSERT_TRUE(doc.parse(text));
    auto games = doc.select("MoreGames/Game");
    ASSERT_EQ(games.size(), 1u);
    // Expanded, b would be ten times a, 100 characters; the text holds the bare reference instead.
    EXPECT_EQ(games[0].child("GameName").text(), "&b;");
    EXPECT_EQ(games[0].child("bundleid").text(), "&file;");
}

TEST(Xml, BadPathSelectsNothing) {
    XmlDocument doc;
    ASSERT_TRUE(doc.parse("<a/>"));
    EXPECT_TRUE(doc.select("a[").empty());
}

}  // namespace
}  // namespace ember
