#pragma once
// Saves components with a window and reads them back.
//
// The stored text lists each component with the published properties that
// are stored and differ from their defaults, in declaration order; owned
// sub-objects (such as a syslog message's Msg part) are written as dotted
// paths. Example:
//
//   object IdSysLog: TIdSysLog
//     Active = true
//     BroadcastEnabled = true
//     Host = "127.0.0.1"
//     ReceiveTimeout = 2000
//   end
//
// Reading marks every listed component as loading, writes the properties in
// their stored order and then runs each component's end-of-loading step.

#include <QList>
#include <QString>

class QObject;

namespace ComponentStore {

QString Save(const QList<QObject *> &components);

// Finds each stored component by name among root's descendants (or root
// itself). Raises EConvertError for text that cannot be read back.
void Load(const QString &text, QObject *root);

} // namespace ComponentStore
