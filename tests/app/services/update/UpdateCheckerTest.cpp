/*
 * Each test scripts a local server and the stored settings, builds the checker with make(), then
 * performs one check with run(), where false means an automatic check and true one the user asked
 * for. Results are read from the presentation, the alerts, the stored lastSeenVersion and the list
 * of requests the server saw. Changes to config come before make(), while settings and languages
 * may also change between checks. A presentation left open blocks the next check, so tests that
 * check twice clear it in between.
 */
#include <QSignalSpy>

#include "tests/app/services/update/CheckerFixture.hpp"

using namespace velorin;
using velorin::test::releaseJson;
using velorin::test::Route;
using Kind = UpdateChecker::Kind;

namespace {

// Routes are keyed by the path alone, while server.requests also holds the query, hence "?lang=de"
// in the expectations.
const char* const kLatest = "/releases/velorin/latest";
const char* const kInstalled = "/releases/velorin/1.1";

class Checker : public velorin::test::CheckerFixture {};

// ---- what's new

TEST_F(Checker, FirstLaunchRemembersTheVersionWithoutWhatsNew) {
    server.route(kLatest, {200, releaseJson("1.1")});
    make();
    run(false);
    EXPECT_EQ(setting("lastSeenVersion"), "1.1");
    EXPECT_FALSE(checker->presentation());
    EXPECT_EQ(server.requests, QStringList{"/releases/velorin/latest?lang=de"});
}

// The stored 1.0 is below the installed 1.1, so the notes for 1.1 come first. The 9.0 on the
// latest route is bait: it must not be requested until the second check, when lastSeenVersion is
// already 1.1.
TEST_F(Checker, AfterAnUpdateShowsWhatsNewOnceAndNothingElse) {
    settings->setValue("lastSeenVersion", "1.0");
    server.route(kInstalled, {200, releaseJson("1.1", {{"de", "- Neu: **Limiter**"}}, "1. Mai")});
    server.route(kLatest, {200, releaseJson("9.0")});
    make();
    run(false);
    ASSERT_TRUE(checker->presentation());
    EXPECT_EQ(kind(), Kind::whatsNew);
    EXPECT_EQ(offered(), "1.1");
    // The list dash and the bold marks are stripped, so "- Neu: **Limiter**" becomes the single
    // line "Neu: Limiter".
    EXPECT_EQ(checker->presentation()->release.noteLines("de"), std::vector<std::string>{"Neu: Limiter"});
    EXPECT_EQ(setting("lastSeenVersion"), "1.1");
    EXPECT_EQ(server.requests, QStringList{"/releases/velorin/1.1?lang=de"}) << "no offer in the same check";

    checker->setPresentation(std::nullopt);
    run(false);
    ASSERT_TRUE(checker->presentation());
    EXPECT_EQ(kind(), Kind::available) << "the next check offers the newer release";
}

// One row for an update from 1.0 to 1.1 whose notes can't be shown. reachable says whether the
// latest release is routed too, and advances whether lastSeenVersion then moves to 1.1 or stays at
// 1.0, which leaves the notes to be tried again.
struct MissingNotesCase {
    // Becomes the end of the test's name, so it has to be unique in its table and made of letters
    // and digits.
    const char* name;
    Route installed;
    bool reachable;
    bool advances;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the struct's bytes.
void PrintTo(const MissingNotesCase& c, std::ostream* os) { *os << c.name; }

class MissingNotes : public Checker, public ::testing::WithParamInterface<MissingNotesCase> {};

TEST_P(MissingNotes, AdvanceOnlyWhenTheServiceAnswers) {
    settings->setValue("lastSeenVersion", "1.0");
    server.route(kInstalled, GetParam().installed);
    // The latest release equals the installed one, so no offer can get in the way of the check
    // that nothing is presented.
    if (GetParam().reachable) server.route(kLatest, {200, releaseJson("1.1")});
    make();
    run(false);
    EXPECT_FALSE(checker->presentation());
    EXPECT_EQ(setting("lastSeenVersion"), GetParam().advances ? "1.1" : "1.0");
}

// The 404 appears twice with opposite results: what counts is whether the latest release could be
// fetched afterwards. The notes "\n**\n" hold only markup and blank lines, so they count as no
// notes.
INSTANTIATE_TEST_SUITE_P(
    Table, MissingNotes,
    ::testing::Values(MissingNotesCase{"notFoundReachable", {404, ""}, true, true},
                      MissingNotesCase{"emptyNotesReachable", {200, releaseJson("1.1", {{"de", "\n**\n"}})}, true, true},
                      MissingNotesCase{"notFoundUnreachable", {404, ""}, false, false},
                      MissingNotesCase{"badJsonUnreachable", {200, "{\"version\":"}, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Notes for 1.1 are available here, so the request list proves they were not even asked for. The
// higher stored 2.0 is kept rather than lowered to 1.1.
TEST_F(Checker, DowngradeWritesNothingAndShowsNoNotes) {
    settings->setValue("lastSeenVersion", "2.0");
    server.route(kInstalled, {200, releaseJson("1.1", {{"de", "x"}})});
    server.route(kLatest, {200, releaseJson("1.1")});
    make();
    run(false);
    EXPECT_EQ(setting("lastSeenVersion"), "2.0");
    EXPECT_FALSE(checker->presentation());
    EXPECT_EQ(server.requests, QStringList{"/releases/velorin/latest?lang=de"});
}

// Text that is no version is treated like a missing value and overwritten with the installed
// version.
TEST_F(Checker, UnparsableLastSeenCountsAsFirstLaunch) {
    settings->setValue("lastSeenVersion", "banana");
    server.route(kLatest, {200, releaseJson("1.1")});
    make();
    run(false);
    EXPECT_EQ(setting("lastSeenVersion"), "1.1");
}

// ---- the latest release

struct OfferCase {
    const char* name;
    Route latest;
    // Stored as skippedVersion before the checker is made. It silences automatic checks only.
    const char* skipped;  // nullptr: none
    bool automaticOffers;
    const char* userAlert;  // nullptr: the user is offered the release
};

void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class Offer : public Checker, public ::testing::WithParamInterface<OfferCase> {};

// Runs both kinds of check against the same answer and settings, so a row shows exactly where they
// differ. For the row "skipped", the automatic check stays silent about 1.2 and the user's check
// still offers it.
TEST_P(Offer, AutomaticAndUserInitiated) {
    // Equal to the installed version, which keeps the what's new step out of these cases.
    settings->setValue("lastSeenVersion", "1.1");
    if (GetParam().skipped) settings->setValue("skippedVersion", GetParam().skipped);
    server.route(kLatest, GetParam().latest);
    make();

    run(false);
    EXPECT_EQ(checker->presentation().has_value(), GetParam().automaticOffers);
    EXPECT_TRUE(alerts.isEmpty()) << "automatic checks never alert";
    // Without this, an offer from the automatic check would block the user's check below.
    checker->setPresentation(std::nullopt);

    run(true);
    if (GetParam().userAlert) {
        EXPECT_FALSE(checker->presentation());
        EXPECT_EQ(alerts, QStringList{GetParam().userAlert});
    } else {
        ASSERT_TRUE(checker->presentation());
        EXPECT_EQ(kind(), Kind::available);
        EXPECT_TRUE(alerts.isEmpty());
    }
}

// Alerts are compared as whole strings, so a change of wording in the checker has to be made here
// too. kNewest contains the fixture's installed version.
const char* const kUnavailable = "Die Update-Prüfung ist gerade nicht möglich. Bitte versuche es später noch einmal.";
const char* const kNewest = "Du nutzt die neueste Version (1.1).";

// Grows a JSON object to exactly size bytes by putting spaces before its last byte, the closing
// brace, so it still parses. A 40-byte object padded to 99999 gets 99959 spaces. size must not be
// smaller than the object.
std::string padded(const QByteArray& json, qsizetype size) {
    QByteArray body = json;
    body.insert(body.size() - 1, QByteArray(size - json.size(), ' '));
    return body.toStdString();
}

// Versions compare by number, so 1.1.0 equals the installed 1.1, but skipping compares text, so a
// skipped "1.2" does not hide "1.2.0". The 404 and 500 rows carry a valid newer release to show
// that the status decides first. In "badJson" the version is a number instead of a string. A body
// of 99999 bytes is accepted and one of 100000 refused.
INSTANTIATE_TEST_SUITE_P(
    Table, Offer,
    ::testing::Values(
        OfferCase{"newer", {200, releaseJson("1.2")}, nullptr, true, nullptr},
        OfferCase{"skipped", {200, releaseJson("1.2")}, "1.2", false, nullptr},
        OfferCase{"skippedIsTextNotVersion", {200, releaseJson("1.2.0")}, "1.2", true, nullptr},
        OfferCase{"otherSkipped", {200, releaseJson("1.3")}, "1.2", true, nullptr},
        OfferCase{"same", {200, releaseJson("1.1.0")}, nullptr, false, kNewest},
        OfferCase{"older", {200, releaseJson("1.0.9")}, nullptr, false, kNewest},
        OfferCase{"unparsable", {200, releaseJson("2.x")}, nullptr, false, kNewest},
        OfferCase{"notFound", {404, releaseJson("1.2")}, nullptr, false, kUnavailable},
        OfferCase{"serverError", {500, releaseJson("1.2")}, nullptr, false, kUnavailable},
        OfferCase{"badJson", {200, "{\"version\": 1.2, \"notes\": {}}"}, nullptr, false, kUnavailable},
        OfferCase{"justUnderTheCap", {200, QByteArray::fromStdString(padded(releaseJson("1.2"), 99999))}, nullptr,
                  true, nullptr},
        OfferCase{"atTheCap", {200, QByteArray::fromStdString(padded(releaseJson("1.2"), 100000))}, nullptr, false,
                  kUnavailable},
        OfferCase{"slowerThanTheTimeout", {200, releaseJson("1.2"), false}, nullptr, false, kUnavailable},
        OfferCase{"endless", {200, {}, true, true}, nullptr, false, kUnavailable}),
    [](const auto& p) { return std::string(p.param.name); });

// The two cap rows prove something only if padded() hits both sizes to the byte.
TEST_F(Checker, CapBoundariesAreExact) {
    EXPECT_EQ(padded(releaseJson("1.2"), 99999).size(), 99999u);
    EXPECT_EQ(padded(releaseJson("1.2"), 100000).size(), 100000u);
}

TEST_F(Checker, RequestCarriesLanguageAcceptAndUserAgent) {
    server.route(kLatest, {200, releaseJson("1.1")});
    settings->setValue("lastSeenVersion", "1.1");
    make();
    // Only the first preferred language decides: de-CH gives de, while fr-FR gives en although
    // de-DE follows it. An empty list gives en as well.
    for (const QStringList& preferred : {QStringList{"de-CH", "en"}, QStringList{"fr-FR", "de-DE"}, QStringList{}}) {
        languages = preferred;
        run(false);
    }
    EXPECT_EQ(server.requests, (QStringList{"/releases/velorin/latest?lang=de", "/releases/velorin/latest?lang=en",
                                            "/releases/velorin/latest?lang=en"}));
    EXPECT_EQ(server.headers[0].value("accept"), "application/json");
    EXPECT_EQ(server.headers[0].value("user-agent"), "Velorin/1.1");
}

// ---- when checks do nothing

TEST_F(Checker, AutomaticChecksOffDoNothingButTheUserCanCheck) {
    settings->setValue("checkForUpdates", false);
    // Writes the flag to disk now, because a second QSettings object reads the same file below.
    settings->sync();
    server.route(kLatest, {200, releaseJson("1.2")});
    make();
    run(false);
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_FALSE(settings->contains("lastSeenVersion")) << "not even what's new";
    run(true);
    ASSERT_TRUE(checker->presentation());

    // Read back from the file, the flag is text; it still counts.
    QSettings reread(dir.filePath("settings.ini"), QSettings::IniFormat);
    UpdateChecker again(config, &reread);
    EXPECT_FALSE(again.automaticChecksEnabled());
}

TEST_F(Checker, AutomaticChecksFlagDefaultsToOn) {
    make();
    EXPECT_TRUE(checker->automaticChecksEnabled());
    // The flag is read afresh on each call, so no new checker is needed. A number that is no flag
    // falls back to on, while the text "false" counts as off.
    settings->setValue("checkForUpdates", 7);
    EXPECT_TRUE(checker->automaticChecksEnabled()) << "not a flag";
    settings->setValue("checkForUpdates", "false");
    EXPECT_FALSE(checker->automaticChecksEnabled());
}

TEST_F(Checker, OpenSheetOrRunningCheckBlocksChecks) {
    Route silent;
    // The request stays unanswered until the checker gives up, which keeps the first check running
    // while the second one starts.
    silent.answers = false;
    server.route(kLatest, silent);
    make();
    QSignalSpy checking(checker.get(), &UpdateChecker::isCheckingChanged);
    bool firstDone = false;
    checker->check(true, [&] { firstDone = true; });
    EXPECT_TRUE(checker->isChecking());
    bool secondDone = false;
    checker->check(true, [&] { secondDone = true; });
    // No event loop has run since the call, so the callback must have been called inside check()
    // itself.
    EXPECT_TRUE(secondDone) << "a second check stops at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstDone; }, 10000));
    // One change to checking and one back, both from the first check. The refused one emits
    // nothing.
    EXPECT_EQ(checking.count(), 2);
    EXPECT_EQ(server.requests.size(), 1);

    checker->setPresentation(UpdateChecker::Presentation{QUuid::createUuid(), Kind::available, {}});
    // The timed-out user check has left its own alert, which would hide whether the blocked check
    // adds one.
    alerts.clear();
    run(true);
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(alerts.isEmpty());
}

// Without a comparable installed version the check ends before it starts: no signal, no request
// and no alert, even when the user asked.
TEST_F(Checker, UnparsableInstalledVersionEndsSilently) {
    config.installedVersion = "1.x";
    server.route(kLatest, {200, releaseJson("9")});
    make();
    QSignalSpy checking(checker.get(), &UpdateChecker::isCheckingChanged);
    run(true);
    run(false);
    EXPECT_EQ(checking.count(), 0);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(server.requests.isEmpty());
}

// An empty version becomes "0", so even release 0.1 is newer and gets offered.
TEST_F(Checker, MissingInstalledVersionCountsAsZero) {
    config.installedVersion = "";
    server.route(kLatest, {200, releaseJson("0.1")});
    make();
    EXPECT_EQ(checker->installedVersion(), "0");
    EXPECT_EQ(checker->installedBuild(), "?");
    run(true);
    ASSERT_TRUE(checker->presentation());
}

TEST_F(Checker, InvalidServiceAddressGivesNoRelease) {
    // The space in the host makes the URL invalid. The user gets the same message as for a failing
    // server.
    config.releaseServiceURL = "http://exa mple.invalid/";
    make();
    run(true);
    EXPECT_EQ(alerts, QStringList{kUnavailable});
}

// ---- start-up and timer entry points

TEST_F(Checker, LaunchAndScheduledChecksRunAutomatically) {
    server.route(kLatest, {200, releaseJson("1.2")});
    settings->setValue("lastSeenVersion", "1.1");
    make();
    checker->checkAfterLaunch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker->presentation().has_value(); }, 5000));
    checker->setPresentation(std::nullopt);

    UpdateChecker::scheduledCheck(checker.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker->presentation().has_value(); }, 5000));

    // The QPointer turns null when the checker is destroyed, which is how scheduledCheck() can
    // tell that nothing is left to check.
    QPointer<UpdateChecker> gone = checker.get();
    checker.reset();
    UpdateChecker::scheduledCheck(gone);  // does nothing once the checker is gone
    // Lets the event loop deliver anything still queued, so a late call into the destroyed checker
    // would surface here.
    QTest::qWait(20);
}

// With no updater present, checkNow() uses the checker's own request and ends in the same
// presentation as a user's check.
TEST_F(Checker, CheckNowAsksTheReleaseServiceWithoutFramework) {
    server.route(kLatest, {200, releaseJson("1.2")});
    make();
    EXPECT_EQ(checker->updater(), nullptr);
    checker->checkNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker->presentation().has_value(); }, 5000));
}

}  // namespace
