#pragma once
// A class's declarations as one line of text each, so a test compares what the generic
// windows will show (filters, contextual actions, property flags) in one expectation.
#include <QString>
#include <QStringList>
#include <functional>

#include "Framework/Core/SystemObject.h"
#include "Framework/Core/ContextualActions.h"
#include "Framework/Core/ObjectFilters.h"
#include "Framework/Core/SystemProperty.h"

namespace tarvelo::test {

// Each filter's caption ('*' on the selected one) and its parameters as
// NAME/operator/caption, '!' when always applied, "=value" when preset.
inline QString FiltersText(TSystemObject& object) {
    QStringList filters;
    for (int f = 0; f < object.Filters().Count(); ++f) {
        TSystemObjectFilter* filter = object.Filters().Filter(f);
        QString text = filter->Caption;
        if (f == object.Filters().SelectedIndex()) text += QChar('*');
        QStringList params;
        for (int i = 0; i < filter->ParamCount(); ++i) {
            TSystemObjectFilterParam* param = filter->GetParam(i);
            for (int n = 0; n < param->PropertyCount(); ++n) {
                QString p = param->GetProperty(n)->Name + QChar('/') + QString::number(param->GetOperator(n)) +
                            QChar('/') + param->GetCaption(n);
                if (param->AlwaysApplied) p += QChar('!');
                if (auto* b = dynamic_cast<TBasicProperty*>(param->GetProperty(n)); b && !b->IsNull())
                    p += QChar('=') + b->GetAsString();
                params << p;
            }
        }
        if (!params.isEmpty()) text += QChar('(') + params.join(QChar(' ')) + QChar(')');
        filters << text;
    }
    return filters.join(QChar(' '));
}

// Each action as caption/short caption/modes; a stand-in as its class "(pendiente)".
inline QString ActionsText(TSystemObject& object) {
    QStringList items;
    for (int i = 0; i < object.ContextualActionCount(); ++i) {
        TSystemObjectContextualAction* a = object.GetContextualAction(i);
        if (auto* standIn = dynamic_cast<TMissingContextualAction*>(a))
            items << standIn->ClassName + QStringLiteral("(pendiente)");
        else
            items << a->Caption + QChar('/') + a->ShortCaption + QChar('/') + QString::number(a->Modes);
    }
    return items.join(QStringLiteral("; "));
}

// The names of the properties that `which` picks, in declaration order.
inline QString PropertyNames(const TSystemObject& object, const std::function<bool(const TSystemProperty*)>& which) {
    QStringList names;
    for (int i = 0; i < object.PropertyCount(); ++i)
        if (which(object.PropertyByIndex(i))) names << object.PropertyByIndex(i)->Name;
    return names.join(QChar(' '));
}

}  // namespace tarvelo::test
