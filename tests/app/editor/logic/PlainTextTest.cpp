/*
 * Checks that names reach menus and tool tips as typed, reading each tool tip back through an HTML
 * document.
 */
#include "app/editor/logic/PlainText.hpp"

#include <QTextDocument>

#include <gtest/gtest.h>

#include "tests/app/services/support/QtPrint.hpp"

using namespace velorin;

namespace {

// What a rich-text label or tool tip would show for the string.
QString shown(const QString& richText) {
    QTextDocument doc;
    doc.setHtml(richText);
    return doc.toPlainText();
}

TEST(PlainText, MenuEntriesKeepTheirAmpersands) {
    // Qt menus take a single ampersand as the mark of a shortcut letter, so each one has to be
    // doubled.
    EXPECT_EQ(menuEntryText("Rock & Roll"), "Rock && Roll");
    EXPECT_EQ(menuEntryText("&&"), "&&&&");
    EXPECT_EQ(menuEntryText("Mikro"), "Mikro");
}

TEST(PlainText, ToolTipsShowMarkupLiterally) {
    // HTML would merge the two spaces in "a  b" and decode the entity in "&amp; %1".
    for (const QString& name : {QStringLiteral("<b>Laut</b> & <img src=x>"), QStringLiteral("a  b"),
                                QStringLiteral("&amp; %1"), QStringLiteral("Mikro")})
        EXPECT_EQ(shown(plainToolTip(name)), name);
    EXPECT_EQ(plainToolTip(""), "");
}

}  // namespace
