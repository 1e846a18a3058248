/*
 * Test fixture that makes its tables from the class declarations themselves, so a class has to be
 * in SetUp's list to have its table brought up to date. SetUp registers the model, updates the
 * tables, runs the delayed queries and then notes the failure count, with which NoFailures
 * compares later.
 */
#pragma once
// A fresh database with the tables of the object-graph test classes.
#include "Framework/Core/GraphModel.h"
#include "Framework/Data/TableGeneration.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {

class TGraphDatabaseTest : public TDatabaseTest {
protected:
    void SetUp() override {
        RegisterGraphModel();
        db.Manager().SessionUuid = QStringLiteral("SESION-DE-PRUEBA-00001");
        for (const TSystemObjectClass* cls :
             {&TgCiudad::StaticClass(), &TgBanco::StaticClass(), &TgDocumento::StaticClass(),
              &TgFamiliar::StaticClass(), &TgDeduccion::StaticClass(), &TgPersona::StaticClass(),
              &TgViaje::StaticClass(), &TgNombre::StaticClass(), &TgSucursal::StaticClass()})
            UpdateClassStructure(*cls, -1, &db.Manager());
        db.Manager().RunDelayedQueries();
        ASSERT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join(QChar('\n')).toStdString();
        // Taken last, so failures counted while the tables were made do not spoil NoFailures.
        failuresAtStart = db.Manager().FailureCount();
    }

    // Saves a new object of class T with the given key and text values.
    template <class T>
    QString Insert(const QString& uuid, std::initializer_list<std::pair<const char*, TValue>> values) {
        auto o = SystemObjectFactory().Create<T>();
        o->InitNewObject();
        o->Uuid = uuid;
        for (const auto& [name, value] : values) o->BasicProperty(QString::fromLatin1(name))->SetValue(value);
        // EXPECT and not ASSERT, because a function that returns a value cannot use the latter.
        EXPECT_TRUE(o->SaveObject()) << db.Manager().LastError().toStdString();
        return uuid;
    }

    QStringList Rows(const QString& sql) { return db.Column(sql); }
    bool NoFailures() { return db.Manager().FailureCount() == failuresAtStart && shell.Errors().isEmpty(); }

    qint64 failuresAtStart = 0;
};

}  // namespace tarvelo::test
