#include "app/inspector/RowFit.hpp"

#include <algorithm>

namespace velorin {

RowFit fitRow(int width, int labelLine, int labelWord, int fieldMinimum, int fieldNatural, bool fill, int spacing) {
    width = std::max(width, 0);
    fieldNatural = std::max(fieldNatural, fieldMinimum);
    const int gap = labelLine > 0 ? spacing : 0;
    RowFit fit;
    const auto beside = [&](int field) {
        fit.labelWidth = std::min(labelLine, width - gap - field);
        fit.fieldWidth = fill ? width - gap - fit.labelWidth : field;
        return fit;
    };
    // A filling field gives way to the label's one line first and needs
    // only its minimum; a field of natural width keeps that width beside a
    // label that wraps if it must.
    const int field = fill ? fieldMinimum : fieldNatural;
    if (labelWord + gap + field <= width) return beside(field);
    fit.stacked = true;
    fit.labelWidth = width;
    fit.fieldWidth = fill ? width : std::min(fieldNatural, width);
    return fit;
}

}  // namespace velorin
