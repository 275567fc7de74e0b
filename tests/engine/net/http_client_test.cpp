/*
 * Runs the HTTP client against a local server that serves a temporary folder and a set of
 * misbehaving paths. A request is started with get, moves on while the test driver runs frames,
 * and is read for status, text and error once it is done. The server and its folder are shared
 * within a suite, while each test has its own world and client. Further tests cover file
 * addresses, certificates, cancelling, and requests awaited by a behaviour's routine.
 */
#include "engine/net/http_client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/net/url.h"
#include "engine/platform/test_driver.h"
#include "support/local_http_server.h"

namespace ember {
namespace {

namespace fs = std::filesystem;

// Frames are cheap here, so a bound in frames is generous in time and a
// request that ends at all ends well inside it.
constexpr int kMaxFrames = 20'000'000;

// The process id in the name keeps test processes that run side by side from sharing a folder,
// which each of them deletes at its end.
fs::path fixtureFolder() {
    fs::path p = fs::temp_directory_path() / ("ember_http_" + std::to_string(::getpid()));
    fs::create_directories(p);
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before the server starts.
    std::ofstream(p / "hello.txt") << "hello";
    return p;
}

struct Http : ::testing::Test {
    // HostileAnswers inherits the suite set-up, so it runs once for each of the two suites. Both
    // fill these same statics, and the teardown of one must leave them ready for the other.
    static inline fs::path root;
    static inline std::unique_ptr<testing::LocalHttpServer> server;
    static void SetUpTestSuite() {
        root = fixtureFolder();
        server = std::make_unique<testing::LocalHttpServer>(root.string());
    }
    static void TearDownTestSuite() {
        // The server goes first, so that nothing is serving the folder when it is removed.
        server.reset();
        fs::remove_all(root);
    }

    World world;
    TestDriver driver{world};
    HttpClient& http = world.subsystem<HttpClient>();

    // Runs frames until the request is done or the bound is reached. A failed ASSERT_TRUE returns
    // from this helper only, so after a timeout the calling test carries on with its own checks.
    void finish(HttpRequest& r) {
        ASSERT_TRUE(driver.runUntil([&] { return r.done(); }, kMaxFrames)) << r.url();
    }
};

TEST_F(Http, ServerStarted) {
    ASSERT_GT(server->port(), 0);
}

TEST_F(Http, GetsTextAndStatus) {
    HttpRequest r = http.get(server->url("/hello.txt"), {});
    // A request is never complete straight from get when it needs the server; its answer comes in
    // through the frames that finish runs.
    EXPECT_FALSE(r.done());
    finish(r);
    EXPECT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.status(), 200);
    EXPECT_EQ(r.text(), "hello");
    EXPECT_TRUE(r.error().empty());
    EXPECT_EQ(http.inFlight(), 0u);
}

struct HostileCase {
    const char* name;
    const char* path;
    bool ok;
    long status;             // -1: not checked
    const char* errorShows;  // a piece of the error text
};

class HostileAnswers : public Http, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileAnswers, EndCleanlyWithAClearError) {
    const HostileCase& c = GetParam();
    HttpOptions options;
    // 1u << 20 is 1048576, the number that the error text for the unannounced huge body quotes, so
    // the two must change together.
    options.maxBytes = 1u << 20;
    HttpRequest r = http.get(server->url(c.path), options);
    finish(r);
    EXPECT_EQ(r.ok(), c.ok) << r.error();
    if (c.status >= 0) {
        EXPECT_EQ(r.status(), c.status);
    }
    EXPECT_NE(r.error().find(c.errorShows), std::string::npos) << r.error();
    // Holds for refused bodies too: what was kept before the request failed must not exceed the
    // limit.
    EXPECT_LE(r.bytes().size(), options.maxBytes);
    EXPECT_EQ(http.inFlight(), 0u);
}

// Three redirects are followed and a fourth is refused. Error pieces such as "edirect" leave out
// the first letter, so they match whether or not the message writes it as a capital. The names
// become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileAnswers,
    ::testing::Values(HostileCase{"notFound", "/status/404", false, 404, "HTTP status 404"},
                      HostileCase{"serverError", "/status/500", false, 500, "HTTP status 500"},
                      HostileCase{"cutShort", "/short", false, 200, "ransfer"},
                      HostileCase{"hugeAnnounced", "/huge", false, 200, "ize"},
                      HostileCase{"hugeUnannounced", "/huge-unannounced", false, 200,
                                  "body larger than 1048576 bytes"},
                      HostileCase{"threeHops", "/hops/3/hello.txt", true, 200, ""},
                      HostileCase{"fourHops", "/hops/4/hello.txt", false, -1, "edirect"},
                      HostileCase{"redirectLoop", "/loop", false, -1, "edirect"},
                      HostileCase{"redirectToFile", "/to-file", false, -1, "rotocol"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Http, RefusesOtherSchemesAtOnce) {
    for (const std::string& url :
         {std::string("ftp://127.0.0.1/x"), fileUrl((root / "hello.txt").string()),
          std::string("gopher://127.0.0.1/"), std::string("not a url")}) {
        // No frame runs here, so the refusal must already be in the request that get returns. The
        // file address names an existing file and still fails, because these options do not set
        // allowFile.
        HttpRequest r = http.get(url, {});
        EXPECT_TRUE(r.done()) << url;
        EXPECT_FALSE(r.ok()) << url;
        EXPECT_NE(r.error().find("refused"), std::string::npos) << r.error();
    }
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(Http, ReadsFileAddressesWhenAllowed) {
    HttpOptions options;
    options.allowFile = true;
    HttpRequest r = http.get(fileUrl((root / "hello.txt").string()), options);
    finish(r);
    EXPECT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.text(), "hello");
    HttpRequest missing = http.get(fileUrl((root / "absent.txt").string()), options);
    finish(missing);
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(missing.error().empty());
}

TEST_F(Http, SlowServerKeepsFramesFlowingAndCancels) {
    HttpRequest r = http.get(server->url("/slow"), {});
    const uint64_t before = world.time().frameCount();
    driver.runFrames(2000);
    EXPECT_EQ(world.time().frameCount(), before + 2000);
    EXPECT_FALSE(r.done());
    EXPECT_EQ(http.inFlight(), 1u);
    // Cancelling takes effect within the call: with no further frame the request is done, has
    // failed and no longer counts as in flight.
    r.cancel();
    EXPECT_TRUE(r.done());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "cancelled");
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(Http, UnverifiableCertificateIsRefused) {
    // The second argument makes this a TLS server, whose certificate the client cannot verify.
    testing::LocalHttpServer tls(root.string(), true);
    ASSERT_GT(tls.port(), 0) << "the test server could not make a certificate (needs openssl)";
    HttpRequest r = http.get(tls.url("/hello.txt"), {});
    finish(r);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.text().empty());
    EXPECT_NE(r.error().find("certificate"), std::string::npos) << r.error();
}

// Awaits a request inside a routine and sets resumed once the await has ended. The request is a
// local of the coroutine, so it lives in the coroutine's frame and is destroyed with it.
struct Fetcher : BehaviourOf<Fetcher> {
    std::string url;
    bool resumed = false;
    void onStart() override { startRoutine(fetch()); }
    Routine fetch() {
        HttpRequest r = world().subsystem<HttpClient>().get(url, {});
        co_await r;
        resumed = true;
    }
};

TEST_F(Http, RoutineAwaitsARequest) {
    auto& f = world.create("Fetcher").add<Fetcher>();
    f.url = server->url("/hello.txt");
    ASSERT_TRUE(driver.runUntil([&] { return f.resumed; }, kMaxFrames));
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(Http, DestroyingTheBehaviourCancelsItsRequest) {
    SceneObject& o = world.create("Fetcher");
    // The url is filled in after add returns, which works because onStart waits for a later frame;
    // run inside add, it would start a request without an address.
    o.add<Fetcher>().url = server->url("/slow");
    driver.runFrames(3);
    EXPECT_EQ(http.inFlight(), 1u);
    world.destroy(o);
    driver.runFrames(1);
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST_F(Http, EndingTheWorldWithRequestsInFlightIsClean) {
    auto other = std::make_unique<World>();
    TestDriver otherDriver(*other);
    other->create("Fetcher").add<Fetcher>().url = server->url("/slow");
    // This handle belongs to the test and not to the world, so it is still there once the world
    // and its client are gone, and cancel, ok and done must work on it even then.
    HttpRequest outlives = other->subsystem<HttpClient>().get(server->url("/slow"), {});
    otherDriver.runFrames(3);
    other.reset();
    outlives.cancel();
    EXPECT_FALSE(outlives.ok());
    EXPECT_TRUE(outlives.done());
}

}  // namespace
}  // namespace ember
