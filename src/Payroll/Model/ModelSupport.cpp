/*
 * Holds the shared declaration helpers of the payroll classes and the seeding of their fixed rows.
 * SeedCodeRows runs inside SeedInOneTransaction, which owns the commit or rollback, while
 * TSeededRows decides for each key whether to load or create the row. Since one failed save ends
 * the seed with false, a table gets the whole set or none of it.
 */
#include "Payroll/Model/ModelSupport.h"

#include <algorithm>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo {

TStringCodeProperty* AddEstadoProperty(TSystemObject& object, const QString& activeCaption,
                                       const QString& deletedCaption) {
    // the usual captions as one list made once: every line of a run declares them
    static const QStringList usual = {QStringLiteral("Activo"), QStringLiteral("Borrado")};
    // Both captions must match to use the shared list; a class that changes just one gets a list
    // of its own.
    const bool isUsual = activeCaption == usual[0] && deletedCaption == usual[1];
    TStringCodeProperty* p = object.AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                                                          isUsual ? usual : QStringList{activeCaption, deletedCaption},
                                                          TValue(QStringLiteral("A")));
    p->Visible = false;
    return p;
}

TBasicProperty* AddPlainEstadoProperty(TSystemObject& object) {
    TBasicProperty* p = object.AddStringProperty(QStringLiteral("ESTADO"), 1, TValue(QStringLiteral("A")));
    p->Visible = false;
    return p;
}

void AddCodeAndDescription(TSystemObject& object) {
    object.AddStringProperty(QStringLiteral("CODIGO"), 10)->SetRequired(true);
    object.AddStringProperty(QStringLiteral("DESCRIPCION"), 100)->SetRequired(true);
}

void AddCodeSearches(TSystemObject& object, const QString& code, const QString& text) {
    if (!code.isEmpty()) object.AddSearchProperty(code, smExact);
    object.AddSearchProperty(text, smStartsWith);
    object.AddSearchProperty(text, smContains);
}

TSeededRows::TSeededRows(const TSystemObjectClass& cls, TSystemData& data) : cls_(cls), data_(data) {
    // The probe object is created just to learn the table name its class declares.
    TSystemObjectPtr probe = SystemObjectFactory().CreateObject(cls);
    // The current count is the first index past the data sets already there, so this query does
    // not take the place of one in use.
    const int i = data.DataSetCount();
    data.OpenDts(i, QStringLiteral("SELECT UUID FROM ") + probe->TableName);
    // Keys are trimmed so that padding in the column cannot keep a stored key from matching.
    for (TSystemDataSet& ds = data.GetDataSet(i); !data.Failed(i) && !ds.Eof(); ds.Next())
        stored_.insert(ds.FieldAsString(0).trimmed());
    data.CloseDataSet(i);
}

bool TSeededRows::Save(const QString& key, const std::function<void(TSystemObject&)>& fill) {
    TSystemObjectPtr row =
        SystemObjectFactory().CreateObject(cls_, nullptr, stored_.contains(key) ? key : QString(), &data_);
    row->Uuid = key;
    fill(*row);
    const bool saved = row->SaveObject(&data_);
    SystemObjectFactory().FreeObject(row);
    // Recorded only after a successful save, so a key repeated in the same run is loaded and
    // updated instead of inserted twice.
    if (saved) stored_.insert(key);
    return saved;
}

bool SeedInOneTransaction(const std::function<bool(TSystemData&)>& seed, TSystemDataManager* given) {
    TSystemDataManager* manager = given ? given : TSystemDataManager::Global();
    if (!manager) return false;
    TDataScope data(nullptr, 0, manager);
    if (!data) return false;
    // The count taken here lets a data failure sink the seed even when the callback returns true:
    // 3 before and 4 after leads to a rollback.
    const qint64 failuresBefore = manager->FailureCount();
    if (!data->InTransaction()) data->StartTransaction();
    bool ok = false;
    try {
        ok = seed(*data) && manager->FailureCount() == failuresBefore;
    } catch (...) {
        // The transaction may already have ended when the exception arrives, hence the test; the
        // caller still gets the exception.
        if (data->InTransaction()) data->Rollback();
        throw;
    }
    if (!ok) {
        if (data->InTransaction()) data->Rollback();
        return false;
    }
    return data->Commit();
}

bool SeedCodeRows(const TSystemObjectClass& cls, const std::vector<TSeededCode>& rows) {
    return SeedInOneTransaction([&](TSystemData& data) {
        TSeededRows seeded(cls, data);
        for (const TSeededCode& r : rows) {
            const QString codigo = QString::fromUtf8(r.codigo);
            const bool saved = seeded.Save(codigo, [&](TSystemObject& row) {
                row.BasicProperty(QStringLiteral("CODIGO"))->SetAsString(codigo);
                row.BasicProperty(QStringLiteral("DESCRIPCION"))->SetAsString(QString::fromUtf8(r.descripcion));
                row.BasicProperty(QStringLiteral("APORTE"))->SetAsBoolean(r.aporte);
                row.BasicProperty(QStringLiteral("CONTRIBUCION"))->SetAsBoolean(r.contribucion);
            });
            if (!saved) return false;
        }
        return true;
    });
}

void ClearWhenNoDigit(TBasicProperty& property) {
    property.SetOnChange([&property](TSystemProperty*) {
        const QString text = property.GetAsString();
        // The empty test is needed because none_of is true for an empty text. "--" is cleared,
        // while "20--" has digits and stays.
        if (!text.isEmpty() && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }))
            property.Clear();
    });
}

}  // namespace tarvelo
