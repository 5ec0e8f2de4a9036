#pragma once
// The palette column: a hint, then the catalogue's groups with one row per
// entry. A click on a row adds the entry where the model chooses; a drag
// carries the entry's payload text to the canvas.
#include <QScrollArea>
#include <QWidget>

#include "app/model/palette/PaletteItem.hpp"

class QMimeData;

namespace velorin {

class GraphModel;

// The "testtube.2" mark after the title of an experimental entry; its own
// help text and accessibility label say "Experimentell".
class ExperimentalBadge final : public QWidget {
    Q_OBJECT

public:
    static constexpr int diameter = 18;
    explicit ExperimentalBadge(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class PaletteRow final : public QWidget {
    Q_OBJECT

public:
    PaletteRow(GraphModel& model, const PaletteItem& item, QWidget* parent = nullptr);

    const PaletteItem& item() const { return item_; }
    // What a drag of this row carries: the payload as plain text, nothing else.
    QMimeData* mimeData() const;
    // The subtitle as shown: at most two lines, cut after the second.
    QString shownSubtitle() const { return shownSubtitle_; }
    // The title as drawn: up to two lines, the second cut with "…".
    QString shownTitle() const { return shownTitle_; }
    bool hovering() const { return hovering_; }
    // The experimental badge; none for other entries.
    ExperimentalBadge* badge() const { return badge_; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF textArea(int width) const;
    void layoutSubtitle(int width) const;
    void layoutTitle(int width) const;
    double badgeWidth() const;
    double titleHeight() const;
    double titleTop() const;
    void placeBadge();
    void startDrag();

    GraphModel& model_;
    const PaletteItem& item_;
    ExperimentalBadge* badge_ = nullptr;
    bool hovering_ = false;
    bool pressed_ = false;
    QPoint pressPos_;
    mutable QString shownSubtitle_;
    mutable QString shownTitle_;
    mutable int titleLines_ = 1;
    mutable bool badgeBelow_ = false;
    mutable int subtitleLines_ = 1;
};

class PaletteView final : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int fixedWidth = 252;
    explicit PaletteView(GraphModel& model, QWidget* parent = nullptr);
    QList<PaletteRow*> rows() const;
    void refreshLook();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
};

}  // namespace velorin
