/*
 * Builds the SQL condition that matches an operator's text against one property, and lets the
 * operator pick an object in a lookup window. The condition is assembled as plain text, and an
 * empty result means that nothing can match. A quick search is passed on to the graph store, while
 * the lookup goes through the shell and copies the accepted choice into the calling object.
 */
#include "Framework/Core/ObjectSearch.h"

#include "Framework/Core/ConditionText.h"
#include "Framework/Core/GraphStore.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

QString QuickSearchCondition(const TSystemObject& object, const TSystemSearchProperty& searchProperty,
                             const QString& text, const QString& extraCondition) {
    QString name = searchProperty.propertyName;
    if (searchProperty.mode == smSectioned) name = name.section(QChar(';'), 0, 0);
    const TSystemProperty* p = FindProperty(object, name);
    if (!p) return QString();
    // From here on the property's own spelling of the name goes into the SQL, whatever letter case
    // or form the search definition used.
    name = p->Name;
    const QString upper = SqlUpper(text);
    const bool isText = p->Kind == pkString;
    QString condition;
    switch (searchProperty.mode) {
        case smExact:
            // Text is upper-cased on both sides, so "ana" finds "Ana"; numeric kinds compare with
            // the converted number instead.
            if (isText)
                condition = QStringLiteral("UPPER(SELF.") + name + QStringLiteral(")=") + SqlQuoted(upper);
            else if (p->Kind == pkInteger || p->Kind == pkDouble || p->Kind == pkAutoIncremental)
                condition = QStringLiteral("SELF.") + name + QChar('=') + SqlFloat(CleanStrToFloat(text, 2147483647));
            else
                condition = QStringLiteral("SELF.") + name + QChar('=') + SqlQuoted(upper);
            break;
        case smStartsWith:
        case smContains: {
            condition = (isText ? QStringLiteral("UPPER(SELF.") + name + QStringLiteral(") LIKE ")
                                : QStringLiteral("SELF.") + name + QStringLiteral(" LIKE ")) +
                        SqlLikePattern(upper, searchProperty.mode == smContains, true);
            break;
        }
        case smSectioned:
        default: return QString();  // a mode that never matches
    }
    // what the database cannot hold matches nothing (it would reach it as something else)
    if (!IsLatin1(condition)) return QString();
    // A row whose ESTADO is NULL drops out as well, because SQL then takes the comparison as
    // unknown.
    condition += QStringLiteral(" AND SELF.ESTADO <> 'D'");
    // in parentheses: a caller's condition holding OR must not re-admit deleted rows
    if (!extraCondition.isEmpty()) condition += QStringLiteral(" AND (") + extraCondition + QChar(')');
    return condition;
}

QString TSystemObject::QuickSearch(const QString& text, const QString& condition) {
    return GraphStore().QuickSearch(*this, text, condition);
}

bool TSystemObject::ExecuteSearch(const QString& condition, const QString& caption, const QString& text) {
    const TSystemObjectClass* cls = FindSystemObjectClass(ClassName());
    if (!cls) return false;
    // The lookup fills a scratch object, so a cancelled choice leaves this one unchanged. The
    // factory must take it back on both the normal and the throwing path.
    TSystemObjectPtr chosen = SystemObjectFactory().CreateObject(*cls);
    bool accepted = false;
    try {
        accepted = Shell().Lookup(chosen.get(), condition, text, caption);
        if (accepted) AssignFrom(*chosen, false, true);
    } catch (...) {
        SystemObjectFactory().FreeObject(chosen);
        throw;
    }
    SystemObjectFactory().FreeObject(chosen);
    return accepted;
}

}  // namespace tarvelo
