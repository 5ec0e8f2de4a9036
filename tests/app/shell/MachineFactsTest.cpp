#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/shell/MachineFacts.hpp"
#include "tests/app/services/support/QtPrint.hpp"

using namespace velorin;

namespace {

TEST(MachineFacts, ModelIsTheFirmwaresProductNameOrAQuestionMark) {
    QTemporaryDir dir;
    const std::pair<QByteArray, const char*> cases[] = {
        {"ThinkPad X1 Carbon Gen 9\n", "ThinkPad X1 Carbon Gen 9"},
        {"  Virtual Machine  \n\nsecond line\n", "Virtual Machine"},
        {"", "?"},
        {"\n \n", "?"},
    };
    for (const auto& [content, model] : cases) {
        const QString path = dir.filePath(QStringLiteral("product_name"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        EXPECT_EQ(machineModelFrom(path), QString::fromUtf8(model));
    }
    EXPECT_EQ(machineModelFrom(dir.filePath(QStringLiteral("missing"))), QStringLiteral("?"));
}

TEST(MachineFacts, TheSystemsFactsAreFilled) {
    const MachineFacts facts = MachineFacts::current();
    EXPECT_TRUE(facts.osVersion.contains(QStringLiteral(", Kernel ")));
    EXPECT_FALSE(facts.architecture.isEmpty());
    EXPECT_FALSE(facts.machineModel.isEmpty());
    EXPECT_FALSE(facts.language.isEmpty());
}

}  // namespace
