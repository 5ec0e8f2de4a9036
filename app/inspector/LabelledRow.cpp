/*
 * Lays out a label and a field side by side or stacked. The measures of text and widget feed
 * fitRow(), place() turns its answer into two rectangles, and both heightForWidth() and
 * setGeometry() go through place(), so the height asked for matches the row as it is laid out.
 */
#include "app/inspector/LabelledRow.hpp"

#include <algorithm>

#include <QLabel>
#include <QWidgetItem>

#include "app/inspector/RowFit.hpp"

namespace velorin {

namespace {
constexpr int kSpacing = 8;
constexpr int kStackGap = 4;
}  // namespace

LabelledRowLayout::LabelledRowLayout(QWidget* row, QLabel* label, QWidget* field, bool fill)
    : QLayout(row), label_(label), field_(field), fill_(fill) {
    setContentsMargins(0, 0, 0, 0);
    label_->setWordWrap(true);
    addChildWidget(label_);
    addChildWidget(field_);
    // The order matters: fieldMinimum() reads the field from index 1. The layout owns the items
    // and its destructor deletes them.
    items_ << new QWidgetItem(label_) << new QWidgetItem(field_);
}

LabelledRowLayout::~LabelledRowLayout() {
    while (!items_.isEmpty()) delete items_.takeFirst();
}

void LabelledRowLayout::addItem(QLayoutItem* item) { items_ << item; }
int LabelledRowLayout::count() const { return static_cast<int>(items_.size()); }
QLayoutItem* LabelledRowLayout::itemAt(int index) const { return index >= 0 && index < items_.size() ? items_[index] : nullptr; }
QLayoutItem* LabelledRowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// 0 stands for no label to show, and the other label measures test for it; a shown text gives at
// least 2.
int LabelledRowLayout::labelLine() const {
    if (label_->text().isEmpty() || !label_->isVisibleTo(parentWidget())) return 0;
    return label_->fontMetrics().horizontalAdvance(label_->text()) + 2;
}

int LabelledRowLayout::labelWord() const {
    if (labelLine() == 0) return 0;
    int widest = 0;
    for (const QString& word : label_->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, label_->fontMetrics().horizontalAdvance(word));
    return widest + 2;
}

// The least width as the field's size policy has it (an ignored width
// needs none), and the width its content asks for.
int LabelledRowLayout::fieldMinimum() const { return items_.size() > 1 ? items_[1]->minimumSize().width() : 0; }
int LabelledRowLayout::fieldNatural() const { return std::max(field_->sizeHint().width(), fieldMinimum()); }

int LabelledRowLayout::labelHeight(int width) const {
    if (labelLine() == 0) return 0;
    return label_->heightForWidth(std::max(width, 1));
}

int LabelledRowLayout::fieldHeight(int width) const {
    if (field_->hasHeightForWidth()) return field_->heightForWidth(width);
    return std::max(field_->sizeHint().height(), field_->minimumSizeHint().height());
}

LabelledRowLayout::Placed LabelledRowLayout::place(const QRect& rect) const {
    const RowFit fit = fitRow(rect.width(), labelLine(), labelWord(), fieldMinimum(), fieldNatural(), fill_, kSpacing);
    Placed placed;
    if (fit.stacked) {
        const int labelH = labelHeight(rect.width());
        placed.label = QRect(rect.left(), rect.top(), rect.width(), labelH);
        // With a label 18 high the field starts 22 below the top; without a label there is no gap.
        const int top = rect.top() + labelH + (labelH > 0 ? kStackGap : 0);
        placed.field = QRect(rect.left(), top, fit.fieldWidth, fieldHeight(fit.fieldWidth));
        return placed;
    }
    const int labelH = labelHeight(fit.labelWidth);
    const int fieldH = fieldHeight(fit.fieldWidth);
    const int height = std::max(labelH, fieldH);
    placed.label = QRect(rect.left(), rect.top() + (height - labelH) / 2, fit.labelWidth, labelH);
    // QRect's right() is left + width - 1, hence the + 1: in a row that starts at 0 and is 276
    // wide, a field of 100 covers 176 to 275.
    placed.field = QRect(rect.right() + 1 - fit.fieldWidth, rect.top() + (height - fieldH) / 2, fit.fieldWidth, fieldH);
    return placed;
}

bool LabelledRowLayout::stackedAt(int width) const {
    return fitRow(width, labelLine(), labelWord(), fieldMinimum(), fieldNatural(), fill_, kSpacing).stacked;
}

int LabelledRowLayout::heightForWidth(int width) const {
    const Placed placed = place(QRect(0, 0, width, 0));
    // bottom() is top + height - 1, so an empty label at the top gives -1 and adds nothing to the
    // height.
    return std::max(placed.label.bottom(), placed.field.bottom()) + 1;
}

QSize LabelledRowLayout::sizeHint() const {
    const int line = labelLine();
    // Both parts on one line at their natural width: a label of 60 and a field of 120 ask for 60 +
    // 8 + 120 = 188.
    const int width = line + (line > 0 ? kSpacing : 0) + fieldNatural();
    return {width, heightForWidth(width)};
}

QSize LabelledRowLayout::minimumSize() const {
    // Stacked parts do not share a line, so the wider of the two needs decides, not their sum.
    const int width = std::max(labelWord(), fieldMinimum());
    return {width, heightForWidth(width)};
}

void LabelledRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // Only the position and width of rect are used; spare height stays below the row.
    const Placed placed = place(rect);
    label_->setGeometry(placed.label);
    field_->setGeometry(placed.field);
}

}  // namespace velorin
