/*
 * Swaps the accessibility interface of marked widgets. The mark is a dynamic property on the
 * widget, which the factory reads when Qt asks for an interface. Both public functions therefore
 * install the factory first, then set the property, and last drop an interface of another kind
 * that Qt may have cached.
 */
#include "app/mixer/widgets/HiddenFromAccessibility.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace velorin {

namespace {

const char kHiddenProperty[] = "velorinAccessibleHidden";
const char kCombinedProperty[] = "velorinAccessibleCombined";

class HiddenAccessible final : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    // Keeps the widget's real state and adds invisible, so the widget itself can stay on screen.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
    QString text(QAccessible::Text) const override { return {}; }
};

// A leaf: what its children say is in its name.
class CombinedAccessible final : public QAccessibleWidget {
public:
    explicit CombinedAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}
    // These overrides must agree: with no children, no index and no hit below it, navigation and
    // hit tests both stop at the box.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

QAccessibleInterface* hiddenFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    // Hidden is tested first, so a combined box inside another combined box, which carries both
    // marks, stays silent. An unset property reads as false, and such widgets are left to other
    // factories.
    if (widget->property(kHiddenProperty).toBool()) return new HiddenAccessible(widget);
    if (widget->property(kCombinedProperty).toBool()) return new CombinedAccessible(widget);
    return nullptr;
}

// An interface made before the widget was marked (a name or text change
// asks for one) is dropped, so the next query gets the marked kind.
template <typename Kind>
void dropStaleInterface(QWidget* widget) {
    // The query creates an interface if none is cached. As the property is already set, that one
    // comes from the factory in the marked kind and is kept.
    QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(widget);
    if (cached && !dynamic_cast<Kind*>(cached)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
}

void installFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(hiddenFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace

void hideFromAccessibility(QWidget* widget) {
    installFactory();
    widget->setProperty(kHiddenProperty, true);
    dropStaleInterface<HiddenAccessible>(widget);
}

void combineForAccessibility(QWidget* widget) {
    installFactory();
    widget->setProperty(kCombinedProperty, true);
    dropStaleInterface<CombinedAccessible>(widget);
    // findChildren() searches all levels, so nested labels are hidden too, but it finds just those
    // that exist now: call this after the box is filled.
    for (QWidget* child : widget->findChildren<QWidget*>()) hideFromAccessibility(child);
}

}  // namespace velorin
