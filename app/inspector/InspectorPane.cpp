/*
 * Builds the scroll area and the vertical form inside it; a subclass fills form() and calls
 * finishForm() last, since sections added after the stretch would sit below the free space.
 */
#include "app/inspector/InspectorPane.hpp"

#include <QFrame>

namespace velorin {

InspectorPane::InspectorPane(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    content->setAutoFillBackground(false);
    form_ = new QVBoxLayout(content);
    form_->setContentsMargins(12, 12, 12, 12);
    form_->setSpacing(14);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
}

void InspectorPane::finishForm() { form_->addStretch(1); }

}  // namespace velorin
