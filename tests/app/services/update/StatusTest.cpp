/*
 * Checks the debug status of the release service and the feed, the actions of the update sheet,
 * and the handover to a software-update framework. Tests set routes, config and settings, build
 * the checker with make(), then wait for the work to end. Each source has a latest version and a
 * problem text, and a refresh is expected to fill one and leave the other empty. The framework is
 * a fake that records calls in the fixture, and its reports reach the checker through the
 * delegate.
 */
#include <QSignalSpy>
#include <QTcpServer>
#include <QThread>

#include <thread>

#include "app/services/ProductPage.hpp"
#include "tests/app/services/update/CheckerFixture.hpp"

using namespace velorin;
using velorin::test::releaseJson;
using velorin::test::Route;
using Kind = UpdateChecker::Kind;

namespace {

class Status : public velorin::test::CheckerFixture {
protected:
    void refresh() {
        bool done = false;
        checker->refreshStatus([&] { done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
        EXPECT_FALSE(checker->isRefreshingStatus());
    }
};

// ---- feed version

struct FeedCase {
    // Becomes part of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char* name;
    const char* feed;
    std::optional<QString> version;
};

void PrintTo(const FeedCase& c, std::ostream* os) { *os << c.name; }

class FeedVersion : public ::testing::TestWithParam<FeedCase> {};

TEST_P(FeedVersion, FirstShortVersionElseVersion) {
    EXPECT_EQ(UpdateChecker::feedVersion(QString::fromUtf8(GetParam().feed)), GetParam().version);
}

// The short version wins over the version element and the result is trimmed: 2.1 with spaces
// around it, beside 210, gives 2.1. A short version that is blank or carries an attribute counts
// as missing, so 7 and 9 come from the version element. An unclosed element or one in capitals
// gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, FeedVersion,
    ::testing::Values(
        FeedCase{"short", "<item><vupd:shortVersion> 2.1 </vupd:shortVersion><vupd:version>210</vupd:version></item>",
                 "2.1"},
        FeedCase{"firstItemWins",
                 "<vupd:shortVersion>3.0</vupd:shortVersion><vupd:shortVersion>2.0</vupd:shortVersion>", "3.0"},
        FeedCase{"blankShortFallsBack", "<vupd:shortVersion>\n \t</vupd:shortVersion><vupd:version>\n7\n</vupd:version>",
                 "7"},
        FeedCase{"attributesDoNotMatch", "<vupd:shortVersion x=\"1\">2</vupd:shortVersion><vupd:version>9</vupd:version>",
                 "9"},
        FeedCase{"unclosed", "<vupd:shortVersion>2.0", std::nullopt},
        FeedCase{"caseSensitive", "<VUPD:SHORTVERSION>2</VUPD:SHORTVERSION>", std::nullopt},
        FeedCase{"neither", "<rss><item/></rss>", std::nullopt}, FeedCase{"empty", "", std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- debug status

TEST_F(Status, ReleaseServiceAnswerOrProblem) {
    server.route("/releases/velorin/latest", {200, releaseJson("4.2")});
    make();
    refresh();
    EXPECT_EQ(checker->apiLatest(), "4.2");
    EXPECT_FALSE(checker->apiProblem());
    EXPECT_FALSE(checker->appcastLatest());
    EXPECT_EQ(checker->appcastProblem(), "Keine Adresse eingetragen");

    // Same checker, new answer: the old 4.2 must go when the problem comes. Here a 404 reads as
    // unreachable, while for the feed the problem text names the status.
    server.route("/releases/velorin/latest", {404, ""});
    refresh();
    EXPECT_FALSE(checker->apiLatest());
    EXPECT_EQ(checker->apiProblem(), "nicht erreichbar");
}

struct FeedAnswerCase {
    const char* name;
    Route feed;
    std::optional<QString> latest;
    std::optional<QString> problem;
};

void PrintTo(const FeedAnswerCase& c, std::ostream* os) { *os << c.name; }

// Status already derives from a Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class FeedAnswer : public Status, public ::testing::WithParamInterface<FeedAnswerCase> {};

TEST_P(FeedAnswer, SetsFeedStatus) {
    server.route("/feed.xml", GetParam().feed);
    config.updateFeedURL = server.base() + "feed.xml";
    make();
    refresh();
    EXPECT_EQ(checker->appcastLatest(), GetParam().latest);
    EXPECT_EQ(checker->appcastProblem(), GetParam().problem);
    EXPECT_EQ(server.headers.last().value("user-agent"), "Velorin/1.1");
}

// The element is 30 bytes long. Placed at 200000 - 30 it ends exactly at the 200000 bytes searched
// and is found; at 200000 - 10 just its first 10 bytes, part of the opening tag, fall inside and
// no version is seen.
QByteArray longFeed(qsizetype versionAt) {
    QByteArray feed(versionAt, ' ');
    return feed + "<vupd:version>5</vupd:version>";
}

// The notFound body holds a version that must not be used. The slow feed never answers and ends
// with the fixture's 300 ms timeout. In invalidUtf8 two bad bytes come before the element, and the
// version after them still has to be read; its literal is split in two because the hex escape
// would otherwise take the 1 as another digit.
INSTANTIATE_TEST_SUITE_P(
    Table, FeedAnswer,
    ::testing::Values(
        FeedAnswerCase{"version", {200, "<rss><vupd:shortVersion>2.0</vupd:shortVersion></rss>"}, "2.0", std::nullopt},
        FeedAnswerCase{"noVersion", {200, "<rss/>"}, std::nullopt, "enthält keine Version"},
        FeedAnswerCase{"notFound", {404, "<vupd:version>1</vupd:version>"}, std::nullopt, "nicht gefunden (HTTP 404)"},
        // Every status the feed's server sends is an answer, however the
        // client library files it.
        FeedAnswerCase{"badRequest", {400, ""}, std::nullopt, "nicht gefunden (HTTP 400)"},
        FeedAnswerCase{"proxyAuthentication", {407, ""}, std::nullopt, "nicht gefunden (HTTP 407)"},
        FeedAnswerCase{"teapot", {418, ""}, std::nullopt, "nicht gefunden (HTTP 418)"},
        FeedAnswerCase{"serverError", {500, ""}, std::nullopt, "nicht gefunden (HTTP 500)"},
        FeedAnswerCase{"noContent", {204, ""}, std::nullopt, "nicht gefunden (HTTP 204)"},
        FeedAnswerCase{"slow", {200, "", false}, std::nullopt, "nicht erreichbar"},
        FeedAnswerCase{"withinSearchedPart", {200, longFeed(200000 - 30)}, "5", std::nullopt},
        FeedAnswerCase{"beyondSearchedPart", {200, longFeed(200000 - 10)}, std::nullopt, "enthält keine Version"},
        FeedAnswerCase{"invalidUtf8", {200, "\xff\xfe<vupd:version>\xc3\xa4" "1</vupd:version>"}, "ä1", std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Status, UnreachableFeedHost) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();  // nothing listens there now
    config.updateFeedURL = QStringLiteral("http://127.0.0.1:%1/feed").arg(port);
    make();
    refresh();
    EXPECT_EQ(checker->appcastProblem(), "nicht erreichbar");
}

TEST_F(Status, OneRefreshAtATimeAndCheckNowRefreshesInDebugMode) {
    Route silent;
    silent.answers = false;
    server.route("/releases/velorin/latest", silent);
    settings->setValue("showDebugInfo", true);
    make();
    bool firstDone = false;
    checker->refreshStatus([&] { firstDone = true; });
    bool secondDone = false;
    // Called while the first still waits on the silent route: it ends at once, before the call
    // returns, and sends nothing, which is why one request is counted below.
    checker->refreshStatus([&] { secondDone = true; });
    EXPECT_TRUE(checker->isRefreshingStatus());
    EXPECT_TRUE(secondDone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstDone; }, 10000));
    EXPECT_EQ(server.requests.size(), 1);

    server.route("/releases/velorin/latest", {200, releaseJson("1.1")});
    checker->checkNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker->apiLatest() == QString("1.1"); }, 10000));
}

TEST_F(Status, TextsNotifyOnlyOnChange) {
    server.route("/releases/velorin/latest", {200, releaseJson("4.2")});
    make();
    QSignalSpy latest(checker.get(), &UpdateChecker::apiLatestChanged);
    QSignalSpy problem(checker.get(), &UpdateChecker::appcastProblemChanged);
    refresh();
    // Brings the same answers again; neither text may be cleared in between, since that would
    // count as a change.
    refresh();
    EXPECT_EQ(latest.count(), 1);
    EXPECT_EQ(problem.count(), 1);
}

// ---- sheet actions

TEST_F(Status, SkipRemembersTheOfferedVersion) {
    make();
    QSignalSpy presented(checker.get(), &UpdateChecker::presentationChanged);
    checker->skip();
    EXPECT_FALSE(settings->contains("skippedVersion")) << "nothing offered, nothing written";
    checker->setPresentation(UpdateChecker::Presentation{QUuid::createUuid(), Kind::available, {"2.0", {}, {}, {}}});
    checker->skip();
    EXPECT_EQ(setting("skippedVersion"), "2.0");
    EXPECT_FALSE(checker->presentation());
    // One from the skip with nothing offered, one from setPresentation, one from the skip of 2.0.
    // Unlike the status texts, a write that changes nothing notifies too.
    EXPECT_EQ(presented.count(), 3) << "every write notifies";
}

TEST_F(Status, DownloadOpensTheProductPage) {
    make();
    checker->setPresentation(UpdateChecker::Presentation{QUuid::createUuid(), Kind::available, {"2.0", {}, {}, {}}});
    checker->download();
    EXPECT_EQ(opened, QList<QUrl>{productPageURL()});
    EXPECT_EQ(productPageURL(), QUrl("https://velorin.app"));
    EXPECT_FALSE(checker->presentation());
    EXPECT_FALSE(settings->contains("skippedVersion"));
}

// ---- a software-update framework, where one exists

class FakeUpdater final : public SoftwareUpdater {
public:
    // Writes through pointers into the fixture because the checker owns the updater, and the tests
    // read the results from outside.
    explicit FakeUpdater(int* checks, std::optional<bool>* automatic) : checks_(checks), automatic_(automatic) {}
    void checkForUpdates() override { ++*checks_; }
    void setAutomaticallyChecksForUpdates(bool on) override { *automatic_ = on; }

private:
    int* checks_;
    std::optional<bool>* automatic_;
};

class Framework : public Status {
protected:
    // Status::SetUp fills the config first; the key and the factory are added on top, and make()
    // later uses both to create the fake.
    void SetUp() override {
        Status::SetUp();
        config.updaterPublicKey = "c2VjcmV0";
        config.updaterFactory = [this](UpdaterDelegate* delegate) {
            handedDelegate = delegate;
            return std::make_unique<FakeUpdater>(&frameworkChecks, &automatic);
        };
    }
    int frameworkChecks = 0;
    std::optional<bool> automatic;
    UpdaterDelegate* handedDelegate = nullptr;
};

TEST_F(Framework, TakesOverChecksAndKeepsWhatsNew) {
    settings->setValue("checkForUpdates", false);
    make();
    ASSERT_NE(checker->updater(), nullptr);
    EXPECT_EQ(handedDelegate, checker->updaterDelegate());
    EXPECT_EQ(automatic, false);

    checker->checkNow();
    QTest::qWait(20);
    EXPECT_EQ(frameworkChecks, 1);
    EXPECT_TRUE(server.requests.isEmpty());

    settings->setValue("checkForUpdates", true);
    settings->setValue("lastSeenVersion", "1.0");
    server.route("/releases/velorin/1.1", {404, ""});
    server.route("/releases/velorin/latest", {200, releaseJson("9.0")});
    // A background check: 9.0 is newer than the installed 1.1, yet it is not offered here. The
    // part for the installed version still runs and moves lastSeenVersion from 1.0 to 1.1, even
    // though the notes for 1.1 answer 404.
    run(false);
    EXPECT_FALSE(checker->presentation()) << "the framework offers releases itself";
    EXPECT_EQ(setting("lastSeenVersion"), "1.1");
}

TEST_F(Framework, ReportsBecomeTheUpdaterProblem) {
    make();
    checker->updaterDelegate()->didAbort("Kein Netz", "Updater", 4);
    EXPECT_FALSE(checker->updaterProblem()) << "written later, on the main thread";
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker->updaterProblem().has_value(); }, 1000));
    EXPECT_EQ(checker->updaterProblem(), "Kein Netz (Updater 4)");
    checker->updaterDelegate()->didFinishCheck(QString("Fehler"));
    // There is no condition to wait for, since no change is expected; the pause gives a queued
    // write time to arrive if there were one.
    QTest::qWait(10);
    EXPECT_TRUE(checker->updaterProblem()) << "a finish with an error changes nothing";
    checker->updaterDelegate()->didFinishCheck(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !checker->updaterProblem().has_value(); }, 1000));
}

TEST_F(Framework, ReportFromAnotherThreadLandsOnTheMainThread) {
    make();
    QThread* reportedOn = nullptr;
    QObject::connect(checker.get(), &UpdateChecker::updaterProblemChanged, checker.get(),
                     [&] { reportedOn = QThread::currentThread(); });
    // The delegate pointer is fetched on the main thread, when the lambda is made; didAbort runs
    // on the other one. join() blocks the main thread, so didAbort must return without waiting for
    // it, or both would hang.
    std::thread framework([delegate = checker->updaterDelegate()] { delegate->didAbort("Zeitüberschreitung", "Net", 7); });
    framework.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker->updaterProblem().has_value(); }, 1000));
    EXPECT_EQ(checker->updaterProblem(), "Zeitüberschreitung (Net 7)");
    EXPECT_EQ(reportedOn, QThread::currentThread());
}

TEST_F(Framework, PlaceholderKeyMeansNoFramework) {
    // HIER anywhere in the key marks it as not filled in. No updater is made then, but the
    // delegate still exists, with onResult unset.
    for (const char* key : {"", "HIER_EINTRAGEN", "xxHIERxx"}) {
        config.updaterPublicKey = key;
        make();
        EXPECT_EQ(checker->updater(), nullptr) << key;
        EXPECT_FALSE(checker->updaterDelegate()->onResult) << key;
    }
    config.updaterPublicKey = "hier";  // the test is case-sensitive
    make();
    EXPECT_NE(checker->updater(), nullptr);
}

}  // namespace
