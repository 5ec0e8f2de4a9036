/*
 * Gives Qt's accessibility layer a slider interface for each Fader. The factory wraps the widget
 * when an interface is asked for, and reads, writes and step actions all go through the Fader's
 * own methods, so they reach the owner's setter as mouse and keys do. No value is kept here.
 */
#include "app/mixer/widgets/FaderAccessible.hpp"

#include <QAccessible>
#include <QAccessibleWidget>

#include "app/mixer/FaderLaw.hpp"
#include "app/mixer/GainText.hpp"
#include "app/mixer/widgets/Faders.hpp"

namespace velorin {

namespace {

class FaderInterface final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit FaderInterface(Fader* fader) : QAccessibleWidget(fader, QAccessible::Slider) {}

    // The value interface is a second base class, so the pointer must be cast to that base before
    // it becomes a void*; a plain this could point at the wrong subobject.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return Fader::tr("Lautstärke");
        if (t == QAccessible::Value) return formatDB(fader()->dB());
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
    }
    // Names other than the two listed in actionNames() are ignored.
    void doAction(const QString& name) override {
        if (name == QAccessibleActionInterface::increaseAction()) fader()->increment();
        else if (name == QAccessibleActionInterface::decreaseAction()) fader()->decrement();
    }

    QVariant currentValue() const override { return fader()->dB(); }
    void setCurrentValue(const QVariant& value) override { fader()->setDB(value.toDouble()); }
    QVariant maximumValue() const override { return fader::kMaxDB; }
    QVariant minimumValue() const override { return fader::kMinDB; }
    QVariant minimumStepSize() const override { return 1.0; }

private:
    // The cast holds because the constructor accepts nothing but a Fader.
    Fader* fader() const { return static_cast<Fader*>(widget()); }
};

QAccessibleInterface* faderFactory(const QString&, QObject* object) {
    // A null result lets Qt go on to other factories for objects that are no faders.
    if (auto* f = qobject_cast<Fader*>(object)) return new FaderInterface(f);
    return nullptr;
}

}  // namespace

void installFaderAccessibility() {
    // The static's initialiser runs on the first call only, so each new fader can call this
    // without registering the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(faderFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace velorin
