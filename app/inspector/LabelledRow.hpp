#pragma once
// A form row of a label and a field that fits any width it gets (see
// RowFit): the label wraps, the field keeps the width it needs, and a field
// that cannot stand beside its label goes under it.
#include <QLayout>

class QLabel;

namespace velorin {

class LabelledRowLayout final : public QLayout {
public:
    // `fill`: the field takes the room the label leaves; otherwise it keeps
    // its natural width at the trailing edge.
    LabelledRowLayout(QWidget* row, QLabel* label, QWidget* field, bool fill);
    ~LabelledRowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override;

    bool stackedAt(int width) const;

private:
    struct Placed {
        QRect label, field;
    };
    Placed place(const QRect& rect) const;
    int labelLine() const;
    int labelWord() const;
    int labelHeight(int width) const;
    int fieldMinimum() const;
    int fieldNatural() const;
    int fieldHeight(int width) const;

    QLabel* label_;
    QWidget* field_;
    QList<QLayoutItem*> items_;
    bool fill_;
};

}  // namespace velorin
