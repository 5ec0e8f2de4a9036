/*
 * Looks up the undo step name in the GraphModel translation context.
 */
#include "app/model/UndoRegistrar.hpp"

#include <QCoreApplication>

namespace velorin {

QString UndoRegistrar::stepName() { return QCoreApplication::translate("GraphModel", "Änderung"); }

}  // namespace velorin
