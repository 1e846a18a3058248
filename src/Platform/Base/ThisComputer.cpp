/*
 * Tells whether a host text means the local machine by its spelling alone, as localhost or a
 * loopback IP address, without any name lookup.
 */
#include "Platform/Base/ThisComputer.h"

#include <QHostAddress>

namespace tarvelo {

bool IsThisComputer(const QString& host) {
    QString name = host.trimmed();
    if (name.startsWith(QChar('[')) && name.endsWith(QChar(']'))) name = name.mid(1, name.size() - 2);
    if (name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(name);
    return !address.isNull() && address.isLoopback();
}

}  // namespace tarvelo
