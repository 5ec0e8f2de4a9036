/*
 * Pairs a number field with a slider over one shown range and sends the user's edits from both to
 * the same callback. The model's answer comes back through setShownValue, which updates both
 * controls without calling that callback.
 */
#include "app/inspector/ParameterRowWidget.hpp"

#include <cmath>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "app/inspector/FormSection.hpp"
#include "app/inspector/NumberEntry.hpp"

namespace velorin {

ParameterRowWidget::ParameterRowWidget(const ParameterRow& row, Edit edit, QWidget* parent)
    : QWidget(parent), row_(row), edit_(std::move(edit)) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    // The number and its unit stay together; the label wraps beside them,
    // or the two go under the label when the row is too narrow.
    auto* field = new QWidget(this);
    auto* first = new QHBoxLayout(field);
    first->setContentsMargins(0, 0, 0, 0);
    first->setSpacing(6);
    entry_ = new NumberEntry(field);
    entry_->setRange(row_.shownRange.min, row_.shownRange.max);
    entry_->setOnChange([this](double shown) {
        if (edit_) edit_(shown);
    });
    first->addWidget(entry_);
    QLabel* unit = makeSecondaryLabel(QString::fromUtf8(row_.unit), TextStyle::body, field);
    unit->setWordWrap(false);
    unit->setMinimumWidth(22);
    first->addWidget(unit);
    stack->addWidget(makeLabelledRow(QCoreApplication::translate("ProcessorEditor", row_.label), field, false, this));

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, kSliderSteps);
    slider_->setAccessibleName(QCoreApplication::translate("ProcessorEditor", row_.label));
    // Only the user's moves write: the position set from the model stays silent.
    connect(slider_, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderNoAction) return;
        // Qt emits actionTriggered after sliderPosition has changed but before value follows, so
        // value() would still be the old one here.
        if (edit_) edit_(valueAt(slider_->sliderPosition()));
    });
    stack->addWidget(slider_);
}

double ParameterRowWidget::valueAt(int position) const {
    const double span = row_.shownRange.max - row_.shownRange.min;
    // For a range of -60 to 0, position 250 gives -60 + 60 * 250 / 1000 = -45, and one step is
    // 0.06.
    return row_.shownRange.min + span * position / kSliderSteps;
}

int ParameterRowWidget::positionOf(double shown) const {
    const double span = row_.shownRange.max - row_.shownRange.min;
    // An empty range would divide by zero, and a NaN or infinite value has no position, so both go
    // to the left end.
    if (!(span > 0) || !std::isfinite(shown)) return 0;
    const double clamped = row_.shownRange.clamp(shown);
    // The inverse of valueAt: in a range of -60 to 0, -45 gives 15 / 60 * 1000 = 250, and 6 is
    // clamped to 0 and gives 1000.
    return static_cast<int>(std::lround((clamped - row_.shownRange.min) / span * kSliderSteps));
}

void ParameterRowWidget::setShownValue(double shown) {
    entry_->setValue(shown);
    // During a drag the handle stays with the user; only the number field follows the model.
    if (slider_->isSliderDown()) return;
    const QSignalBlocker blocker(slider_);
    slider_->setValue(positionOf(shown));
}

}  // namespace velorin
