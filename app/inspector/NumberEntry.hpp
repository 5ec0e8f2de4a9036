#pragma once
// The number field beside each parameter slider: shows its value with one
// fraction digit and hands a typed number, clamped into its range, to its
// owner on Return or when it loses focus. Logic in NumberEntryController.
#include <functional>

#include <QLineEdit>

#include "app/inspector/NumberEntryController.hpp"

namespace velorin {

class NumberEntry final : public QLineEdit {
    Q_OBJECT

public:
    explicit NumberEntry(QWidget* parent = nullptr);

    // The field is as wide as the longer of the range's two ends needs, at
    // least 70 points, so a value is never shown cut.
    void setRange(double min, double max);
    static constexpr int kMinimumWidth = 70;
    void setOnChange(NumberEntryController::OnChange onChange) { controller_.setOnChange(std::move(onChange)); }
    void setValue(double value);
    double value() const { return controller_.value(); }
    const NumberEntryController& controller() const { return controller_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showControllerText();
    void fitWidth();

    NumberEntryController controller_;
    double min_ = 0, max_ = 0;
};

}  // namespace velorin
