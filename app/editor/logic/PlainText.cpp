#include "app/editor/logic/PlainText.hpp"

namespace velorin {

QString menuEntryText(const QString& name) {
    QString out = name;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString plainToolTip(const QString& text) {
    if (text.isEmpty()) return text;  // an empty tool tip hides it; keep that
    // Qt guesses rich text for tool tips; as escaped rich text the guess is harmless.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

}  // namespace velorin
