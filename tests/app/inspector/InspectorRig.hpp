#pragma once
// An inspector panel on a model in virtual time: the model rig of the
// model tests with a few simulated devices, the panel shown offscreen, and
// helpers that act like the user on its controls.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QUndoStack>

#include "app/inspector/FormButton.hpp"
#include "app/inspector/InspectorView.hpp"
#include "app/model/gui/UndoStackRegistrar.hpp"
#include "tests/app/model/ModelRig.hpp"

namespace velorin::test {

class InspectorRig {
public:
    // `moreInputs`: further input devices (uid, name) beside the usual four.
    explicit InspectorRig(const std::vector<std::pair<std::string, std::string>>& moreInputs = {}) {
        rig.device("mic-usb", "USB-Mikro", {1}, {});
        rig.device("mic-desk", "Tischmikro", {2}, {});
        rig.device("headset", "Headset", {1}, {2});
        rig.device("phones", "Kopfhörer", {}, {2});
        for (const auto& [uid, name] : moreInputs) rig.device(uid, name, {2}, {});
        rig.make();
        undo = std::make_unique<UndoStackRegistrar>(&stack);
        model().attachUndoRegistrar(undo.get());
        RunningApps::setSharedWatch(rig.services().programs);
    }
    ~InspectorRig() {
        view.reset();
        RunningApps::setSharedWatch(nullptr);
    }

    GraphModel& model() { return *rig.model; }

    // The panel at its width and a usual height, shown so focus and layout work.
    InspectorView& show(int height = 1400) {
        if (!view) {
            view = std::make_unique<InspectorView>(model());
            view->resize(InspectorView::kWidth, height);
            view->show();
            QApplication::setActiveWindow(view.get());
        }
        QApplication::processEvents();
        return *view;
    }

    // A patch edit as one document change (no undo step of its own).
    void setGraph(const ostrel::AudioGraph& graph) {
        model().setGraph(graph);
        model().save();
        stack.clear();
    }

    // The user picks item `index` of a picker.
    static void choose(QComboBox* picker, int index) {
        picker->setCurrentIndex(index);
        emit picker->activated(index);
        QApplication::processEvents();
    }
    // What a click does (a mouse click on a wide check box can miss its box).
    static void click(QAbstractButton* button) {
        button->click();
        QApplication::processEvents();
    }
    // Lets the model's delayed saves run.
    void settle() { rig.run(std::chrono::seconds(1)); }

    ModelRig rig;
    QUndoStack stack;
    std::unique_ptr<UndoStackRegistrar> undo;
    std::unique_ptr<InspectorView> view;
};

}  // namespace velorin::test
