#pragma once
// What the tests of concepts, employees and companies share: the payroll classes and
// frames registered once, tables made from the declarations, frames shown as an
// operator sees them, and a shell that answers the save dialog.
#include <QApplication>
#include <QTest>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/TableGeneration.h"
#include "Framework/Ui/FrameBinding.h"
#include "Payroll/Model/PayrollEditFrame.h"
#include "Payroll/Model/PayrollModel.h"
#include "Payroll/Model/PayrollModelFrames.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {

inline void RegisterPayrollOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterPayrollModelClasses();
    RegisterPayrollModelFrames();
}

// The tables of the classes, as a first start makes them (their data upgrades too).
inline void CreateTables(TTestDatabase& db, std::initializer_list<const TSystemObjectClass*> classes) {
    RegisterPayrollOnce();
    for (const TSystemObjectClass* cls : classes)
        ASSERT_TRUE(UpdateClassStructure(*cls, -1)) << cls->name.toStdString();
    db.Manager().RunDelayedQueries();
}

// The object's frame, bound and shown, as the edit window shows it.
template <class T>
TPayrollEditFrame* ShowFrame(T& object, quint8 mode = wmEdit) {
    object.WindowMode = mode;
    auto* frame = dynamic_cast<TPayrollEditFrame*>(object.GetFrame());
    ShowData(object);
    QApplication::processEvents();
    return frame;
}

template <class C>
C* Ctl(QObject* frame, const QString& property) {
    return frame->findChild<C*>(QStringLiteral("edt") + property);
}

// A recording shell whose save dialog answers with a chosen name (or is cancelled).
class TSaveDialogShell : public TRecordingShell {
public:
    bool AskSaveFileName(const QString& title, const QString& extension, QString& fileName) override {
        titles << title;
        extensions << extension;
        proposed << fileName;
        if (answer.isEmpty()) return false;
        fileName = answer;
        return true;
    }
    QString answer;  // empty: the operator cancels
    QStringList titles, extensions, proposed;
};

}  // namespace tarvelo::test
