#pragma once
// The middle of the main window in the wiring view: the zooming canvas with
// the overlays that do not zoom (the driver banner at the top, the engine
// status at the bottom left, the empty-state text in the middle). The
// effects bar below it belongs to the window's content, which docks it
// under the mixer too.
#include <QWidget>

namespace velorin {

class CanvasGraphicsView;
class DriverBanner;
class EngineStatusOverlay;
class GraphModel;

class CanvasView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 520;
    static constexpr int minimumHeight = 380;

    explicit CanvasView(GraphModel& model, QWidget* parent = nullptr);

    CanvasGraphicsView& canvas() const { return *canvas_; }
    DriverBanner& banner() const { return *banner_; }
    EngineStatusOverlay& status() const { return *status_; }
    QWidget& emptyState() const { return *empty_; }
    // Repaints with the appearance now in effect.
    void refreshLook();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeOverlays();
    void updateEmptyState();

    GraphModel& model_;
    QWidget* area_;
    CanvasGraphicsView* canvas_;
    DriverBanner* banner_;
    EngineStatusOverlay* status_;
    QWidget* empty_;
};

}  // namespace velorin
