#include "app/inspector/RowFit.hpp"

#include <algorithm>

namespace velorin {

RowFit fitRow(int width, int labelLine, int labelWord, int fieldMinimum, int fieldNatural, bool fill, int spacing) {
    width = std::max(width, 0);
    fieldNatural = std::max(fieldNatural, fieldMinimum);
    const int gap = labelLine > 0 ? spacing : 0;
    RowFit fit;
    // The field keeps at least what it needs, and a field of natural width
    // also that width while the label fits on one line beside it; a filling
    // field gives way to the label first.
    const int field = fill ? fieldMinimum : std::min(fieldNatural, std::max(fieldMinimum, width - labelLine - gap));
    if (labelWord + gap + field <= width && fieldMinimum <= width) {
        fit.labelWidth = std::min(labelLine, width - gap - field);
        fit.fieldWidth = fill ? width - gap - fit.labelWidth : field;
        return fit;
    }
    fit.stacked = true;
    fit.labelWidth = width;
    fit.fieldWidth = fill ? width : std::min(fieldNatural, width);
    return fit;
}

}  // namespace velorin
