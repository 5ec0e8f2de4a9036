#pragma once
// Marks a purely visual widget (the meters) as invisible to assistive
// technology, which reads the strip's controls instead.
class QWidget;

namespace velorin {

void hideFromAccessibility(QWidget* widget);

}  // namespace velorin
