#pragma once
// Marks a purely visual widget (the meters) as invisible to assistive
// technology, which reads the strip's controls instead; or makes a box of
// labels one element that reads as its accessible name, its children
// hidden.
class QWidget;

namespace velorin {

void hideFromAccessibility(QWidget* widget);
void combineForAccessibility(QWidget* widget);

}  // namespace velorin
