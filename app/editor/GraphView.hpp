#pragma once
// The main window's content: one row of panels without spacing — the
// palette (wiring view only, while shown), the canvas or the mixer, and the
// inspector (both views, while shown) — with divider lines between them.
// One effects bar runs under the canvas and the mixer alike.
#include <QWidget>

class QFrame;
class QStackedWidget;

namespace velorin {

class CanvasView;
class GraphModel;
class PaletteView;

class GraphView final : public QWidget {
    Q_OBJECT

public:
    // `inspector` and `mixer` null: plain placeholder panels.
    GraphView(GraphModel& model, QWidget* inspector = nullptr, QWidget* mixer = nullptr, QWidget* parent = nullptr);

    PaletteView& paletteView() const { return *palette_; }
    CanvasView& canvas() const { return *canvas_; }
    QWidget& inspector() const { return *inspector_; }
    QWidget& mixer() const { return *mixer_; }
    // Docks the effects bar under the middle panel, with no spacing, in both
    // views; null takes it away.
    void setEffectsBar(QWidget* bar);
    QWidget* effectsBar() const { return effectsBar_; }
    // Which panel fills the middle now.
    QWidget* middle() const;
    void refreshLook();

private:
    void updatePanels();

    GraphModel& model_;
    PaletteView* palette_;
    QFrame* paletteDivider_;
    QWidget* centre_;
    QStackedWidget* middle_;
    QWidget* effectsBar_ = nullptr;
    CanvasView* canvas_;
    QWidget* mixer_;
    QFrame* inspectorDivider_;
    QWidget* inspector_;
};

}  // namespace velorin
