/*
 * Runs the redirect rule through a table and httpGet against a server on this machine. get() waits
 * in the event loop until the callback has run, so a test reads like a plain call; client and
 * server share the thread and both need that loop. With default options a body longer than 99999
 * bytes is over the limit, and the tests place bodies just at and just past it.
 */
#include "app/services/HttpFetch.hpp"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "tests/app/services/support/QtPrint.hpp"
#include "tests/app/services/update/LocalHttpServer.hpp"

using namespace velorin;
using velorin::test::LocalHttpServer;
using velorin::test::Route;

namespace {

struct RedirectCase {
    const char* from;
    const char* to;
    bool allowed;
};

// Found by GoogleTest through the argument's namespace, so a failed case is printed as its two
// addresses.
void PrintTo(const RedirectCase& c, std::ostream* os) { *os << c.from << " -> " << c.to; }

class Redirects : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(Redirects, NeverLeaveHttps) {
    EXPECT_EQ(redirectAllowed(QUrl(GetParam().from), QUrl(GetParam().to)), GetParam().allowed);
}

// A redirect may go from http to https, or stay within either, also on another host. It may not
// fall from https to http, however the scheme is spelled, and the ftp, file and data targets are
// refused.
INSTANTIATE_TEST_SUITE_P(Table, Redirects,
                         ::testing::Values(RedirectCase{"https://a/x", "https://b/y", true},
                                           RedirectCase{"https://a/x", "http://a/x", false},
                                           RedirectCase{"https://a/x", "HTTP://a/x", false},
                                           RedirectCase{"http://a/x", "https://a/x", true},
                                           RedirectCase{"http://a/x", "http://b/x", true},
                                           RedirectCase{"https://a/x", "ftp://a/x", false},
                                           RedirectCase{"http://a/x", "file:///etc/passwd", false},
                                           RedirectCase{"https://a/x", "data:text/plain,x", false}));

class Fetch : public ::testing::Test {
protected:
    // The path goes without a leading slash, since base() ends in one: get("exact") asks for
    // /exact, the form in which routes are named.
    HttpResult get(const QString& path, HttpFetchOptions options = {}) {
        bool done = false;
        HttpResult result;
        httpGet(&context, QUrl(server.base() + path), options, [&](const HttpResult& r) {
            result = r;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << "no answer";
        return result;
    }

    QObject context;
    LocalHttpServer server;
};

TEST_F(Fetch, BodyUpToTheLimitIsKept) {
    server.route("/exact", {200, QByteArray(99999, 'x')});
    const auto result = get("exact");
    EXPECT_TRUE(result.transportOk);
    EXPECT_EQ(result.status, 200);
    EXPECT_FALSE(result.overLimit);
    EXPECT_EQ(result.body.size(), 99999);
}

TEST_F(Fetch, DeclaredLengthBeyondTheLimitIsRefusedUnread) {
    server.route("/big", {200, QByteArray(100000, 'x')});
    const auto result = get("big");
    EXPECT_TRUE(result.overLimit);
    // How much is kept of a refused body is left open; it just may not pass the limit.
    EXPECT_LE(result.body.size(), 99999);
}

TEST_F(Fetch, EndlessBodyStopsAtTheLimit) {
    // Without a declared length only reading can tell; the server would
    // stream forever, so a fetch that read everything would never end.
    Route endless;
    endless.endless = true;
    server.route("/endless", endless);
    const auto result = get("endless");
    EXPECT_TRUE(result.overLimit);
    EXPECT_EQ(result.body.size(), 99999);
    EXPECT_LT(server.endlessBytesSent, 16 * 1024 * 1024) << "reading stopped while the body streamed";
}

TEST_F(Fetch, PrefixOfALongBodyOnRequest) {
    Route endless;
    endless.endless = true;
    server.route("/endless", endless);
    server.route("/big", {200, QByteArray(300000, 'y')});
    HttpFetchOptions options;
    options.maxBytes = 200000;
    // With keepPrefix a body past maxBytes still counts as a good answer: of the 300000 bytes of
    // big, 200000 come back.
    options.keepPrefix = true;
    for (const char* path : {"endless", "big"}) {
        const auto result = get(path, options);
        EXPECT_TRUE(result.transportOk) << path;
        EXPECT_EQ(result.status, 200) << path;
        EXPECT_EQ(result.body.size(), 200000) << path;
    }
}

TEST_F(Fetch, ErrorStatusIsAnAnswerAndSilenceIsNot) {
    server.route("/gone", {404, "no"});
    const auto missing = get("gone");
    EXPECT_TRUE(missing.transportOk);
    EXPECT_EQ(missing.status, 404);

    Route silent;
    silent.answers = false;
    server.route("/slow", silent);
    HttpFetchOptions options;
    options.timeoutMs = 150;
    QElapsedTimer clock;
    clock.start();
    const auto slow = get("slow", options);
    EXPECT_FALSE(slow.transportOk);
    EXPECT_EQ(slow.status, 0);
    // Well under the 10 seconds get() waits, so it was the fetch's own 150 ms timeout that ended
    // it.
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(Fetch, FollowsRedirectsOnlyToWebAddresses) {
    // The full address is built here because the port is known only once the server listens.
    server.route("/old", {302, {}, true, false, (server.base() + "new").toLatin1()});
    server.route("/new", {200, "moved"});
    server.route("/ftp", {302, {}, true, false, "ftp://127.0.0.1/x"});
    const auto moved = get("old");
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(moved.body, "moved");
    const auto refused = get("ftp");
    // What is fixed here is that ftp was not followed, not which status is reported.
    EXPECT_NE(refused.status, 200);
    EXPECT_TRUE(refused.body.isEmpty());
}

TEST_F(Fetch, SendsTheGivenHeaders) {
    server.route("/h", {200, "{}"});
    HttpFetchOptions options;
    options.headers = {{"Accept", "application/json"}, {"User-Agent", "Velorin/1.1"}};
    get("h", options);
    ASSERT_EQ(server.headers.size(), 1);
    EXPECT_EQ(server.headers[0].value("accept"), "application/json");
    EXPECT_EQ(server.headers[0].value("user-agent"), "Velorin/1.1");
    EXPECT_FALSE(server.headers[0].contains("cookie"));
    EXPECT_EQ(server.headers[0].value("accept-encoding"), "identity") << "no compressed body to blow up";
}

TEST_F(Fetch, NoAnswerOnceTheContextIsGone) {
    Route silent;
    silent.answers = false;
    server.route("/slow", silent);
    bool called = false;
    {
        QObject shortLived;
        httpGet(&shortLived, QUrl(server.base() + "slow"), {}, [&](const HttpResult&) { called = true; });
        // Lets the request go out, so that the context dies while an answer is still awaited; the
        // second wait gives a late callback time to show itself.
        QTest::qWait(50);
    }
    QTest::qWait(50);
    EXPECT_FALSE(called);
}

}  // namespace
