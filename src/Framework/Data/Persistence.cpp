/*
 * Moves business objects between memory and their table rows: it loads by UUID, saves with one
 * INSERT or UPDATE, marks objects deleted, and hands out numbers from sequences kept in
 * NUMERACION. The handler that PropertyPersistence returns for a property's kind does the work for
 * that property; in a save the handlers fill a TRowWrite, from which text and parameters are built
 * in matching order. A save commits only a transaction it found not yet started. Number blocks
 * live in the data manager, where DrawNextNumber consumes them; TNumberBlockDraw needs Count,
 * Draw, the saves and then Finish, in that order.
 */
#include "Framework/Data/Persistence.h"

#include <algorithm>
#include <functional>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/ShortUuid.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Data/GraphPersistence.h"
#include "Framework/Data/PropertyPersistence.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Data/Validation.h"

namespace tarvelo {

namespace {

// Counts every run of the statement, the first included: conflicts on runs 1 to 49 lead to another
// run, and a conflict on run 50 is raised as an error.
constexpr int kMaxDrawAttempts = 50;

}  // namespace

namespace {

// The INSERT or UPDATE of one object's row: the text with parameters, prepared once
// per connection (its values are the write's); the text the log shows is built only
// when asked.
struct TRowStatement {
    bool insert = false;
    // Stays empty when an existing object has no changed column; SaveObject takes that as nothing
    // to execute.
    QString sql;
    QString Shown(const TRowWrite& write) const;
};

// Gives the statement with literal values in place of the parameters. It has to follow the column
// order of BuildInsertText and BuildUpdateText, or the log would show something other than what
// ran.
QString TRowStatement::Shown(const TRowWrite& write) const {
    const TSystemObject& object = write.object;
    const QString session = SqlQuoted(write.data.Manager().SessionUuid);
    if (insert) {
        QStringList columns{QStringLiteral("UUID")}, values{SqlQuoted(object.Uuid)};
        for (const TRowWrite::TItem& item : write.items) {
            columns << SqlQuotedName(item.Column());
            values << item.ShownValue();
        }
        return QStringLiteral("INSERT INTO ") + object.TableName + QStringLiteral(" (") + columns.join(QChar(',')) +
               QStringLiteral(",ULTIMO_CAMBIO_FECHA,ULTIMO_CAMBIO_SESION) VALUES (") + values.join(QChar(',')) +
               QChar(',') + SqlCurrentTimestamp() + QChar(',') + session + QChar(')');
    }
    QStringList assignments;
    for (const TRowWrite::TItem& item : write.items)
        assignments << SqlQuotedName(item.Column()) + QStringLiteral(" = ") + item.ShownValue();
    return QStringLiteral("UPDATE ") + object.TableName + QStringLiteral(" SET ") + assignments.join(QChar(',')) +
           QStringLiteral(", ULTIMO_CAMBIO_FECHA=") + SqlCurrentTimestamp() +
           QStringLiteral(", ULTIMO_CAMBIO_SESION=") + session + QStringLiteral(" WHERE UUID = ") +
           SqlQuoted(object.Uuid);
}

// Strings that share one buffer are equal without a look at their characters, which is the usual
// case for names copied from the same class; the full comparison covers the rest.
bool SameText(const QString& a, const QString& b) {
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The marks must stay in step with the parameters InsertStatement leaves: the key, one per item,
// then the session. The date takes no mark because the server fills it in. With two items the
// values read ?,?,?,CURRENT_TIMESTAMP,?.
QString BuildInsertText(const QString& table, const std::vector<TRowWrite::TItem>& items) {
    QString columns = QStringLiteral("UUID");
    QString marks = QStringLiteral("?");
    for (const TRowWrite::TItem& item : items) {
        columns += QChar(',');
        columns += SqlQuotedName(item.Column());
        marks += QStringLiteral(",?");
    }
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns +
           QStringLiteral(",ULTIMO_CAMBIO_FECHA,ULTIMO_CAMBIO_SESION) VALUES (") + marks +
           QStringLiteral(",CURRENT_TIMESTAMP,?)");
}

// Needs at least one item: with none, SET would be followed directly by a comma. SaveObject sees
// to this by building an UPDATE only when the write has items.
QString BuildUpdateText(const QString& table, const std::vector<TRowWrite::TItem>& items) {
    QString assignments;
    for (const TRowWrite::TItem& item : items) {
        if (!assignments.isEmpty()) assignments += QChar(',');
        const QString column = SqlQuotedName(item.Column());
        // A plain item overwrites the column. An increment adds its difference to whatever the row
        // holds at that moment, so a change another user has committed to the same column is kept.
        // With shape 2 the text is column = column + CAST(? AS NUMERIC(18,2)); shape 1000 selects
        // DOUBLE PRECISION.
        if (!item.increment) {
            assignments += column;
            assignments += QStringLiteral(" = ?");
        } else {
            // the difference is added at its own scale and the sum rounded once, as
            // the literal text does (a parameter would take the column's scale first)
            const QString type = item.shape != 1000 ? QStringLiteral("NUMERIC(18,%1)").arg(item.shape)
                                                    : QStringLiteral("DOUBLE PRECISION");
            assignments +=
                column + QStringLiteral(" = ") + column + QStringLiteral(" + CAST(? AS ") + type + QChar(')');
        }
    }
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + assignments +
           QStringLiteral(", ULTIMO_CAMBIO_FECHA=CURRENT_TIMESTAMP, ULTIMO_CAMBIO_SESION=? WHERE UUID = ?");
}

// The statement text of a table and column set. Every row of a class names the same
// columns, so each text is made once and kept (per thread: saves run on any thread).
QString RowText(bool insert, const QString& table, const std::vector<TRowWrite::TItem>& items) {
    struct TEntry {
        bool insert;
        QString table;
        // Column name and shape of each item, in item order. The shape belongs to the key because
        // it sets the CAST type in the text of an increment.
        std::vector<std::pair<QString, int>> columns;
        QString sql;
    };
    thread_local std::vector<TEntry> texts;
    // The same columns in another order do not match, and must not: the parameters are bound by
    // position. Comparing the sizes first also keeps the index into e.columns within range.
    for (const TEntry& e : texts) {
        if (e.insert != insert || e.columns.size() != items.size() || !SameText(e.table, table)) continue;
        bool same = true;
        for (std::size_t k = 0; k < items.size() && same; ++k)
            same = e.columns[k].second == items[k].shape && SameText(e.columns[k].first, items[k].Column());
        if (same) return e.sql;
    }
    TEntry e{insert, table, {}, insert ? BuildInsertText(table, items) : BuildUpdateText(table, items)};
    e.columns.reserve(items.size());
    for (const TRowWrite::TItem& item : items) e.columns.emplace_back(item.Column(), item.shape);
    // the UPDATEs of changing column sets are many: a bound on what is kept
    constexpr std::size_t kMaxTexts = 256;
    // Entries are appended, so the front one is the oldest made, however often it was used. A
    // dropped text is simply built again when next needed.
    if (texts.size() >= kMaxTexts) texts.erase(texts.begin());
    texts.push_back(std::move(e));
    return texts.back().sql;
}

// The parameters go where the write left them: the key first, then the items'.
TRowStatement InsertStatement(TRowWrite& write) {
    TRowStatement s;
    s.insert = true;
    const TSystemObject& object = write.object;
    s.sql = RowText(true, object.TableName, write.items);
    write.params.front() = TFbValue::FromText(object.Uuid);
    write.params.push_back(TFbValue::FromText(write.data.Manager().SessionUuid));
    return s;
}

// Reorders the parameters to match BuildUpdateText, where the key comes last instead of first.
// From [slot, v1, v2] the rotation makes [v1, v2, slot]; the slot then takes the session and the
// key is appended, giving [v1, v2, session, uuid].
TRowStatement UpdateStatement(TRowWrite& write) {
    TRowStatement s;
    const TSystemObject& object = write.object;
    s.sql = RowText(false, object.TableName, write.items);
    // the items' values, then the stamp, then the key
    std::rotate(write.params.begin(), write.params.begin() + 1, write.params.end());
    write.params.back() = TFbValue::FromText(write.data.Manager().SessionUuid);
    write.params.push_back(TFbValue::FromText(object.Uuid));
    return s;
}

}  // namespace

// One store for the whole process, created at the first call; the language makes that creation
// happen once even when several threads arrive together.
TDataObjectStore& DataObjectStore() {
    static TDataObjectStore store;
    return store;
}

// ======================================================================= loading

bool TDataObjectStore::LoadObject(TSystemObject& object, const QString& uuid, TSystemData* data) {
    if (uuid.trimmed().isEmpty()) return false;
    object.BeginUpdate();
    TStateScope loading(object, osLoading);
    object.ClearValues(false);
    bool found = false;
    if (!object.TableName.isEmpty()) {
        TReadScope scope(data, 0);
        if (scope) {
            TSystemData& d = *scope;
            // The count of data sets serves as the index of a new one, so those already open in
            // the caller's unit keep their places. The same pattern is used throughout for every
            // statement.
            const int i = d.DataSetCount();
            d.OpenPrepared(i, QStringLiteral("SELECT * FROM ") + object.TableName + QStringLiteral(" WHERE UUID = ?"),
                           {TFbValue::FromText(uuid)}, [&] {
                               return QStringLiteral("SELECT * FROM ") + object.TableName + QChar(' ') +
                                      QStringLiteral("WHERE UUID = ") + SqlQuoted(uuid) + QChar(' ');
                           });
            // Without a row the object becomes new, and each handler still gets its turn through
            // LoadNoRow, so a kind that needs some state for a missing row can set it.
            if (d.GetDataSet(i).Eof()) {
                object.IsNew = true;
                for (int k = 0; k < object.PropertyCount(); ++k) {
                    TSystemProperty* p = object.PropertyByIndex(k);
                    PropertyPersistence(p->Kind).LoadNoRow(*p);
                }
            } else {
                object.IsNew = false;
                LoadFromDataSet(object, i, d, QString());
                found = true;
            }
            d.CloseDataSet(i);
        }
    }
    object.Uuid = uuid;
    object.EndUpdate();
    return found;
}

// Reads the data set's current row and does not advance it. Columns are found by property name, so
// their order in the SELECT does not matter. keyColumn names the column holding the object's key
// when that is not UUID, as a joined result may need.
void TDataObjectStore::LoadFromDataSet(TSystemObject& object, int dataSet, TSystemData& data,
                                       const QString& keyColumn) {
    TStateScope loading(object, osLoading);
    TSystemDataSet& ds = data.GetDataSet(dataSet);
    object.Uuid = ds.FieldAsString(ds.FieldIndex(keyColumn.isEmpty() ? QStringLiteral("UUID") : keyColumn));
    for (int k = 0; k < object.PropertyCount(); ++k) {
        TSystemProperty* p = object.PropertyByIndex(k);
        PropertyPersistence(p->Kind).Load(*p, ds, ds.FieldIndex(p->Name));
    }
}

// Returns whether the read worked, not whether there was content: a row that is missing gives true
// with content empty. An object that is new or has no table has nothing to read and gives false.
// Unlike LoadObject, it reads from the owner's own data source.
bool TDataObjectStore::LoadBinary(TBinaryProperty& property, TSystemData* data, QByteArray& content) {
    TSystemObject* owner = property.Owner();
    content.clear();
    if (!owner || owner->TableName.isEmpty() || owner->IsNew) return false;
    TReadScope scope(data, owner->DataSource);
    if (!scope) return false;
    TSystemData& d = *scope;
    const int i = d.DataSetCount();
    const QString select = QStringLiteral("SELECT ") + SqlQuotedName(property.Name) + QChar(' ') +
                           QStringLiteral("FROM ") + owner->TableName + QChar(' ') + QStringLiteral("WHERE UUID=");
    d.OpenPrepared(i, select + QChar('?'), {TFbValue::FromText(owner->Uuid)},
                   [&] { return select + SqlQuoted(owner->Uuid); });
    const bool ok = !d.Failed(i);
    if (ok && !d.GetDataSet(i).Eof()) d.ReadBlob(i, 0, content);
    d.CloseDataSet(i);
    return ok;
}

// ======================================================================= saving

bool TDataObjectStore::SaveObject(TSystemObject& object, TSystemData* data) {
    TStateScope saving(object, osSaving);
    TDataScope scope(data, 0);
    if (!scope) return false;
    TSystemData& d = *scope;
    // A save with a unit of work of its own ends the shared transaction, whatever
    // other units had pending; a save given a busy unit leaves the commit to its caller.
    const bool started = data == nullptr || !data->InTransaction();

    // Rolls back the whole transaction, including one the caller started, so after a false result
    // the caller's earlier writes in that unit are gone too. The failure is noted before the
    // rollback, and the result is false so that each failing path can return it directly.
    auto fail = [&](const QString& message) {
        d.Manager().NoteFailure(message);
        DebugLog(QStringLiteral("Error al guardar ") + object.Caption + QStringLiteral(": ") + message, true);
        d.Rollback();
        return false;
    };

    try {
        if (!d.InTransaction()) d.StartTransaction();
        // a value the database cannot hold would reach it as something else, or not at all
        if (const QString refused = UnstorableValueError(object); !refused.isEmpty()) return fail(refused);
        bool handled = false;
        object.CustomSave(handled, &d);
        // The class wrote its own row, so no statement is built here. Auto-numbers still untouched
        // are drawn now, since the Insert handlers that would otherwise deal with them are not
        // run.
        if (handled) {
            for (int k = 0; k < object.PropertyCount(); ++k) {
                TSystemProperty* p = object.PropertyByIndex(k);
                if (p->Kind == pkAutoIncremental && !p->IsModified())
                    static_cast<TAutoIncrementalProperty*>(p)->AssignNextNumber(&d);
            }
            object.AfterSave(&d);
        } else if (!object.TableName.isEmpty()) {
            // A new list item that no row can hold yet is inserted without asking first.
            if (!object.HasState(osNewListItem) || !object.HasFreshIdentity()) {
                const int e = d.DataSetCount();
                d.OpenPreparedRaising(
                    e,
                    QStringLiteral("SELECT FIRST 1 UUID FROM ") + object.TableName + QStringLiteral(" WHERE UUID = ?"),
                    {TFbValue::FromText(object.Uuid)}, [&] {
                        return QStringLiteral("SELECT FIRST 1 UUID FROM ") + object.TableName + QChar(' ') +
                               QStringLiteral("WHERE UUID = ") + SqlQuoted(object.Uuid);
                    });
                // The table decides between INSERT and UPDATE, whatever IsNew said before: an
                // object taken for new whose row exists is updated, and one loaded earlier whose
                // row has since gone is inserted again.
                object.IsNew = d.GetDataSet(e).Eof();
                d.CloseDataSet(e);
            }
            object.ForgetFreshIdentity();  // the row may exist from here on

            // Collects what the handlers add: items for the columns and params for their values,
            // with the first parameter place kept free for the key. It must outlive the execution,
            // because the log text is built from it on demand.
            TRowWrite write(object, d);
            write.items.reserve(static_cast<std::size_t>(object.PropertyCount()));
            TRowStatement statement;
            if (object.IsNew) {
                if (object.Uuid.isEmpty()) object.Uuid = NewShortUuid();
                // An INSERT asks every property, changed or not, which is why rows of one class
                // share a text. The loop ends at the first handler that fails, and the check after
                // it turns that into a rollback.
                for (int k = 0; k < object.PropertyCount() && !write.failed; ++k) {
                    TSystemProperty* p = object.PropertyByIndex(k);
                    PropertyPersistence(p->Kind).Insert(*p, write);
                }
                if (write.failed) return fail(write.error);
                statement = InsertStatement(write);
            } else {
                for (int k = 0; k < object.PropertyCount() && !write.failed; ++k) {
                    TSystemProperty* p = object.PropertyByIndex(k);
                    TPropertyPersistence& handler = PropertyPersistence(p->Kind);
                    // Only changed properties reach the UPDATE, so columns another user altered
                    // meanwhile are not overwritten with the values loaded here.
                    if (handler.IsModified(*p)) handler.Update(*p, write);
                }
                if (write.failed) return fail(write.error);
                if (!write.items.empty()) statement = UpdateStatement(write);
            }
            // An existing object whose changes add no column skips the statement, and with it the
            // change stamp, yet AfterSave still runs.
            if (!statement.sql.isEmpty()) {
                const int i = d.DataSetCount();
                d.ExecutePrepared(i, statement.sql, write.params, [&] { return statement.Shown(write); });
                // A failed execution is reported through the data set rather than caught below, so
                // it must be asked for. The message is copied before the data set is closed.
                if (d.Failed(i)) {
                    const QString error = d.GetDataSet(i).ErrorMessage();
                    d.CloseDataSet(i);
                    return fail(error);
                }
                d.CloseDataSet(i);
            }
            object.AfterSave(&d);
            if (!object.IsNew) {
                if (auto* estado = dynamic_cast<TBasicProperty*>(FindProperty(object, QStringLiteral("ESTADO")))) {
                    // Fires on the change into D alone: A to D calls the hook, while saving an
                    // object that was D already does not. The old value must therefore still be
                    // the previous one at this point, after AfterSave has run.
                    if (estado->GetOldAsChar() != QChar('D') && estado->GetAsChar() == QChar('D'))
                        object.AfterSoftDelete();
                }
            }
        } else {
            object.AfterSave(&d);
        }
        // A save inside the caller's transaction stops short of this: nothing is committed yet, so
        // AfterCommit is not called either. A commit that fails goes the same way as a failed
        // write.
        if (started) {
            if (!d.Commit()) return fail(d.Manager().LastError());
            object.AfterCommit();
        }
        return true;
    } catch (const TFbError& e) {
        return fail(e.Message());
    } catch (const TPersistenceError& e) {
        return fail(e.Message());
    } catch (...) {
        // a failure of the class's own hooks: nothing of this save is committed
        if (started) d.Rollback();
        // Passed on, not turned into false, because it is neither a database nor a persistence
        // error. When the caller owns the transaction, rolling it back is left to the caller.
        throw;
    }
}

// Issues no DELETE for the object's own row: ESTADO is set to D and the ordinary save writes it.
// What the object owns is handled first, by each property's handler, within the same transaction,
// so owner and owned change together or not at all.
bool TDataObjectStore::DeleteObject(TSystemObject& object, TSystemData* data) {
    TDataScope scope(data, 0);
    if (!scope) return false;
    TSystemData& d = *scope;
    const bool started = data == nullptr || !data->InTransaction();
    if (!d.InTransaction()) d.StartTransaction();
    object.WindowMode = wmDelete;
    if (auto* estado = dynamic_cast<TBasicProperty*>(FindProperty(object, QStringLiteral("ESTADO"))))
        estado->SetAsString(QStringLiteral("D"));
    for (int k = 0; k < object.PropertyCount(); ++k) {
        TSystemProperty* p = object.PropertyByIndex(k);
        if (!PropertyPersistence(p->Kind).DeleteOwned(*p, d)) {
            d.Rollback();
            return false;
        }
    }
    // The transaction is open by now, so this save does not commit, and the commit below covers
    // both it and the owned objects. When it reports failure it has already rolled back.
    if (!SaveObject(object, &d)) return false;
    if (started && !d.Commit()) return false;
    return true;
}

// ======================================================================= grids and totals

void TDataObjectStore::FillGridRow(TSystemObject& layout, IStringGrid& grid, int row, const QStringList* include,
                                   const QStringList* exclude, TSystemObject& source) {
    TStateScope showing(layout, osShowingData);
    const bool sameClass = &layout.GetClass() == &source.GetClass();
    const bool classFillsGrid = static_cast<bool>(layout.OnFillGrid);
    for (int k = 0; k < layout.PropertyCount(); ++k) {
        TSystemProperty* lp = layout.PropertyByIndex(k);
        // Objects of the same class hold their properties at the same index, which spares a search
        // by name for each cell. Across classes the name is the link, and a layout property the
        // source lacks leaves its cell as it was.
        TSystemProperty* sp = &source == &layout ? lp
                              : sameClass        ? source.PropertyByIndex(k)
                                                 : FindProperty(source, lp->Name);
        if (!sp) continue;
        const bool included = include && include->contains(lp->Name, Qt::CaseInsensitive);
        const bool excluded = exclude && exclude->contains(lp->Name, Qt::CaseInsensitive);
        const bool visible = lp->Visible && lp->ShownInGrid;
        // Exclusion wins over everything. A hidden property is shown when include names it, but
        // one named in both lists is not.
        const bool shown = !excluded && (visible || included);
        // A display handler on the source property replaces the normal cell filling, even when the
        // layout has no column for it and nothing is written. A property that is not a
        // TBasicProperty passes it an empty value.
        if (shown && sp->OnGetDisplayText()) {
            if (lp->ColumnIndex() >= 0) {
                const auto* b = dynamic_cast<const TBasicProperty*>(sp);
                QString text;
                sp->OnGetDisplayText()(b ? b->GetValue() : TValue(), text);
                grid.SetCell(lp->ColumnIndex(), row, text);
            }
            continue;
        }
        PropertyPersistence(sp->Kind).FillGridCell(*lp, *sp, grid, row, shown, classFillsGrid);
    }
    if (layout.UuidColumn >= 0) grid.SetCell(layout.UuidColumn, row, source.Uuid);
}

// Adds one object to the running totals, so it is to be called once per object. The count rises
// even when the property is missing or gives no number; the sum then stays as it is.
void TDataObjectStore::AccumulateSumaries(TSystemObject& object) {
    for (int k = 0; k < object.SumaryCount(); ++k) {
        TSystemObjectSumary* s = object.SumaryByIndex(k);
        ++s->count;
        const QString name = s->valuePropertyName.isEmpty() ? s->propertyName : s->valuePropertyName;
        TSystemProperty* p = FindProperty(object, name);
        double value = 0;
        if (p && PropertyPersistence(p->Kind).SumValue(*p, value)) s->sum += value;
    }
}

// ======================================================================= sets

std::vector<TStringCodeItem> TDataObjectStore::ReadSetItems(TSetProperty& property) {
    std::vector<TStringCodeItem> items;
    if (!property.ItemClass) return items;
    // Created just to learn the class's table, display columns and data source; no row is loaded
    // into it.
    TSystemObjectPtr item = SystemObjectFactory().CreateObject(*property.ItemClass);
    TDataScope scope(nullptr, item->DataSource);
    if (!scope) return items;
    const int i = scope->DataSetCount();
    scope->OpenDts(i, QStringLiteral("SELECT ") + item->GetDisplayColumns() + QStringLiteral(",CHARID ") +
                          QStringLiteral("FROM ") + item->TableName + QChar(' ') + QStringLiteral("WHERE ESTADO='A' "));
    TSystemDataSet& ds = scope->GetDataSet(i);
    for (; !ds.Eof(); ds.Next()) {
        // CHARID is read as field 1, so GetDisplayColumns must yield exactly one column; with two,
        // the second would be taken for the code. Only the first character counts, and an empty
        // code becomes a blank.
        const QString code = ds.FieldAsString(1);
        items.push_back({ds.FieldAsString(0), code.isEmpty() ? QChar(' ') : code[0]});
    }
    scope->CloseDataSet(i);
    return items;
}

// Does not filter on ESTADO, unlike ReadSetItems: an object may still hold the code of an item no
// longer offered, and its caption can be found all the same.
QString TDataObjectStore::ReadSetCaption(const TSetProperty& property, QChar code) {
    if (!property.ItemClass) return QString();
    TSystemObjectPtr item = SystemObjectFactory().CreateObject(*property.ItemClass);
    TDataScope scope(nullptr, item->DataSource);
    if (!scope) return QString();
    const int i = scope->DataSetCount();
    scope->OpenDts(i, QStringLiteral("SELECT ") + item->GetDisplayColumns() + QChar(' ') + QStringLiteral("FROM ") +
                          item->TableName + QChar(' ') + QStringLiteral("WHERE CHARID=") + SqlQuoted(QString(code)));
    const QString caption = scope->FieldAsString(i, 0);
    scope->CloseDataSet(i);
    return caption;
}

// ======================================================================= framework version

bool TDataObjectStore::CheckSystemVersion(int storedVersion) {
    TSystemObjectFactory& factory = SystemObjectFactory();
    // the row is written by the check once the full check's declarations are made
    // (StoreSystemVersion), so an interrupted first start does it all again
    if (storedVersion != factory.Version) {
        factory.FullCheck = true;
        return true;
    }
    if (factory.FullCheck) return false;
    if (EnsureSwitchClause(QStringLiteral("CHECKCLASSES"), kCheckClassesComment, false)) factory.FullCheck = true;
    return false;
}

// ======================================================================= auto-numbers

void TDataObjectStore::AssignNextNumber(TAutoIncrementalProperty& property, TSystemData* data) {
    if (data)
        DrawNextNumber(property, *data);
    else
        PreviewNextNumber(property);
}

namespace {

// Opens a statement that reads or advances a sequence row under its lock. Another
// drawer's commit since the row was read is an update conflict: the statement runs
// again and sees the row as committed. Raises TPersistenceError on any other failure.
void OpenLockedSequence(TSystemData& data, int i, const QString& key, const QString& sql,
                        const std::vector<TFbValue>& params, const std::function<QString()>& shown) {
    for (int attempt = 1;; ++attempt) {
        try {
            data.OpenPreparedRaising(i, sql, params, shown);
            return;
        } catch (const TFbError& e) {
            // Closed before the next run, which opens the same index i again.
            data.CloseDataSet(i);
            if (e.IsUpdateConflict() && attempt < kMaxDrawAttempts) continue;
            data.Manager().NoteFailure(e.Message());
            DebugLog(QStringLiteral("Error de apertura de SQL: ") + e.Message() + QChar('\r') + shown(), true);
            throw TPersistenceError(QStringLiteral("No se pudo obtener el próximo número de \"") + key +
                                    QStringLiteral("\": ") + e.Message());
        }
    }
}

// Closes the statement that wrote a sequence's row; the error message, empty when written.
QString SequenceWriteError(TSystemData& data, int w, const QString& key) {
    const bool failed = data.Failed(w);
    const QString message = data.GetDataSet(w).ErrorMessage();
    data.CloseDataSet(w);
    if (!failed) return {};
    return QStringLiteral("No se pudo registrar el número de \"") + key + QStringLiteral("\": ") + message;
}

// Creates the row of a sequence no row holds yet, with `value` as its last number;
// returns the row's key.
QString InsertSequence(TSystemData& data, const QString& key, double value, bool configurable) {
    const int w = data.DataSetCount();
    const QString uuid = NewShortUuid();
    data.ExecPrepared(
        w,
        QStringLiteral("INSERT INTO NUMERACION (UUID,CLAVE,NUMERO,ESTADO,CONFIGURABLE) VALUES "
                       "(?,?,?,'A',?)"),
        {TFbValue::FromText(uuid), TFbValue::FromText(key), TFbValue::FromDouble(value),
         TFbValue::FromText(configurable ? QStringLiteral("T") : QStringLiteral("F"))},
        [&] {
            return QStringLiteral("INSERT INTO NUMERACION (UUID,CLAVE,NUMERO,ESTADO,CONFIGURABLE) VALUES (") +
                   SqlQuoted(uuid) + QChar(',') + SqlQuoted(key) + QChar(',') + SqlFloat(value) +
                   QStringLiteral(",'A',") + SqlBoolean(configurable) + QChar(')');
        });
    const QString error = SequenceWriteError(data, w, key);
    if (!error.isEmpty()) throw TPersistenceError(error);
    return uuid;
}

// Sets a sequence's last number; the error message, empty when stored.
QString StoreSequenceNumber(TSystemData& data, const QString& key, const QString& uuid, double value) {
    const int w = data.DataSetCount();
    data.ExecPrepared(w, QStringLiteral("UPDATE NUMERACION SET NUMERO=? WHERE UUID=?"),
                      {TFbValue::FromDouble(value), TFbValue::FromText(uuid)}, [&] {
                          return QStringLiteral("UPDATE NUMERACION SET NUMERO=") + SqlFloat(value) +
                                 QStringLiteral(" WHERE UUID=") + SqlQuoted(uuid);
                      });
    return SequenceWriteError(data, w, key);
}

}  // namespace

// Takes the next number within the caller's transaction, from a block if one has numbers left,
// otherwise from the row. NUMERO holds the last number given: with 41 in the row, the property
// gets 42 and 42 is stored. The row lock lasts until the transaction ends, so another drawer of
// the same sequence waits or conflicts instead of getting 42 as well.
void DrawNextNumber(TAutoIncrementalProperty& property, TSystemData& data) {
    const QString key = property.GetKey();
    // a rollback of the saving transaction gives the number back (the object draws again)
    data.Manager().NoteNumberDraw(property);
    // the save drew a block of this sequence for its new objects
    auto& blocks = data.Manager().NumberBlocks();
    // No statement runs here, since Draw has already advanced the row. With next 11 and last 13
    // this gives 11 and leaves 12. Once next passes last the code below takes over, and the row,
    // holding 13, continues with 14.
    if (const auto block = blocks.find(key); block != blocks.end() && block->next <= block->last) {
        const double value = block->next;
        block->next += 1;
        property.LastNumber = value - 1;
        property.SetAsFloat(value);
        return;
    }
    // bound values: prepared once per connection
    static const QString kSelect =
        QStringLiteral("SELECT NUMERO,UUID FROM NUMERACION WHERE CLAVE=? AND ESTADO = 'A' WITH LOCK");
    const int i = data.DataSetCount();
    OpenLockedSequence(data, i, key, kSelect, {TFbValue::FromText(key)}, [&key] {
        return QStringLiteral("SELECT NUMERO,UUID FROM NUMERACION WHERE CLAVE=") + SqlQuoted(key) +
               QStringLiteral(" AND ESTADO = 'A' WITH LOCK");
    });
    TSystemDataSet& ds = data.GetDataSet(i);
    if (ds.Eof()) {
        data.CloseDataSet(i);
        // The first number is one above the default: a default of 0 gives 1, and the row is
        // created holding 1 as already used.
        const double value = property.DefaultValue().AsDouble() + 1;
        InsertSequence(data, key, value, property.Configurable);
        property.SetAsFloat(value);
        return;
    }
    const double value = ds.FieldAsFloat(0) + 1;
    const QString uuid = ds.FieldAsString(1);
    property.LastNumber = value - 1;
    data.CloseDataSet(i);
    const QString error = StoreSequenceNumber(data, key, uuid, value);
    // Raised before the property is set, so it does not show a number the sequence failed to
    // record.
    if (!error.isEmpty()) throw TPersistenceError(error);
    property.SetAsFloat(value);
}

// A value set by hand is kept unless it equals the default, which counts as not chosen. Values
// that cannot be compared count as different, so they are kept too.
bool DrawsNumberOnInsert(const TAutoIncrementalProperty& property) {
    return !property.IsModified() || property.Value().Equals(property.DefaultValue()).value_or(false);
}

// ======================================================================= number blocks

TNumberBlockDraw::~TNumberBlockDraw() {
    auto& blocks = data_.Manager().NumberBlocks();
    for (const QString& key : drawn_) blocks.remove(key);
}

// Called once for each number that will be needed. Properties with the same key add up to one
// request, whose start value and Configurable come from the first one counted.
void TNumberBlockDraw::Count(const TAutoIncrementalProperty& property) {
    const QString key = property.GetKey();
    for (TWanted& w : wanted_)
        if (w.key == key) {
            ++w.count;
            return;
        }
    wanted_.push_back({key, property.DefaultValue().AsDouble(), property.Configurable, 1});
}

void TNumberBlockDraw::Draw() {
    auto& blocks = data_.Manager().NumberBlocks();
    // a save of the same sequence under way (an item's own list) already gives its numbers
    static const QString kAdvance = QStringLiteral(
        "UPDATE NUMERACION SET NUMERO=NUMERO+? WHERE CLAVE=? AND ESTADO = 'A' ROWS 1 RETURNING NUMERO,UUID");
    for (const TWanted& w : wanted_) {
        // Skipping also leaves the key out of drawn_, so an inner draw does not remove the block
        // of the outer save when it ends.
        if (w.count < 1 || blocks.contains(w.key)) continue;
        const int i = data_.DataSetCount();
        OpenLockedSequence(data_, i, w.key, kAdvance, {TFbValue::FromInteger(w.count), TFbValue::FromText(w.key)}, [&] {
            return QStringLiteral("UPDATE NUMERACION SET NUMERO=NUMERO+") + QString::number(w.count) +
                   QStringLiteral(" WHERE CLAVE=") + SqlQuoted(w.key) +
                   QStringLiteral(" AND ESTADO = 'A' ROWS 1 RETURNING NUMERO,UUID");
        });
        TSystemDataSet& ds = data_.GetDataSet(i);
        TSystemDataManager::TNumberBlock block;
        // no row advanced: the sequence has none yet
        const bool found = !ds.Eof() && !ds.FieldIsNull(0);
        if (found) {
            block.last = ds.FieldAsFloat(0);
            block.uuid = ds.FieldAsString(1);
        }
        data_.CloseDataSet(i);
        if (!found) {
            // The new row starts out as if the whole block were used: a start of 0 and a count of
            // 3 store 3, and the block runs from 1 to 3.
            block.last = w.start + w.count;
            block.uuid = InsertSequence(data_, w.key, block.last, w.configurable);
        }
        // The row already holds the block's last number. If it stood at 10 and 3 were asked for,
        // it returns 13, and 13 - 3 + 1 makes 11 the first to give.
        block.next = block.last - w.count + 1;
        blocks.insert(w.key, block);
        drawn_.push_back(w.key);
    }
}

// Gives back the unused end of each block, and must run before the commit, while the row is still
// locked. If 11 to 13 were drawn and only 11 used, next is 12 and the row is set to 11. On an
// error the blocks stay registered until the destructor removes them.
bool TNumberBlockDraw::Finish(QString& error) {
    auto& blocks = data_.Manager().NumberBlocks();
    for (const QString& key : drawn_) {
        const auto block = blocks.constFind(key);
        // after a rollback nothing of the block is left to give back
        if (block == blocks.cend() || block->next > block->last || !data_.InTransaction()) continue;
        // the row is locked since the block was drawn: no one else advanced it
        error = StoreSequenceNumber(data_, key, block->uuid, block->next - 1);
        if (!error.isEmpty()) return false;
    }
    for (const QString& key : drawn_) blocks.remove(key);
    drawn_.clear();
    return true;
}

// Proposes a number without lock or reservation; the saving transaction draws the real one, which
// may be higher if others have saved meanwhile.
void PreviewNextNumber(TAutoIncrementalProperty& property, TSystemDataManager* manager) {
    TSystemObject* owner = property.Owner();
    TDataScope scope(nullptr, owner ? owner->DataSource : 0, manager);
    if (!scope) return;
    TSystemData& d = *scope;
    if (owner && !property.KeyProperty.isEmpty()) {
        if (TSystemProperty* keyProperty = FindProperty(*owner, property.KeyProperty))
            keyProperty->AddDependant(property.Name);
    }
    const QString key = property.GetKey();
    const int i = d.DataSetCount();
    d.OpenDts(i, QStringLiteral("SELECT NUMERO FROM ") + QStringLiteral("NUMERACION ") +
                     QStringLiteral("WHERE CLAVE=") + SqlQuoted(key) + QChar(' ') + QStringLiteral("AND ESTADO='A' "));
    const double start = property.DefaultValue().AsDouble();
    double value = start + 1;
    if (d.Failed(i)) {
        // nothing is known about the sequence: creating its row could duplicate it
        d.CloseDataSet(i);
    } else if (!d.GetDataSet(i).Eof()) {
        value = d.FieldAsFloat(i, 0) + 1;
        d.CloseDataSet(i);
    } else {
        d.CloseDataSet(i);
        const int w = d.DataSetCount();
        // Stores the start value and not the proposed number, because nothing has been used yet:
        // with a default of 0 the row holds 0, the preview shows 1, and the first draw also gives
        // 1.
        d.ExecDts(w, QStringLiteral("INSERT INTO ") +
                         QStringLiteral("NUMERACION (UUID,CLAVE,NUMERO,ESTADO,CONFIGURABLE) VALUES (") +
                         SqlQuoted(NewShortUuid()) + QChar(',') + SqlQuoted(key) + QChar(',') + SqlFloat(start) +
                         QStringLiteral(",'A',") + SqlBoolean(property.Configurable) + QChar(')'));
        d.CloseDataSet(w);
        d.Commit();
    }
    property.LastNumber = value;
    property.SetAsFloat(value);
}

// ======================================================================= validation

bool TDataObjectStore::Validate(TSystemObject& object) { return ValidateObject(object); }

}  // namespace tarvelo
