/*
 * Holds toolbar buttons in a chosen order with a tick on the selected ones, and stores the ticked
 * ones in the database. Load rebuilds entries_ from scratch, the four public moves share Move, and
 * Save turns the current order and ticks into rows. Ticks change from outside through Entries(),
 * so they must be up to date before Save.
 */
#include "Shell/QuickAccessList.h"

#include "Framework/Core/ShortUuid.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo {

// With buttons A, B, C and events C, X, C the list becomes C ticked, then A and B unticked: X
// matches no button and the second C is already listed.
void TQuickAccessList::Load(const QStringList& userEvents, const std::vector<TSystemToolbarItem>& items) {
    entries_.clear();
    std::vector<bool> listed(items.size(), false);
    for (const QString& event : userEvents) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].eventKey != event) continue;
            if (!listed[i]) {
                listed[i] = true;
                entries_.push_back({items[i].hint, items[i].imageIndex, items[i].eventKey, true});
            }
            break;
        }
    }
    for (size_t i = 0; i < items.size(); ++i)
        if (!listed[i])
            entries_.push_back({items[i].hint, items[i].imageIndex, items[i].eventKey, userEvents.isEmpty()});
}

// The target is the final position, so the erase needs no correction: moving 0 to 1 in A, B, C
// leaves B, C and then gives B, A, C. Clamping keeps the first entry in place on a step back.
int TQuickAccessList::Move(int from, int to) {
    const int n = static_cast<int>(entries_.size());
    if (from < 0 || from >= n) return -1;
    to = qBound(0, to, n - 1);
    const TQuickAccessEntry entry = entries_[from];
    entries_.erase(entries_.begin() + from);
    entries_.insert(entries_.begin() + to, entry);
    return to;
}

int TQuickAccessList::MoveFirst(int index) { return Move(index, 0); }
int TQuickAccessList::MovePrevious(int index) { return Move(index, index - 1); }
int TQuickAccessList::MoveNext(int index) { return Move(index, index + 1); }
int TQuickAccessList::MoveLast(int index) { return Move(index, static_cast<int>(entries_.size()) - 1); }

bool TQuickAccessList::Save(const QString& userUuid, QString& error) const {
    TSystemDataManager* manager = TSystemDataManager::Global();
    if (!manager) {
        error = QStringLiteral("No hay conexión con la base de datos.");
        return false;
    }
    // Compared again before the commit, so a failure the manager counts in between blocks it too.
    const qint64 failures = manager->FailureCount();
    TDataScope d(nullptr, 1);
    if (!d) {
        error = QStringLiteral("No hay conexión con la base de datos.");
        return false;
    }
    const int n = d->DataSetCount();
    d->ExecDts(n, QStringLiteral("DELETE FROM CONFIGURACION_USR_TLB WHERE USUARIO=") + SqlQuoted(userUuid));
    bool ok = !d->Failed(n);
    // Gaps in ORDEN are normal: ticks at positions 0 and 3 store 0 and 3. The first failed insert
    // ends the loop.
    for (int i = 0; ok && i < static_cast<int>(entries_.size()); ++i) {
        if (!entries_[i].checked) continue;
        d->ExecDts(
            n, QStringLiteral("INSERT INTO CONFIGURACION_USR_TLB (UUID, USUARIO, EVENT, ESTADO, ORDEN) VALUES (") +
                   SqlQuoted(NewShortUuid()) + QStringLiteral(", ") + SqlQuoted(userUuid, 22) + QStringLiteral(", ") +
                   SqlQuoted(entries_[i].eventKey, 150) + QStringLiteral(", 'A', ") + QString::number(i) + QChar(')'));
        ok = !d->Failed(n);
    }
    d->CloseDataSet(n);
    ok = ok && manager->FailureCount() == failures && d->Commit();
    if (!ok) {
        error = manager->LastError();
        d->Rollback();
    }
    return ok;
}

}  // namespace tarvelo
