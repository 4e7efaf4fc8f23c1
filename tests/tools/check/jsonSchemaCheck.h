// A small JSON Schema checker for the tests: the keywords the schema of veltrune-check's report
// uses (type, const, enum, required, properties, additionalProperties, items, minimum, pattern,
// oneOf and $ref into $defs), over Qt's JSON. A keyword it does not know is an error, so a schema
// never passes on a rule that was not checked.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

namespace veltrune::check::test {

// Where `value` breaks `schema` (whose $defs the $refs name), one line each: "/folders/0/state:
// not one of ...". Empty when it conforms.
QStringList SchemaViolations(const QJsonValue& value, const QJsonObject& schema);

// The schema of veltrune-check's JSON document, as the repository keeps it.
QJsonObject CheckReportSchema();

} // namespace veltrune::check::test
