/*
 * Saves components' published properties as text and writes such text back onto existing
 * components. Each component becomes an "object <name>: <class>" line, a "<name> = <value>" line
 * for each stored property that differs from a freshly built instance, and an "end" line.
 * Properties that hold a QObject are flattened into dotted paths such as Font.Size. Load parses
 * the whole text first, then puts the listed TComponents into the loading state, writes the
 * values, and ends with Loaded, or with LoadingFailed if any write throws.
 */
#include "base/ComponentStore.h"

#include "base/Component.h"
#include "base/Exceptions.h"

#include <QMetaProperty>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace {

// ---- values -------------------------------------------------------------

QString QuoteBytes(const std::string &bytes)
{
    // Printable ASCII other than the quote and the backslash stays as it is, and every other byte
    // becomes \xHH: a line feed gives \x0a and a quote gives \x22, so the value stays on one line
    // with no bare quote.
    QString out = QStringLiteral("\"");
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            out += QChar(c);
        else
            out += QStringLiteral("\\x%1").arg(c, 2, 16, QChar('0'));
    }
    return out + '"';
}

std::string UnquoteBytes(const QString &token)
{
    // Any token not enclosed in double quotes raises EConvertError.
    if (token.size() < 2 || !token.startsWith('"') || !token.endsWith('"'))
        throw EConvertError("Invalid stored text: " + token.toStdString());
    std::string out;
    for (qsizetype i = 1; i < token.size() - 1; ++i) {
        const QChar c = token[i];
        if (c == '\\') {
            bool ok = false;
            const int value = token.mid(i + 2, 2).toInt(&ok, 16);
            // An escape must be x and two hex digits before the closing quote. Moving i by 3 plus
            // the loop's increment skips all four characters, so "a\x0a" gives a and a line feed.
            if (i + 3 >= token.size() || token[i + 1] != 'x' || !ok)
                throw EConvertError("Invalid stored text: " + token.toStdString());
            out.push_back(static_cast<char>(value));
            i += 3;
        } else {
            out.push_back(static_cast<char>(c.unicode()));
        }
    }
    return out;
}

QString FormatValue(const QMetaProperty &prop, const QVariant &value)
{
    const QMetaType type = prop.metaType();
    // Enumerations are stored by key name and read back with keyToValue.
    if (prop.isEnumType())
        return QString::fromLatin1(prop.enumerator().valueToKey(value.toInt()));
    if (type == QMetaType::fromType<std::string>())
        return QuoteBytes(value.value<std::string>());
    if (type == QMetaType::fromType<QString>())
        return QuoteBytes(value.toString().toStdString());
    if (type == QMetaType::fromType<bool>())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Seventeen significant digits let any double read back unchanged.
    if (type == QMetaType::fromType<double>())
        return QString::number(value.toDouble(), 'g', 17);
    return value.toString();
}

QVariant ParseValue(const QMetaProperty &prop, const QString &token)
{
    const QMetaType type = prop.metaType();
    bool ok = true;
    QVariant result;
    if (prop.isEnumType()) {
        const int v = prop.enumerator().keyToValue(token.toLatin1().constData(), &ok);
        if (ok)
            result = QVariant(type, &v);
    } else if (type == QMetaType::fromType<std::string>()) {
        result = QVariant::fromValue(UnquoteBytes(token));
    } else if (type == QMetaType::fromType<QString>()) {
        result = QString::fromStdString(UnquoteBytes(token));
    } else if (type == QMetaType::fromType<bool>()) {
        // Only the exact words true and false are accepted.
        ok = token == "true" || token == "false";
        result = token == "true";
    } else if (type == QMetaType::fromType<double>()) {
        result = token.toDouble(&ok);
    } else {
        // Every other type is read as a long long and then converted to the property's type, and a
        // failed conversion is reported like an unreadable number.
        result = token.toLongLong(&ok);
        if (ok && !result.convert(type))
            ok = false;
    }
    if (!ok)
        throw EConvertError("Invalid stored value for " + std::string(prop.name()) + ": " + token.toStdString());
    return result;
}

// ---- properties -----------------------------------------------------------

bool IsSubObject(const QMetaProperty &prop)
{
    return prop.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

// Published properties in declaration order, base classes first. A property
// published again by a subclass is taken once, with the subclass's settings.
std::vector<QMetaProperty> PublishedProperties(const QMetaObject *meta)
{
    std::vector<QMetaProperty> props;
    // Starts past QObject's own properties, so objectName is never stored as a property.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty prop = meta->property(i);
        // indexOfProperty finds a name in the most derived class first, so a base class's copy of
        // a re-published property fails this test.
        if (meta->indexOfProperty(prop.name()) == i)
            props.push_back(prop);
    }
    return props;
}

// A fresh instance of the object's class, the source of its defaults.
std::unique_ptr<QObject> MakePrototype(const QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    // Needs a Q_INVOKABLE constructor taking a QObject pointer. Without one, newInstance returns
    // null and every stored property is written.
    QObject *instance = meta->newInstance(Q_ARG(QObject *, nullptr));
    return std::unique_ptr<QObject>(instance);
}

void SaveProperties(const QObject *object, const QObject *prototype, const QString &prefix, QStringList &lines)
{
    for (const QMetaProperty &prop : PublishedProperties(object->metaObject())) {
        if (!prop.isStored() || !prop.isReadable())
            continue;
        const QString name = prefix + QString::fromLatin1(prop.name());
        // A sub-object's properties are saved under name plus a dot and compared with the
        // prototype's matching sub-object. A null sub-object writes nothing.
        if (IsSubObject(prop)) {
            const QObject *sub = prop.read(object).value<QObject *>();
            const QObject *subPrototype = prototype ? prop.read(prototype).value<QObject *>() : nullptr;
            if (sub)
                SaveProperties(sub, subPrototype, name + '.', lines);
            continue;
        }
        const QVariant value = prop.read(object);
        // Values equal to the fresh instance's are left out, so loading relies on the constructors
        // setting the same defaults.
        if (prototype && prop.read(prototype) == value)
            continue;
        lines << QStringLiteral("  %1 = %2").arg(name, FormatValue(prop, value));
    }
}

void WriteProperty(QObject *object, const QString &path, const QString &token)
{
    // Resolves one segment at a time: for Font.Size, Font must hold an object, and Size is written
    // on that object.
    const qsizetype dot = path.indexOf('.');
    const QString head = dot < 0 ? path : path.left(dot);
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(head.toLatin1().constData());
    if (index < 0)
        throw EConvertError("Unknown stored property " + head.toStdString() + " of " + meta->className());
    const QMetaProperty prop = meta->property(index);
    if (dot >= 0) {
        QObject *sub = IsSubObject(prop) ? prop.read(object).value<QObject *>() : nullptr;
        if (!sub)
            throw EConvertError("Stored property " + head.toStdString() + " is not an object");
        WriteProperty(sub, path.mid(dot + 1), token);
        return;
    }
    prop.write(object, ParseValue(prop, token));
}

QObject *FindComponent(QObject *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    return root->findChild<QObject *>(name);
}

} // namespace

namespace ComponentStore {

QString Save(const QList<QObject *> &components)
{
    QStringList lines;
    for (const QObject *component : components) {
        lines << QStringLiteral("object %1: %2").arg(component->objectName(), QString::fromLatin1(component->metaObject()->className()));
        const auto prototype = MakePrototype(component);
        SaveProperties(component, prototype.get(), QString(), lines);
        lines << QStringLiteral("end");
    }
    return lines.join('\n') + '\n';
}

void Load(const QString &text, QObject *root)
{
    struct Assignment {
        QObject *target;
        QString path;
        QString token;
    };
    std::vector<QObject *> loaded;
    std::vector<Assignment> assignments;
    QObject *current = nullptr;

    // Everything is parsed before any component changes, so a malformed line throws with nothing
    // loaded.
    for (const QString &raw : text.split('\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("object "))) {
            const QStringList parts = line.mid(7).split(':');
            const QString name = parts.value(0).trimmed();
            const QString className = parts.value(1).trimmed();
            current = FindComponent(root, name);
            if (!current || className != QLatin1String(current->metaObject()->className()))
                throw EConvertError("No component " + name.toStdString() + " of class " + className.toStdString());
            loaded.push_back(current);
        } else if (line == QLatin1String("end")) {
            current = nullptr;
        } else {
            // Splitting at the first equals sign keeps any equals sign inside a quoted value,
            // which QuoteBytes leaves unescaped.
            const qsizetype eq = line.indexOf('=');
            if (!current || eq < 0)
                throw EConvertError("Invalid stored line: " + line.toStdString());
            assignments.push_back({current, line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
        }
    }

    // Components enter the loading state before the first write, so their setters can see
    // IsLoading.
    for (QObject *object : loaded)
        if (auto *component = qobject_cast<TComponent *>(object))
            component->BeginLoading();
    try {
        for (const Assignment &a : assignments)
            WriteProperty(a.target, a.path, a.token);
    } catch (...) {
        // No component may stay in the loading state, where it would hold
        // back its settings for good.
        for (QObject *object : loaded)
            if (auto *component = qobject_cast<TComponent *>(object))
                component->LoadingFailed();
        // Values written before the failure stay on the objects.
        throw;
    }
    for (QObject *object : loaded)
        if (auto *component = qobject_cast<TComponent *>(object))
            component->Loaded();
}

} // namespace ComponentStore
