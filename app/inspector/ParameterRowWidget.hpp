#pragma once
// One parameter of the processor editor: label, number field and unit on
// the first line, a slider over the same range below. Both hand a shown
// value to the same edit; the slider reports every step of a drag.
#include <functional>

#include <QWidget>

#include "app/inspector/ProcessorKinds.hpp"

class QLabel;
class QSlider;

namespace velorin {

class NumberEntry;

class ParameterRowWidget final : public QWidget {
    Q_OBJECT

public:
    using Edit = std::function<void(double shown)>;
    static constexpr int kSliderSteps = 1000;

    ParameterRowWidget(const ParameterRow& row, Edit edit, QWidget* parent = nullptr);

    // Shows a value as it is; a value outside the range puts the slider at
    // its end but is not written back.
    void setShownValue(double shown);

    const ParameterRow& row() const { return row_; }
    NumberEntry* entry() const { return entry_; }
    QSlider* slider() const { return slider_; }
    // The shown value of a slider position, and back.
    double valueAt(int position) const;
    int positionOf(double shown) const;

private:
    ParameterRow row_;
    Edit edit_;
    NumberEntry* entry_;
    QSlider* slider_;
};

}  // namespace velorin
