#pragma once
// The captions a frame shows, in creation order, so a test compares a window's texts
// in one expectation.
#include <QChar>
#include <QStringList>
#include <QWidget>

#include "Framework/Ui/SoProperty.h"

namespace tarvelo::test {

// "edtNAME caption" of the property controls directly under `parent`.
inline QStringList PropertyCaptions(QWidget* parent) {
    QStringList items;
    for (QObject* child : parent->children())
        if (auto* p = qobject_cast<TsoProperty*>(child)) items << p->objectName() + QChar(' ') + p->Caption();
    return items;
}

// The captions of the labels directly under `parent`.
inline QStringList LabelCaptions(QWidget* parent) {
    QStringList items;
    for (QObject* child : parent->children())
        if (auto* l = qobject_cast<TsoLabel*>(child)) items << l->Caption();
    return items;
}

}  // namespace tarvelo::test
