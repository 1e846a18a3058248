/*
 * Drives a pair of objects through identical steps and reports, as gtest failures, where they
 * drift apart. ExpectDeclaredAlike first calls ExpectPropertiesAlike for the full comparison of
 * the untouched pair, then applies a list of changes to both and after each one compares values,
 * old values, defaults and modified flags. The changes pile up, so their order is part of the
 * test. ChangedValueFor supplies the values and SameBits judges them. Both objects are left
 * changed at the end.
 */
#pragma once
// Two objects of one class compared property by property as their declarations left
// them, and again after the same changes: a later object of a class is made from what
// its class's first object declared, and must not differ from it in anything.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "Framework/Core/SystemObject.h"

namespace tarvelo::test {

// The same value bit for bit, and a null text is not an empty one.
inline bool SameBits(const TValue& a, const TValue& b) {
    // QString's == treats a null and an empty text as equal, so nullness is compared apart.
    return a.SameBits(b) && (!a.IsText() || a.AsString().isNull() == b.AsString().isNull());
}

inline void ExpectPropertiesAlike(const TSystemObject& made, const TSystemObject& first) {
    // The loop indexes made by first's count, so unequal counts stop here. An ASSERT leaves this
    // function only: ExpectDeclaredAlike still goes on to its changes afterwards.
    ASSERT_EQ(made.PropertyCount(), first.PropertyCount());
    for (int i = 0; i < first.PropertyCount(); ++i) {
        const TSystemProperty& a = *made.PropertyByIndex(i);
        const TSystemProperty& b = *first.PropertyByIndex(i);
        SCOPED_TRACE(testing::Message() << "property " << i << " " << b.Name.toStdString());
        EXPECT_EQ(typeid(a), typeid(b));
        // A property must belong to its own object; one still pointing at first fails here.
        EXPECT_EQ(a.Owner(), &made);
        EXPECT_TRUE(a.Name == b.Name);
        EXPECT_EQ(a.Kind, b.Kind);
        EXPECT_EQ(a.Visible, b.Visible);
        EXPECT_EQ(a.Required, b.Required);
        EXPECT_EQ(a.ReadOnly, b.ReadOnly);
        EXPECT_EQ(a.ShownInGrid, b.ShownInGrid);
        EXPECT_EQ(a.Alignment, b.Alignment);
        EXPECT_EQ(a.WritingBack, b.WritingBack);
        // one declaration for both, and what it says
        EXPECT_EQ(&a.Decl(), &b.Decl());
        EXPECT_TRUE(a.Decl().SameAs(b.Decl()));
        EXPECT_EQ(a.GetCaption(), b.GetCaption());
        EXPECT_EQ(a.GetLabelText(), b.GetLabelText());
        EXPECT_EQ(a.Dependants(), b.Dependants());
        EXPECT_EQ(a.ColumnIndex(), b.ColumnIndex());
        EXPECT_EQ(a.ErrorMessage(), b.ErrorMessage());
        // Checked against nullptr and not against b: a made property must be without a control,
        // whatever first is bound to.
        EXPECT_EQ(a.Control(), nullptr);
        // Handlers are compared only as set or unset, here and for OnGetValue and OnGetOldValue
        // below, so two different handlers pass.
        EXPECT_EQ(bool(a.OnChange()), bool(b.OnChange()));
        EXPECT_EQ(bool(a.OnValidate()), bool(b.OnValidate()));
        EXPECT_EQ(bool(a.OnRefresh()), bool(b.OnRefresh()));
        EXPECT_EQ(bool(a.OnGetDisplayText()), bool(b.OnGetDisplayText()));
        EXPECT_EQ(bool(a.OnIsModified()), bool(b.OnIsModified()));
        EXPECT_EQ(a.IsModified(), b.IsModified());
        EXPECT_EQ(a.IsStored(), b.IsStored());
        const auto* x = dynamic_cast<const TBasicProperty*>(&a);
        const auto* y = dynamic_cast<const TBasicProperty*>(&b);
        // Both are basic or both are not; after this, testing x alone decides whether the value
        // checks apply.
        ASSERT_EQ(x == nullptr, y == nullptr);
        if (!x) continue;
        EXPECT_TRUE(SameBits(x->Value(), y->Value())) << y->Value().AsString().toStdString();
        EXPECT_TRUE(SameBits(x->OldValue(), y->OldValue()));
        EXPECT_TRUE(SameBits(x->DefaultValue(), y->DefaultValue()));
        EXPECT_EQ(x->Size(), y->Size());
        EXPECT_EQ(x->GetDisplayText(), y->GetDisplayText());
        EXPECT_EQ(x->GetSqlValue(), y->GetSqlValue());
        EXPECT_EQ(bool(x->OnGetValue()), bool(y->OnGetValue()));
        EXPECT_EQ(bool(x->OnGetOldValue()), bool(y->OnGetOldValue()));
        // These casts go by class and not by Kind, so classes derived from the ones named are
        // compared too.
        if (const auto* d = dynamic_cast<const TDoubleProperty*>(x)) {
            EXPECT_EQ(d->FormatCode(), static_cast<const TDoubleProperty*>(y)->FormatCode());
            EXPECT_EQ(d->Incremental(), static_cast<const TDoubleProperty*>(y)->Incremental());
        }
        if (const auto* n = dynamic_cast<const TIntegerProperty*>(x)) {
            EXPECT_EQ(n->Incremental(), static_cast<const TIntegerProperty*>(y)->Incremental());
        }
        if (const auto* d = dynamic_cast<const TDateProperty*>(x)) {
            EXPECT_EQ(d->Flag(), static_cast<const TDateProperty*>(y)->Flag());
        }
        if (const auto* c = dynamic_cast<const TStringCodeProperty*>(x)) {
            const auto* o = static_cast<const TStringCodeProperty*>(y);
            // Codes and captions are read from both sides by one index, so the counts must agree
            // first.
            ASSERT_EQ(c->ItemCount(), o->ItemCount());
            for (int k = 0; k < c->ItemCount(); ++k) {
                EXPECT_EQ(c->CodeAt(k), o->CodeAt(k));
                EXPECT_EQ(c->CaptionAt(k), o->CaptionAt(k));
            }
        }
    }
}

// A value of the property's kind that differs from what it is declared with.
inline TValue ChangedValueFor(const TBasicProperty& p, int step) {
    // The value depends on Kind and step alone, so two properties of one kind get the same one.
    // Steps 0, 1 and 2 give integers 7, 8, 9 and dates 45000.25, 45001.25, 45002.25, but booleans
    // and codes only alternate: true, false, true and D, A, D. Kinds without a case get a text
    // such as "texto 1".
    switch (p.Kind) {
        case pkInteger: return TValue(qint64(7 + step));
        case pkDouble:
        case pkAutoIncremental: return TValue(12.5 + step);
        case pkBoolean: return TValue(step % 2 == 0);
        case pkDate:
        case pkTime: return TValue(45000.25 + step);
        case pkDateTime: return TValue::FromDateTime(45000.5 + step);
        case pkStringCode: return TValue(QString(step % 2 == 0 ? "D" : "A"));
        default: return TValue(QStringLiteral("texto %1").arg(step));
    }
}

// Both as declared, then after the same changes: values set, accepted, set again,
// defaults changed, the object made new and cleared.
inline void ExpectDeclaredAlike(TSystemObject& made, TSystemObject& first) {
    ExpectPropertiesAlike(made, first);
    // Positions count: k >= 4 in the loop below means from InitNewObject on, so a change inserted
    // before it needs that number moved too.
    const std::vector<std::function<void(TSystemObject&)>> changes = {
        [](TSystemObject& o) {
            for (int i = 0; i < o.PropertyCount(); ++i)
                if (auto* p = dynamic_cast<TBasicProperty*>(o.PropertyByIndex(i))) p->SetValue(ChangedValueFor(*p, 0));
        },
        [](TSystemObject& o) { o.AcceptChanges(); },
        [](TSystemObject& o) {
            // Even positions only: of five properties, 0, 2 and 4 are set again after the accept,
            // while 1 and 3 are left for the change of defaults that follows.
            for (int i = 0; i < o.PropertyCount(); i += 2)
                if (auto* p = dynamic_cast<TBasicProperty*>(o.PropertyByIndex(i))) p->SetValue(ChangedValueFor(*p, 1));
        },
        [](TSystemObject& o) {
            for (int i = 1; i < o.PropertyCount(); i += 2)
                if (auto* p = dynamic_cast<TBasicProperty*>(o.PropertyByIndex(i)))
                    p->SetDefaultValue(ChangedValueFor(*p, 2));
        },
        [](TSystemObject& o) { o.InitNewObject(); },
        [](TSystemObject& o) { o.ClearValues(false); },
    };
    for (size_t k = 0; k < changes.size(); ++k) {
        SCOPED_TRACE(testing::Message() << "after change " << k);
        changes[k](made);
        changes[k](first);
        // Narrower than ExpectPropertiesAlike: captions, flags and handlers are not looked at
        // again, and properties that are not a TBasicProperty are skipped.
        for (int i = 0; i < first.PropertyCount(); ++i) {
            const auto* x = dynamic_cast<const TBasicProperty*>(made.PropertyByIndex(i));
            const auto* y = dynamic_cast<const TBasicProperty*>(first.PropertyByIndex(i));
            // a new object's number is drawn for it, not declared
            if (!x || !y || (k >= 4 && y->Kind == pkAutoIncremental)) continue;
            SCOPED_TRACE(y->Name.toStdString());
            EXPECT_TRUE(SameBits(x->Value(), y->Value()));
            EXPECT_TRUE(SameBits(x->OldValue(), y->OldValue()));
            EXPECT_TRUE(SameBits(x->DefaultValue(), y->DefaultValue()));
            EXPECT_EQ(x->IsModified(), y->IsModified());
        }
    }
}

}  // namespace tarvelo::test
