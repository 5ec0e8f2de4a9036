#pragma once
// How a form row of a label and a field shares the panel's width: side by
// side while both fit, with the label wrapped onto more lines when that is
// what it takes; otherwise the field goes under its label. Nothing is ever
// laid out wider than the row, so nothing is cut at the panel's edge.

namespace velorin {

struct RowFit {
    bool stacked = false;  // the field under the label, each the whole width
    int labelWidth = 0;    // side by side: the label's width; stacked: the row's
    int fieldWidth = 0;    // the field's width
};

// `labelLine`: the label on one line; `labelWord`: its longest word;
// `fieldMinimum` and `fieldNatural`: the least width the field needs and
// the one it asks for; `fill`: the field takes all the room the label
// leaves (a name field, a picker) rather than its natural width (a number
// with its unit, a value text).
RowFit fitRow(int width, int labelLine, int labelWord, int fieldMinimum, int fieldNatural, bool fill, int spacing);

}  // namespace velorin
