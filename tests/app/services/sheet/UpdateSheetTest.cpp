/*
 * Shows update sheets in a real window and checks their texts, layout and buttons. A presentation
 * is set on the checker, a sheet displays it, and clicks and keys go back through the checker; the
 * results are read from its presentation, the settings file and the list of opened addresses. All
 * but the last test build the sheet through show(), while the last installs the presenter and
 * leaves opening and closing to it.
 */
#include "app/services/UpdateSheet.hpp"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/services/ProductPage.hpp"
#include "tests/app/services/support/QtPrint.hpp"

using namespace velorin;
using Kind = UpdateChecker::Kind;

namespace {

class Sheet : public ::testing::Test {
protected:
    void SetUp() override {
        settings = std::make_unique<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        UpdateChecker::Config config;
        // Nothing here starts a check, so no release service has to answer at this address;
        // releases are handed in through present().
        config.releaseServiceURL = "http://127.0.0.1:9/";
        config.installedVersion = "1.1";
        config.preferredLanguages = [] { return QStringList{"de-DE"}; };
        config.openURL = [this](const QUrl& url) { opened << url; };
        checker = std::make_unique<UpdateChecker>(config, settings.get());
    }

    // Gives each presentation a fresh id, so two presentations of the same release can still be
    // told apart, and returns a copy of what the checker now holds.
    UpdateChecker::Presentation present(Kind kind, ostrel::ReleaseInfo release) {
        checker->setPresentation(UpdateChecker::Presentation{QUuid::createUuid(), kind, std::move(release)});
        return *checker->presentation();
    }

    // The presentation is set on the checker before the sheet is built, so a button acting on the
    // checker finds the release the sheet shows. The caller owns the sheet; as a local of the test
    // it goes before the window and the checker it was given.
    std::unique_ptr<UpdateSheet> show(Kind kind, ostrel::ReleaseInfo release) {
        auto sheet = std::make_unique<UpdateSheet>(present(kind, std::move(release)), *checker, &window);
        window.show();
        sheet->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        return sheet;
    }

    static QStringList texts(const QList<QPushButton*>& buttons) {
        QStringList out;
        for (auto* b : buttons) out << b->text();
        return out;
    }

    // Declared first and so destroyed last: the settings file lives in this folder, and the
    // checker holds a raw pointer to the settings.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<UpdateChecker> checker;
    QWidget window;
    QList<QUrl> opened;
};

// One note line of each sort: a dash item, a star item with bold marks and a line with a tag. The
// first two lose their marks, giving Neu and Schneller; the tag stays as literal text in the plain
// text labels.
const ostrel::ReleaseInfo release12{"1.2", "2. Mai", std::nullopt, {{"de", "- Neu\n* **Schneller**\n<b>kein Markup</b>"}}};

TEST_F(Sheet, AvailableShowsVersionsNotesAndThreeButtons) {
    auto sheet = show(Kind::available, release12);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->width(), UpdateSheet::kWidth);
    EXPECT_EQ(sheet->titleLabel()->text(), "Version 1.2 ist da");
    ASSERT_TRUE(sheet->subtitleLabel());
    EXPECT_EQ(sheet->subtitleLabel()->text(), "Du nutzt Version 1.1.");
    QStringList notes;
    for (auto* label : sheet->noteLabels()) {
        notes << label->text();
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(notes, (QStringList{"Neu", "Schneller", "<b>kein Markup</b>"}));
    EXPECT_EQ(texts(sheet->buttons()), (QStringList{"Diese Version überspringen", "Später", "Herunterladen"}));
    EXPECT_TRUE(sheet->buttons()[2]->isDefault());
    EXPECT_EQ(sheet->titleLabel()->textFormat(), Qt::PlainText);
}

TEST_F(Sheet, WhatsNewHasTheDateAndOneButton) {
    auto sheet = show(Kind::whatsNew, release12);
    EXPECT_EQ(sheet->titleLabel()->text(), "Neu in Version 1.2");
    ASSERT_TRUE(sheet->subtitleLabel());
    EXPECT_EQ(sheet->subtitleLabel()->text(), "2. Mai");
    EXPECT_EQ(texts(sheet->buttons()), QStringList{"OK"});
    EXPECT_TRUE(sheet->buttons()[0]->isDefault());
}

TEST_F(Sheet, WhatsNewWithoutDateShowsTheTitleAlone) {
    auto sheet = show(Kind::whatsNew, {"1.2", std::nullopt, std::nullopt, {{"de", "x"}}});
    EXPECT_EQ(sheet->subtitleLabel(), nullptr);
}

TEST_F(Sheet, NoNoteLinesNoScrollArea) {
    // Two ways to have no lines: no notes at all, and notes that hold just line breaks, a space
    // and bold marks. Both must leave out the scroll area rather than show an empty one.
    for (const auto& notes : {std::map<std::string, std::string>{}, std::map<std::string, std::string>{{"de", "\n \n**"}}}) {
        auto sheet = show(Kind::available, {"1.2", std::nullopt, std::nullopt, notes});
        EXPECT_EQ(sheet->notesArea(), nullptr);
        EXPECT_TRUE(sheet->noteLabels().isEmpty());
    }
}

TEST_F(Sheet, ManyLinesScrollWithinTheirArea) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "- Zeile " + std::to_string(i) + " mit etwas mehr Text darin\n";
    auto sheet = show(Kind::available, {"1.2", std::nullopt, std::nullopt, {{"de", text}}});
    ASSERT_TRUE(sheet->notesArea());
    EXPECT_EQ(sheet->noteLabels().size(), 30);
    EXPECT_LE(sheet->notesArea()->height(), UpdateSheet::kMaxNotesHeight);
    EXPECT_GT(sheet->notesArea()->widget()->height(), sheet->notesArea()->viewport()->height());
    EXPECT_EQ(sheet->width(), UpdateSheet::kWidth);
}

TEST_F(Sheet, ButtonsActThroughTheChecker) {
    struct Case {
        const char* name;
        int button;  // index, or -1 for Escape, -2 for Return
        QString skipped;
        int openedCount;
    };
    for (const Case& c : {Case{"skip", 0, "1.2", 0}, Case{"later", 1, "", 0}, Case{"download", 2, "", 1},
                          Case{"escapeIsLater", -1, "", 0}, Case{"returnIsDownload", -2, "", 1}}) {
        SCOPED_TRACE(c.name);
        // The cases share one settings file: without this the 1.2 written by the skip case would
        // still be there when the next case looks.
        settings->remove("skippedVersion");
        opened.clear();
        auto sheet = show(Kind::available, release12);
        if (c.button >= 0) {
            QTest::mouseClick(sheet->buttons()[c.button], Qt::LeftButton);
        } else {
            // Escape has to end like button 1 and Return like button 2, the default; the table
            // expects the same values for each pair.
            QTest::keyClick(sheet.get(), c.button == -1 ? Qt::Key_Escape : Qt::Key_Return);
        }
        EXPECT_FALSE(checker->presentation());
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(settings->value("skippedVersion").toString(), c.skipped);
        EXPECT_EQ(opened.size(), c.openedCount);
        if (c.openedCount) {
            EXPECT_EQ(opened[0], productPageURL());
        }
    }
}

TEST_F(Sheet, WhatsNewOkAndEscapeOnlyClose) {
    for (bool escape : {false, true}) {
        auto sheet = show(Kind::whatsNew, release12);
        QTest::keyClick(sheet.get(), escape ? Qt::Key_Escape : Qt::Key_Return);
        EXPECT_FALSE(checker->presentation());
        EXPECT_FALSE(sheet->isVisible());
    }
    EXPECT_FALSE(settings->contains("skippedVersion"));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Sheet, PresenterOpensOneSheetPerPresentationAndClosesIt) {
    window.show();
    UpdateSheet::presentFor(*checker, &window);
    // Counts visible sheets only, since a closed one may still be a child of the window.
    const auto sheetsOf = [this] {
        QList<UpdateSheet*> visible;
        for (auto* sheet : window.findChildren<UpdateSheet*>())
            if (sheet->isVisible()) visible << sheet;
        return visible;
    };
    const auto first = present(Kind::available, release12);
    ASSERT_EQ(sheetsOf().size(), 1);
    EXPECT_EQ(sheetsOf()[0]->presentation().id, first.id);

    // Set while the first sheet is still open: the presenter has to replace that sheet, not add
    // another, and the id shows which one is left.
    const auto second = present(Kind::whatsNew, release12);
    ASSERT_EQ(sheetsOf().size(), 1);
    EXPECT_EQ(sheetsOf()[0]->presentation().id, second.id);

    QTest::mouseClick(sheetsOf()[0]->buttons()[0], Qt::LeftButton);
    EXPECT_FALSE(checker->presentation());
    EXPECT_TRUE(sheetsOf().isEmpty());

    present(Kind::available, release12);
    checker->setPresentation(std::nullopt);
    EXPECT_TRUE(sheetsOf().isEmpty());
}

}  // namespace
