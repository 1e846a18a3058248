#pragma once
// The quick-access list of one user: the toolbar buttons he chose, in his order,
// followed by the others; moved, ticked and saved as his CONFIGURACION_USR_TLB rows.
#include <QString>
#include <QStringList>
#include <vector>

#include "Shell/ActionsManager.h"

namespace tarvelo {

struct TQuickAccessEntry {
    QString caption;  // the button's hint
    int imageIndex = -1;
    QString eventKey;
    bool checked = false;
};

class TQuickAccessList {
public:
    // The user's events first (those a button still has), ticked; then every other
    // button in registration order, ticked only when the user has no row at all.
    void Load(const QStringList& userEvents, const std::vector<TSystemToolbarItem>& items);

    std::vector<TQuickAccessEntry>& Entries() { return entries_; }
    const std::vector<TQuickAccessEntry>& Entries() const { return entries_; }
    // Each returns the entry's new position; a position outside the list does nothing (-1).
    int MoveFirst(int index);
    int MovePrevious(int index);
    int MoveNext(int index);
    int MoveLast(int index);

    // Replaces the user's rows by one row per ticked entry, ORDEN its position among
    // all entries. One transaction: false (and the reason) when it failed, nothing changed.
    bool Save(const QString& userUuid, QString& error) const;

private:
    int Move(int from, int to);
    std::vector<TQuickAccessEntry> entries_;
};

}  // namespace tarvelo
