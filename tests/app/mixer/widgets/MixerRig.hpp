#pragma once
// A patch on the model rig for the mixer's widgets: two inputs, two outputs,
// a plain mixer card and a gate, with cables into each kind of target, and
// an undo stack attached so edits can be counted as undo steps.
#include <QMouseEvent>
#include <QUndoStack>

#include "app/model/gui/UndoStackRegistrar.hpp"
#include "tests/app/model/ModelRig.hpp"

namespace velorin::test {

struct MixerPatch {
    ostrel::NodeID mic, music, speakers, phones, mixer, gate;
};


class MixerRig {
public:
    MixerRig() : registrar(&stack) {}

    GraphModel& make(const ostrel::GraphDocument& document) {
        rig.writeDocument(document);
        GraphModel& m = rig.make();
        m.attachUndoRegistrar(&registrar);
        return m;
    }

    // Mikro and Musik in, Boxen and Kopfhörer out, a plain mixer and a gate.
    GraphModel& makePatch() {
        ostrel::GraphDocument doc;
        patch.mic = add(doc.graph, deviceCard("Mikro", ostrel::NodeDirection::input, "mic"));
        patch.music = add(doc.graph, virtualCard("Musik", ostrel::NodeDirection::input));
        patch.speakers = add(doc.graph, deviceCard("Boxen", ostrel::NodeDirection::output, "spk"));
        patch.phones = add(doc.graph, deviceCard("Kopfhörer", ostrel::NodeDirection::output, "hp"));
        patch.mixer = add(doc.graph, processorCard("Summe", std::nullopt));
        patch.gate = add(doc.graph, processorCard("Tor", ostrel::ProcessorSettings::defaultNoiseGate()));
        doc.positions[patch.mic] = {100, 0};
        doc.positions[patch.music] = {0, 0};
        doc.positions[patch.speakers] = {400, 0};
        doc.positions[patch.phones] = {400, 200};
        doc.graph.connect(patch.mic, patch.speakers, 0, false);
        doc.graph.connect(patch.music, patch.speakers, 0, false);
        doc.graph.connect(patch.music, patch.phones, 0, false);
        doc.graph.connect(patch.music, patch.mixer, 0, false);
        doc.graph.connect(patch.mic, patch.gate, 0, false);
        return make(doc);
    }

    ModelRig rig;
    QUndoStack stack;
    UndoStackRegistrar registrar;
    MixerPatch patch;
};

// Mouse input straight to a widget; moves carry the held button.
inline void press(QWidget& w, QPointF at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseButtonPress, at, w.mapToGlobal(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}
inline void moveTo(QWidget& w, QPointF at) {
    QMouseEvent e(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}
inline void release(QWidget& w, QPointF at) {
    QMouseEvent e(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}
inline void doubleClick(QWidget& w, QPointF at) {
    press(w, at);
    release(w, at);
    QMouseEvent e(QEvent::MouseButtonDblClick, at, w.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
    release(w, at);
}

}  // namespace velorin::test
