#pragma once
// The main window on a model of the simulated audio system, offscreen at
// scale 1 and 96 dpi, with helpers that address the canvas in canvas points
// and send the pointer events a person would.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include "app/editor/CanvasGraphicsView.hpp"
#include "app/editor/CanvasScene.hpp"
#include "app/editor/CanvasView.hpp"
#include "app/editor/EditorWindow.hpp"
#include "app/editor/GraphView.hpp"
#include "app/editor/logic/Theme.hpp"
#include "tests/app/model/ModelRig.hpp"

namespace velorin::test {

class EditorRig {
public:
    explicit EditorRig(ModelRigOptions options = {}) : rig(options) {}
    ~EditorRig() {
        window.reset();
        Theme::setDarkOverride(std::nullopt);
    }

    // Builds the model (after the test wrote its document) and the window.
    EditorWindow& open() {
        GraphModel& m = rig.make();
        window = std::make_unique<EditorWindow>(m, rig.dialogs);
        window->show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(window.get());
        // The reveal after the show resets the scroll shift: a test that
        // scrolls or drops before it ran would see its work undone.
        [[maybe_unused]] const bool revealed =
            QTest::qWaitFor([this] { return canvas().revealedSinceShow(); }, 30000);
        settle();
        return *window;
    }

    GraphModel& model() { return *rig.model; }
    CanvasGraphicsView& canvas() { return window->graphView().canvas().canvas(); }
    CanvasScene& scene() { return canvas().canvasScene(); }
    QWidget* viewport() { return canvas().viewport(); }

    // Lets posted work, the model's due tasks and repaints run.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            rig.run();
            QApplication::processEvents();
        }
    }

    QPoint at(QPointF canvasPoint) { return canvas().toViewport(canvasPoint); }

    void press(QPointF p, Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, p, button, button);
    }
    void moveTo(QPointF p, Qt::MouseButtons held = Qt::LeftButton) { send(QEvent::MouseMove, p, Qt::NoButton, held); }
    void release(QPointF p, Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonRelease, p, button, Qt::NoButton);
    }
    // Press, a few intermediate moves, release: a drag as a hand makes it.
    void drag(QPointF from, QPointF to, int steps = 4) {
        press(from);
        for (int i = 1; i <= steps; ++i) moveTo(from + (to - from) * (double(i) / steps));
        release(to);
        settle();
    }
    void click(QPointF p) {
        press(p);
        release(p);
        settle();
    }

    // The window as a picture, written under the build folder for a person to look at.
    QImage shoot(const QString& name) {
        settle();
        const QImage image = window->grab().toImage();
        QDir().mkpath(QStringLiteral(VELORIN_ARTIFACT_DIR "/editor"));
        image.save(QStringLiteral(VELORIN_ARTIFACT_DIR "/editor/") + name + QStringLiteral(".png"));
        return image;
    }
    // A canvas point in window pixels.
    QPoint inWindow(QPointF canvasPoint) { return viewport()->mapTo(window.get(), at(canvasPoint)); }

    ModelRig rig;
    std::unique_ptr<EditorWindow> window;

private:
    void send(QEvent::Type type, QPointF canvasPoint, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF local = at(canvasPoint);
        QMouseEvent event(type, local, viewport()->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }
};

// Whether some pixel within `radius` of `p` lies within `tolerance` (per
// channel) of `expected`.
inline bool nearColor(const QImage& image, QPoint p, const QColor& expected, int tolerance = 28, int radius = 2) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (!image.rect().contains(q)) continue;
            const QColor c = image.pixelColor(q);
            if (std::abs(c.red() - expected.red()) <= tolerance && std::abs(c.green() - expected.green()) <= tolerance &&
                std::abs(c.blue() - expected.blue()) <= tolerance)
                return true;
        }
    return false;
}

inline QString describe(const QImage& image, QPoint p) {
    return image.pixelColor(p).name() + QStringLiteral(" at %1,%2").arg(p.x()).arg(p.y());
}

}  // namespace velorin::test
