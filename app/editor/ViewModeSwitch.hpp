#pragma once
// The two-segment control in the middle of the toolbar: "Verkabelung" for
// the wiring view and "Mischpult" for the mixer. A segment's click stores
// its mode in the model.
#include <QAbstractButton>
#include <QWidget>

#include "app/model/ModelTypes.hpp"

namespace velorin {

class GraphModel;

class ViewModeSegment final : public QAbstractButton {
    Q_OBJECT

public:
    ViewModeSegment(const QString& title, ViewMode mode, QWidget* parent = nullptr);
    ViewMode mode() const { return mode_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ViewMode mode_;
};

class ViewModeSwitch final : public QWidget {
    Q_OBJECT

public:
    explicit ViewModeSwitch(GraphModel& model, QWidget* parent = nullptr);
    ViewModeSegment* segment(ViewMode mode) const;
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GraphModel& model_;
    ViewModeSegment* wiring_;
    ViewModeSegment* mixer_;
};

}  // namespace velorin
