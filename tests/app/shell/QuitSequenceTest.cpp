// Quitting keeps what the user just did: the name being typed and a save
// still waiting are written, and the engine comes back at the next start.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QVBoxLayout>

#include "app/shell/QuitSequence.hpp"
#include "tests/app/shell/ShellRig.hpp"

namespace velorin::test {
namespace {

// A name field that commits what was typed when its focus goes, as the
// inspector's fields do.
class NameField final : public QLineEdit {
public:
    NameField(GraphModel& model, ostrel::NodeID card) : model_(model), card_(card) {}

protected:
    void focusOutEvent(QFocusEvent* event) override {
        const std::string name = text().toStdString();
        if (!name.empty())
            model_.updateGraph([&](ostrel::AudioGraph& g) { g.updateNode(card_, [&](ostrel::AudioNode& n) { n.name = name; }); });
        model_.save();
        QLineEdit::focusOutEvent(event);
    }

private:
    GraphModel& model_;
    ostrel::NodeID card_;
};

TEST(QuitSequence, TypedNamesAndAWaitingSaveAreWrittenAndTheEngineComesBackNextTime) {
    ShellRig rig;
    {
        ostrel::AudioGraph graph;
        add(graph, deviceCard("Mikrofon", ostrel::NodeDirection::input, "mic-1"));
        add(graph, deviceCard("Kopfhörer", ostrel::NodeDirection::output, "phones-1"));
        ostrel::GraphDocument document;
        document.graph = graph;
        rig.model.writeDocument(document);
    }
    GraphModel& model = rig.make();
    model.start();
    rig.model.run(std::chrono::milliseconds(400));
    ASSERT_TRUE(model.engineRunning());
    ASSERT_TRUE(rig.settings().flag(AppSettings::Flag::engineWasRunning));
    ostrel::NodeID mic, phones;
    for (const auto& [id, node] : model.graph().nodes) (node.name == "Mikrofon" ? mic : phones) = id;

    // The active window's field and one in a window behind it.
    QWidget front, back;
    auto* frontField = new NameField(model, mic);
    auto* backField = new NameField(model, phones);
    (new QVBoxLayout(&front))->addWidget(frontField);
    (new QVBoxLayout(&back))->addWidget(backField);
    back.show();
    backField->setFocus();
    back.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&back));
    backField->setText(QStringLiteral("Lautsprecher"));
    front.show();
    front.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
    frontField->setFocus();
    frontField->setText(QStringLiteral("Headset-Mikrofon"));

    // A slider-type edit whose save still waits.
    model.editPositions([&](GraphModel::Positions& p) { p[mic] = ostrel::Point{420, 260}; });
    model.scheduleSave();

    // The back field may have committed when its window lost the focus;
    // take its text away from the file so only the quit can bring it back.
    ASSERT_EQ(rig.model.readFile().find("Headset-Mikrofon"), std::string::npos);

    prepareShutdown(model);

    const std::string saved = rig.model.readFile();
    EXPECT_NE(saved.find("Headset-Mikrofon"), std::string::npos);
    EXPECT_NE(saved.find("Lautsprecher"), std::string::npos);
    EXPECT_NE(saved.find("420"), std::string::npos);
    EXPECT_FALSE(model.engine().isRunning());
    EXPECT_TRUE(rig.settings().flag(AppSettings::Flag::engineWasRunning));
}

}  // namespace
}  // namespace velorin::test
