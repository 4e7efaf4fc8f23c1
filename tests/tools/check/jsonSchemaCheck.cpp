// The tests' JSON Schema checker.
#include "tests/tools/check/jsonSchemaCheck.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cmath>

namespace veltrune::check::test {

namespace {

// Walks a value and its schema side by side and collects every violation instead of stopping at
// the first. The root schema is kept so that a $ref met at any depth can be looked up.
class Checker
{
public:
    explicit Checker(const QJsonObject& root) : root_(root) {}

    // Goes by the keywords of the schema, not by a fixed list of rules, which is how an unknown
    // keyword comes to light. `at` is the path to the value and grows by one part with each step
    // into an object or array.
    void Check(const QJsonValue& value, const QJsonObject& schema, const QString& at)
    {
        for (auto rule = schema.begin(); rule != schema.end(); ++rule) {
            const QString& keyword = rule.key();
            const QJsonValue& argument = rule.value();
            if (keyword == QLatin1String("$schema") || keyword == QLatin1String("title") ||
                keyword == QLatin1String("description") || keyword == QLatin1String("$defs")) {
                // These put no limit on the value. Definitions count only where a $ref leads to
                // them.
                continue;
            } else if (keyword == QLatin1String("$ref")) {
                // The definition applies to the same value at the same path, and keywords beside
                // the $ref are still checked.
                Check(value, Definition(argument.toString(), at), at);
            } else if (keyword == QLatin1String("type")) {
                // A single type name becomes a list of one, so both spellings of the keyword take
                // the same way.
                const QJsonArray types =
                    argument.isArray() ? argument.toArray() : QJsonArray{argument};
                if (!std::any_of(types.begin(), types.end(), [&](const QJsonValue& type) {
                        return IsOfType(value, type.toString());
                    }))
                    Fail(at, QStringLiteral("not of type %1").arg(Text(argument)));
            } else if (keyword == QLatin1String("const")) {
                if (value != argument)
                    Fail(at, QStringLiteral("not %1").arg(Text(argument)));
            } else if (keyword == QLatin1String("enum")) {
                if (!argument.toArray().contains(value))
                    Fail(at,
                         QStringLiteral("%1 is not one of %2").arg(Text(value), Text(argument)));
            } else if (keyword == QLatin1String("minimum")) {
                // Applies to numbers only; a value of another kind is left to "type". "pattern"
                // treats values that are no strings alike.
                if (value.isDouble() && value.toDouble() < argument.toDouble())
                    Fail(at, QStringLiteral("below %1").arg(argument.toDouble()));
            } else if (keyword == QLatin1String("pattern")) {
                // The match may lie anywhere in the string unless the pattern itself has anchors.
                const QRegularExpression pattern(argument.toString());
                if (value.isString() && !pattern.match(value.toString()).hasMatch())
                    Fail(at, QStringLiteral("\"%1\" does not match %2")
                                 .arg(value.toString(), argument.toString()));
            } else if (keyword == QLatin1String("required")) {
                for (const QJsonValue& key : argument.toArray()) {
                    if (value.isObject() && !value.toObject().contains(key.toString()))
                        Fail(at, QStringLiteral("has no key \"%1\"").arg(key.toString()));
                }
            } else if (keyword == QLatin1String("properties")) {
                const QJsonObject properties = argument.toObject();
                const QJsonObject object = value.toObject();
                // Only keys that are present are followed; an absent one is the business of
                // "required". A value that is no object turns into an empty one and gives no
                // violation here.
                for (auto key = properties.begin(); key != properties.end(); ++key) {
                    if (object.contains(key.key()))
                        Check(object[key.key()], key.value().toObject(), at + '/' + key.key());
                }
            } else if (keyword == QLatin1String("additionalProperties")) {
                if (argument != QJsonValue(false))
                    Fail(at, QStringLiteral("additionalProperties other than false"));
                // The allowed names are those of the "properties" in this same schema object;
                // names that a $ref or oneOf brings in do not count.
                const QJsonObject properties = schema[QStringLiteral("properties")].toObject();
                for (const QString& key : value.toObject().keys()) {
                    if (!properties.contains(key))
                        Fail(at,
                             QStringLiteral("has a key \"%1\" the schema does not name").arg(key));
                }
            } else if (keyword == QLatin1String("items")) {
                const QJsonArray items = value.toArray();
                for (qsizetype i = 0; i < items.size(); ++i)
                    Check(items[i], argument.toObject(), at + '/' + QString::number(i));
            } else if (keyword == QLatin1String("oneOf")) {
                int matches = 0;
                for (const QJsonValue& option : argument.toArray()) {
                    // Each option gets a checker of its own, so the violations of options that do
                    // not fit stay out of the result. With null against a null option and an
                    // object option, the first trial is empty, the second is not, and the count is
                    // 1.
                    Checker trial(root_);
                    trial.Check(value, option.toObject(), at);
                    matches += trial.violations.isEmpty() ? 1 : 0;
                }
                if (matches != 1)
                    Fail(at, QStringLiteral("matches %1 of the oneOf schemas, not 1").arg(matches));
            } else {
                Fail(at, QStringLiteral("the schema uses \"%1\", which this checker does not know")
                             .arg(keyword));
            }
        }
    }

    QStringList violations;

private:
    static bool IsOfType(const QJsonValue& value, const QString& type)
    {
        // JSON has no integer type of its own: 3.0 passes, while 2.5 fails because its floor is 2.
        if (type == QLatin1String("integer"))
            return value.isDouble() && std::floor(value.toDouble()) == value.toDouble();
        if (type == QLatin1String("number"))
            return value.isDouble();
        return (type == QLatin1String("string") && value.isString()) ||
               (type == QLatin1String("boolean") && value.isBool()) ||
               (type == QLatin1String("object") && value.isObject()) ||
               (type == QLatin1String("array") && value.isArray()) ||
               (type == QLatin1String("null") && value.isNull());
    }

    // A QJsonDocument holds only an array or object at the top, so the value is wrapped in an
    // array and the brackets are cut off: ["asleep"] becomes "asleep", quotes included.
    static QString Text(const QJsonValue& value)
    {
        return QString::fromUtf8(
                   QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1))
            .mid(1);
    }

    QJsonObject Definition(const QString& reference, const QString& at)
    {
        const QString prefix = QStringLiteral("#/$defs/");
        const QJsonObject definitions = root_[QStringLiteral("$defs")].toObject();
        // Only references into the root's $defs are resolved: "#/$defs/item" looks up "item".
        // Otherwise the failure is noted once, and the empty schema returned adds no violation to
        // it.
        if (!reference.startsWith(prefix) || !definitions.contains(reference.mid(prefix.size()))) {
            Fail(at, QStringLiteral("no definition %1").arg(reference));
            return {};
        }
        return definitions[reference.mid(prefix.size())].toObject();
    }

    void Fail(const QString& at, const QString& what)
    {
        // The path of the document itself is empty and is shown as "/".
        violations << (at.isEmpty() ? QStringLiteral("/") : at) + QStringLiteral(": ") + what;
    }

    // Not a copy: the schema has to outlive the checker.
    const QJsonObject& root_;
};

} // namespace

QStringList SchemaViolations(const QJsonValue& value, const QJsonObject& schema)
{
    Checker checker(schema);
    checker.Check(value, schema, QString());
    return checker.violations;
}

QJsonObject CheckReportSchema()
{
    QFile file(qEnvironmentVariable("VELTRUNE_SOURCE_DIR") +
               QStringLiteral("/tools/check/checkReport.schema.json"));
    // A file that cannot be opened or parsed gives an empty schema, which any document satisfies.
    // A test that relies on the schema has to make sure it is not empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace veltrune::check::test
