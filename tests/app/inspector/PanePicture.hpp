#pragma once
// A picture of the whole pane the panel shows, not only what the panel's
// height holds: the panel is made tall enough for a moment, and the picture
// ends below the last section. Written to build/artifacts/inspector for a
// person to look at.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QImage>

#include "app/inspector/InspectorPane.hpp"
#include "app/inspector/InspectorView.hpp"

namespace velorin::test {

inline void savePanePicture(InspectorView& view, const QString& name) {
    const QSize usual = view.size();
    view.resize(InspectorView::kWidth, 2600);
    QApplication::processEvents();
    InspectorPane* pane = view.pane();
    ASSERT_NE(pane, nullptr);
    int bottom = 0;
    for (QWidget* child : pane->widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible()) bottom = std::max(bottom, child->geometry().bottom());
    const QImage image = view.grab(QRect(0, 0, InspectorView::kWidth, bottom + 14)).toImage();
    EXPECT_EQ(image.width(), InspectorView::kWidth);
    const QString dir = QStringLiteral(VELORIN_ARTIFACT_DIR "/inspector");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    view.resize(usual);
    QApplication::processEvents();
}

}  // namespace velorin::test
