// The box of a refused start, as a person meets it: German title and the
// reason, one button, closed by Return, Esc or its button.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include "app/shell/StartRefusal.hpp"

namespace velorin {
namespace {

TEST(StartRefusal, TheBoxNamesTheReasonAndClosesLikeAnyMessage) {
    const QString reason = QString::fromUtf8("Der Datenordner „/x“ ist kein Ordner, sondern eine Datei.");
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        std::unique_ptr<QMessageBox> box = startRefusalBox(reason);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Velorin kann nicht starten"));
        EXPECT_EQ(box->text(), reason);
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        ASSERT_EQ(box->buttons().size(), 1);
        box->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        QTest::keyClick(box.get(), Qt::Key(key));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !box->isVisible(); }, 10000)) << key;
    }
}

}  // namespace
}  // namespace velorin
