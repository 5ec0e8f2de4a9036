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

    void setRange(double min, double max) { controller_.setRange(min, max); }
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

    NumberEntryController controller_;
};

}  // namespace velorin
