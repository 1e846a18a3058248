/*
 * Decides whether an object may be saved, and shows the operator what stops it. ValidateObject
 * first numbers a new object, then runs CheckProperty on each property and last tests the unicity
 * constraints, in the owner's loaded lists before the table. Failures do not stop the run:
 * messages and colours stay on the properties, while the first failing control is kept for the
 * focus and the error box. RecheckMarkedProperty uses the same CheckProperty for a single property
 * after an edit. The reveal handler is the one state shared between calls.
 */
#include "Framework/Data/Validation.h"

#include <QObject>

#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Data/PropertyPersistence.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo {

const QString kRequiredMessage = QStringLiteral("Debe completar la información del campo (obligatorio)");
const QString kDuplicateMessageStart = QStringLiteral("Ya existe otro registro con estos valores (");

namespace {

// Held in a function-local static, so it exists from the first call on; it is empty until the edit
// frames set it, and ValidateObject tests for that before calling it.
std::function<void(QObject*)>& RevealHandler() {
    static std::function<void(QObject*)> handler;
    return handler;
}

// Null for a property without a control or with one that is no widget: such a property can still
// fail the validation, but there is nothing to reveal or focus.
QObject* WindowControl(TSystemProperty* p) {
    if (!p || !p->Control()) return nullptr;
    QObject* control = p->Control()->ControlObject();
    return control && control->isWidgetType() ? control : nullptr;
}

// An item of an owner's list is compared with the other items of that list too: two
// equal items added before the first save would each pass the table's count. The
// back link is the same owner for all of them; a NULL equals nothing, as in SQL.
bool RepeatedInOwnersList(const TSystemObject& object, const TSystemObjectUnicityConstraint& c) {
    TSystemObject* owner = object.Owner();
    if (!owner) return false;
    for (int k = 0; k < owner->PropertyCount(); ++k) {
        auto* list = dynamic_cast<TEmbededListProperty*>(owner->PropertyByIndex(k));
        // IsLoaded is asked before Items, so a list not yet loaded is passed over here and its
        // saved rows are left to the count in the table.
        if (!list || !list->IsLoaded() || !list->ItemClass || !object.InheritsFrom(*list->ItemClass)) continue;
        for (const TSystemObjectPtr& item : list->Items()) {
            // The object itself is skipped, and so is another instance with the same Uuid, which
            // stands for the same record.
            if (!item || item.get() == &object || item->Uuid.trimmed() == object.Uuid.trimmed()) continue;
            bool same = true;
            for (const QString& name : c.propertyNames) {
                if (name.compare(list->BackLinkProperty, Qt::CaseInsensitive) == 0) continue;
                TSystemProperty* mine = FindProperty(object, name);
                TSystemProperty* theirs = FindProperty(*item, name);
                const QString value = mine ? mine->GetSqlValue() : QString();
                // Values are compared as SQL literals, the form the table query uses too. One NULL
                // or one differing member is enough to tell the items apart.
                if (!mine || !theirs || value == QLatin1String("NULL") || value != theirs->GetSqlValue()) {
                    same = false;
                    break;
                }
            }
            if (same) return true;
        }
    }
    return false;
}

void NormalColors(TSystemProperty* p) {
    p->SetColor(p->ReadOnly ? colors::Silver : colors::White);
    p->SetFontColor(colors::Black);
}

void RequiredColors(TSystemProperty* p) {
    p->SetColor(colors::Yellow);
    p->SetFontColor(colors::Blue);
}

// The field as the operator knows it: the caption of its control in the window
// ("&Domicilio:" names DIRECCION "Domicilio"), else the property's own caption.
QString FieldCaption(TSystemProperty* p) {
    if (p->Control())
        if (QObject* control = p->Control()->ControlObject()) {
            // A doubled && stands for a real ampersand, so it is parked as character 1 while the
            // single mnemonic marks are removed: "Caja && &Banco:" becomes "Caja & Banco". The
            // second trim serves captions with a blank before the colon.
            QString caption = control->property("fieldCaption").toString();
            caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
            caption.remove(QChar('&'));
            caption.replace(QChar(1), QChar('&'));
            caption = caption.trimmed();
            if (caption.endsWith(QChar(':'))) caption.chop(1);
            caption = caption.trimmed();
            if (!caption.isEmpty()) return caption;
        }
    return p->GetCaption();
}

// One property's own checks (the typed text, the required value, what its column holds,
// its validator): false when one failed, its message and colours then set.
bool CheckProperty(TSystemProperty* p) {
    // The marks of the previous run go first, so a corrected property ends up normal. The checks
    // then run from typed text to validator and stop at the first failure, which leaves one
    // message per property.
    p->SetErrorText(QString());
    if (p->Control()) p->Control()->RefreshLabel();
    NormalColors(p);
    // a typed text that is no value fails whether the property is required or not
    if (const QString unread = p->Control() ? p->Control()->InputError() : QString(); !unread.isEmpty()) {
        p->SetErrorMessage(unread);
        return false;
    }
    if (p->Required) {
        if (!PropertyPersistence(p->Kind).HasRequiredValue(*p)) {
            p->SetErrorMessage(kRequiredMessage);
            return false;
        }
        RequiredColors(p);
    }
    // a value its column cannot hold (an amount of 21 digits) is told here, not by the database
    if (const QString refused = PropertyPersistence(p->Kind).UnstorableReason(*p); !refused.isEmpty()) {
        p->SetErrorMessage(refused.left(1).toUpper() + refused.mid(1));
        return false;
    }
    if (p->OnValidate()) {
        // Starts as true because a validator may write only on failure, as EmailValidator does.
        // The validator supplies the message itself; only the colours are set here.
        bool valid = true;
        p->OnValidate()(p, valid);
        if (!valid) {
            p->SetColor(colors::Red);
            p->SetFontColor(colors::White);
            return false;
        }
        // The colours are set again after the validator, so whatever it did to them does not
        // outlast a passed check.
        if (p->Required)
            RequiredColors(p);
        else
            NormalColors(p);
    }
    return true;
}

}  // namespace

void RecheckMarkedProperty(TSystemProperty& property) {
    // CheckProperty does not look at unicity constraints, so a duplicate message is cleared by
    // this recheck, and the next ValidateObject tests the constraint again.
    if (property.ErrorMessage().isEmpty()) return;
    CheckProperty(&property);
}

void SetValidationRevealHandler(std::function<void(QObject*)> handler) { RevealHandler() = std::move(handler); }

bool ValidateObject(TSystemObject& object) {
    // Numbers are assigned before the checks, so the required test and the constraints already see
    // them. A number that was modified beforehand is kept.
    if (object.WindowMode == wmNew) {
        for (int k = 0; k < object.PropertyCount(); ++k) {
            TSystemProperty* p = object.PropertyByIndex(k);
            if (p->Kind != pkAutoIncremental || p->IsModified()) continue;
            auto* a = static_cast<TAutoIncrementalProperty*>(p);
            a->AssignNextNumber(nullptr);
            a->SetOldValue(a->Value());
        }
    }

    bool result = true;
    QObject* failingControl = nullptr;
    TSystemProperty* failingProperty = nullptr;
    // Property and control are remembered separately, since the first failing property may have no
    // control. If property 2 fails without one and property 5 fails with one, the property kept is
    // 2 and the control is that of 5.
    auto record = [&](TSystemProperty* p) {
        result = false;
        if (!failingProperty) failingProperty = p;
        if (!failingControl) failingControl = WindowControl(p);
    };

    for (int k = 0; k < object.PropertyCount(); ++k) {
        TSystemProperty* p = object.PropertyByIndex(k);
        if (!CheckProperty(p)) record(p);
    }

    for (const TSystemObjectUnicityConstraint& c : object.UnicityConstraints()) {
        if (c.propertyNames.isEmpty()) continue;
        // The excepted value may repeat freely, but it applies only to a constraint on a single
        // property; with two or more names it is ignored.
        if (!c.exceptedValue.isEmpty() && c.propertyNames.size() == 1) {
            auto* b = dynamic_cast<TBasicProperty*>(FindProperty(object, c.propertyNames.first()));
            if (b && b->GetAsString() == c.exceptedValue) continue;
        }
        // All members of the constraint get the same message, with their captions joined as in
        // "(Clave, Número)", because the combination is refused and not one field.
        auto refuse = [&] {
            result = false;
            QStringList captions;
            std::vector<TSystemProperty*> members;
            for (const QString& name : c.propertyNames)
                if (TSystemProperty* p = FindProperty(object, name)) {
                    captions << FieldCaption(p);
                    members.push_back(p);
                }
            if (!failingControl && !members.empty()) failingControl = WindowControl(members.front());
            const QString message = kDuplicateMessageStart + captions.join(QStringLiteral(", ")) + QChar(')');
            for (TSystemProperty* p : members) p->SetErrorMessage(message);
        };
        // A repetition in memory settles the matter, so the table is not queried for this
        // constraint.
        if (RepeatedInOwnersList(object, c)) {
            refuse();
            continue;
        }
        TReadScope scope(nullptr, object.DataSource);
        if (!scope) continue;
        TSystemData& d = *scope;
        // The object's own UUID is left out so that saving an existing record again does not
        // collide with itself, and rows in state D do not count, so their values can be used
        // again.
        QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + d.GetTablePrefix() + object.TableName + QChar(' ') +
                      QStringLiteral("WHERE UUID<>") + SqlQuoted(object.Uuid) + QChar(' ') +
                      QStringLiteral("AND ESTADO<>'D' ");
        // A null value gives "NAME=NULL", which SQL does not treat as true, so the count stays 0
        // and nulls do not collide.
        for (const QString& name : c.propertyNames) {
            TSystemProperty* p = FindProperty(object, name);
            sql += QStringLiteral(" AND ") + name + QChar('=') + (p ? p->GetSqlValue() : QStringLiteral("NULL"));
        }
        const int i = d.DataSetCount();
        d.OpenDts(i, sql);
        if (d.Failed(i)) {
            // the box of the data layer told the operator; nothing was checked
            result = false;
        } else if (d.FieldAsInteger(i, 0) > 0) {
            refuse();
        }
        d.CloseDataSet(i);
    }

    // Revealing comes before the focus request, because a control on a hidden tab page cannot take
    // the focus.
    if (failingControl) {
        if (RevealHandler()) RevealHandler()(failingControl);
        Shell().PostObjectMessage(WM_SYSTEM_FOCUS_CONTROL, reinterpret_cast<qintptr>(failingControl), failingControl);
        object.ControlEntered(failingControl);
    }

    // The box should speak of the field that gets the focus, so the property owning that control
    // is preferred to the first failing one; in the example of 2 and 5 it names 5.
    TSystemProperty* boxProperty = nullptr;
    if (failingControl && failingProperty) {
        boxProperty = failingProperty;
        for (int k = 0; k < object.PropertyCount(); ++k) {
            TSystemProperty* p = object.PropertyByIndex(k);
            if (p->Control() && p->Control()->ControlObject() == failingControl) {
                boxProperty = p;
                break;
            }
        }
    } else if (failingProperty) {
        boxProperty = failingProperty;
    }
    if (boxProperty)
        ErrorMessage(QStringLiteral("Error de validación de ") + FieldCaption(boxProperty) + QStringLiteral(": ") +
                     boxProperty->ErrorMessage());
    return result;
}

void EmailValidator(TSystemProperty* property, bool& valid) {
    auto* b = dynamic_cast<TBasicProperty*>(property);
    const QString text = b ? b->GetAsString().trimmed() : QString();
    bool ok = true;
    if (!text.isEmpty()) {
        // Positions count from 1, so 0 means no @ and 1 means nothing before it. An empty text
        // passes, as filling the field in is the concern of Required.
        const int at = static_cast<int>(text.indexOf(QChar('@'))) + 1;
        if (at == 0 || at == 1) {
            ok = false;
        } else {
            const QString domain = text.mid(at);
            const int dot = static_cast<int>(domain.indexOf(QChar('.'))) + 1;
            // Needs something before the first dot and at least two characters after it: "b.cl"
            // has its dot at 2 and 4 > 3 passes, while "b.c" fails with 3 > 3.
            ok = dot != 0 && dot != 1 && domain.size() > dot + 1;
        }
    }
    if (!ok) {
        valid = false;
        property->SetErrorMessage(QStringLiteral("La dirección de email ingresada es inválida"));
    }
}

void NonNegativeValidator(TSystemProperty* property, bool& valid) {
    auto* b = dynamic_cast<TBasicProperty*>(property);
    // Writes the result both ways, unlike EmailValidator, and a property that is not a
    // TBasicProperty fails.
    valid = b && b->GetAsInteger() >= 0;
    if (!valid) property->SetErrorMessage(QStringLiteral("El valor debe ser igual o mayor a 0"));
}

}  // namespace tarvelo
