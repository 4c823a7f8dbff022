#pragma once
// The type lists of the object kinds, keyed by class name: a new object takes the list as
// its Types and (unless its class says otherwise) the first item as its default type. The
// fixed lists are built in; "Robot" (robot data) and "Instrument" (basic units) are filled at
// start with SetObjectKindTypes.

#include <QString>
#include <QStringList>

namespace orbel {

QStringList ObjectKindTypes(const QString& className);
void SetObjectKindTypes(const QString& className, const QStringList& types);
// Restores the built-in lists (and empties "Robot" and "Instrument").
void ResetObjectKindTypes();

} // namespace orbel
