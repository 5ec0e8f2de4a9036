/*
 * Builds a centred, wrapping label on a window-coloured panel, and two factories that give such a
 * panel its translated title and object name.
 */
#include "app/editor/Placeholders.hpp"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace velorin {

PlaceholderPanel::PlaceholderPanel(const QString& text, QWidget* parent) : QWidget(parent) {
    // A plain child widget paints no background of its own, so the role set next shows only with
    // auto fill on.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* column = new QVBoxLayout(this);
    auto* label = new QLabel(text, this);
    // text() finds the label by this name. If the two literals differ, it returns an empty string.
    label->setObjectName(QStringLiteral("placeholderText"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(label);
}

QString PlaceholderPanel::text() const {
    const auto* label = findChild<QLabel*>(QStringLiteral("placeholderText"));
    return label ? label->text() : QString();
}

PlaceholderPanel* makeInspectorPlaceholder(QWidget* parent) {
    auto* panel = new PlaceholderPanel(QCoreApplication::translate("InspectorView", "Inspektor"), parent);
    panel->setFixedWidth(inspectorWidth);
    panel->setObjectName(QStringLiteral("inspector"));
    return panel;
}

PlaceholderPanel* makeMixerPlaceholder(QWidget* parent) {
    auto* panel = new PlaceholderPanel(QCoreApplication::translate("MixerView", "Mischpult"), parent);
    panel->setObjectName(QStringLiteral("mixer"));
    return panel;
}

}  // namespace velorin
