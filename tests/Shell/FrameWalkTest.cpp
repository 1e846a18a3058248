// ctest-labels: data ui
// Every registered class's edit frame, shown in the program's font at the desktop's
// 1366 x 768: each caption fits its label, each control lies inside its parent, each
// anchored control follows its parent's edges, each amount field shows the widest
// value of its precision and each field the start of its text. Prints, per class, what
// it checked. Then every window the menus dock and every record window, as laid out
// by default: no caption of a button, a column header or the designer's side panel is
// cut, and no window's title says its verb twice. Prints what it walked and each cut
// caption.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStyleOptionHeader>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Ui/Anchors.h"
#include "Framework/Ui/Editors.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/ObjectWindows.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoProperty.h"
#include "Platform/Base/FormatSettings.h"
#include "Shell/DesktopWalk.h"
#include "Shell/Startup.h"
#include "Vouchers/Designer/DesignerInspectorView.h"
#include "Vouchers/Designer/EditorComprobanteForm.h"
#include "support/TestDatabase.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// The room an edit frame gets in a window docked on a 1366 x 768 desktop: the main
// window's borders, menu, tool bars, tabs and status bar, the edit window's own bars.
const QSize kDesktopFrameRoom(1366 - 40, 768 - 200);

struct TWalk {
    int labels = 0, controls = 0, anchored = 0, amounts = 0;
    QSet<QWidget*> seen;  // checked on an earlier page
    QStringList faults;
};

// Amount fields left as their frame draws them, with the integer digits they show whole:
// the employee's amounts sit in a column whose width and neighbours are fixed (a label of
// 170 or 120 pixels, the next control beside), room for a salary of tens of millions
// ("-99.999.999,00") but not for the column's eleven digits; the request's progress is a
// per cent.
const QHash<QString, int> kAsDrawn = {
    {QStringLiteral("TPersonal.edtMNI"), 8},
    {QStringLiteral("TPersonal.edtBCD_APORTE_OS_FSR"), 8},
    {QStringLiteral("TPersonal.edtBCD_CONTRIBUCIONES_OS_FSR"), 8},
    {QStringLiteral("TPersonal.edtBCD_RIESGOS_TRABAJO"), 8},
    {QStringLiteral("TPersonal.edtBCD_APORTE_SEG_SOCIAL"), 8},
    {QStringLiteral("TPersonal.edtBCD_CONTRIBS_SEG_SOCIAL"), 8},
    {QStringLiteral("TPersonal.edtSUELDO_BASICO"), 8},
    {QStringLiteral("TSolicitudDeSistema.edtAVANCE"), 3},
};

bool OwnWidget(const QWidget* w) {
    return !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"));
}

void CheckLabels(QWidget* frame, TWalk& walk) {
    // a bound control's caption: the whole caption, which the label would cut with "…"
    for (TsoLabel* label : frame->findChildren<TsoLabel*>()) {
        QString caption = label->Caption();
        caption.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QChar('&')).replace(QChar(1), QChar('&'));
        while (caption.endsWith(QChar(' '))) caption.chop(1);  // a control's caption's blank is no ink
        walk.seen.insert(label->InnerLabel());
        if (!label->isVisibleTo(frame) || caption.trimmed().isEmpty() || walk.seen.contains(label)) continue;
        walk.seen.insert(label);
        ++walk.labels;
        if (label->InnerLabel()->wordWrap()) {  // a wrapped caption: all its lines in its height
            const int lines = label->InnerLabel()->heightForWidth(label->width());
            if (lines > label->height())
                walk.faults << QStringLiteral("rótulo \"%1\": %2 de %3 px de alto")
                                   .arg(caption)
                                   .arg(lines)
                                   .arg(label->height());
            continue;
        }
        const int needed = label->InnerLabel()->fontMetrics().horizontalAdvance(caption);
        if (needed > label->width())
            walk.faults << QStringLiteral("rótulo \"%1\": %2 de %3 px").arg(caption).arg(needed).arg(label->width());
    }
    for (QLabel* label : frame->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(frame) || label->text().trimmed().isEmpty() || label->wordWrap() ||
            label->textFormat() == Qt::RichText || walk.seen.contains(label))
            continue;
        walk.seen.insert(label);
        ++walk.labels;
        if (label->sizeHint().width() > label->width())
            walk.faults << QStringLiteral("rótulo \"%1\": %2 de %3 px")
                               .arg(label->text())
                               .arg(label->sizeHint().width())
                               .arg(label->width());
    }
}

void CheckInsideParents(QWidget* frame, TWalk& walk) {
    for (QWidget* w : frame->findChildren<QWidget*>()) {
        if (!OwnWidget(w) || !w->isVisibleTo(frame) || !w->parentWidget() || walk.seen.contains(w)) continue;
        walk.seen.insert(w);
        ++walk.controls;
        const QRect inside = w->parentWidget()->rect();
        if (!inside.contains(w->geometry()))
            walk.faults << QStringLiteral("%1 fuera de %2: (%3,%4 %5x%6) en %7x%8")
                               .arg(w->objectName(), w->parentWidget()->objectName())
                               .arg(w->x())
                               .arg(w->y())
                               .arg(w->width())
                               .arg(w->height())
                               .arg(inside.width())
                               .arg(inside.height());
    }
}

// The anchored controls' geometry and distances to their parent's right and bottom
// edges, as laid out.
struct TAnchoredPlace {
    QRect geometry;
    QPoint margins;
};

QHash<QWidget*, TAnchoredPlace> AnchoredMargins(QWidget* frame) {
    QHash<QWidget*, TAnchoredPlace> places;
    for (QWidget* w : frame->findChildren<QWidget*>()) {
        if (w->property("anchors").toString().isEmpty() || !w->parentWidget()) continue;
        const QSize parent = w->parentWidget()->size();
        places.insert(w, {w->geometry(),
                          QPoint(parent.width() - w->geometry().right(), parent.height() - w->geometry().bottom())});
    }
    return places;
}

// A side anchored keeps its distance; a direction anchored on one side only keeps the
// control's size; the control stays inside its parent.
void CheckAnchors(const QHash<QWidget*, TAnchoredPlace>& before, TWalk& walk) {
    for (auto it = before.begin(); it != before.end(); ++it) {
        QWidget* w = it.key();
        ++walk.anchored;
        const TAnchors sides = AnchorsOf(w);
        const QSize parent = w->parentWidget()->size();
        const QRect g = w->geometry();
        const QPoint now(parent.width() - g.right(), parent.height() - g.bottom());
        const TAnchoredPlace& was = it.value();
        QStringList wrong;
        if (sides.testFlag(akRight) && now.x() != was.margins.x()) wrong << QStringLiteral("derecho");
        if (sides.testFlag(akBottom) && now.y() != was.margins.y()) wrong << QStringLiteral("inferior");
        if (sides.testFlag(akLeft) && g.left() != was.geometry.left()) wrong << QStringLiteral("izquierdo");
        if (sides.testFlag(akTop) && g.top() != was.geometry.top()) wrong << QStringLiteral("superior");
        if (sides.testFlag(akLeft) != sides.testFlag(akRight) && g.width() != was.geometry.width())
            wrong << QStringLiteral("ancho");
        if (sides.testFlag(akTop) != sides.testFlag(akBottom) && g.height() != was.geometry.height())
            wrong << QStringLiteral("alto");
        if (!w->parentWidget()->rect().contains(g)) wrong << QStringLiteral("fuera");
        if (!wrong.isEmpty())
            walk.faults << QStringLiteral("%1 no sigue los bordes de %2 (%3)")
                               .arg(w->objectName(), w->parentWidget()->objectName(), wrong.join(QChar(',')));
    }
}

void CheckAmounts(QWidget* frame, const QString& className, TWalk& walk) {
    for (TsoDouble* field : frame->findChildren<TsoDouble*>()) {
        if (!field->isVisibleTo(frame) || walk.seen.contains(field->NumberEditor())) continue;
        walk.seen.insert(field->NumberEditor());
        ++walk.amounts;
        TNumberEdit* edit = field->NumberEditor();
        // the column holds eleven integer digits unless the field declares fewer
        int digits = edit->IntegerDigits() > 0 ? edit->IntegerDigits() : 11;
        digits = kAsDrawn.value(className + QChar('.') + field->objectName(), digits);
        const QString widest = FormatFloat(field->DisplayFormat(), -(std::pow(10.0, digits) - 1));
        const int room = edit->width() - edit->textMargins().left() - edit->textMargins().right() - 6;
        if (edit->fontMetrics().horizontalAdvance(widest) > room)
            walk.faults
                << QStringLiteral("importe %1: \"%2\" no cabe en %3 px").arg(field->objectName(), widest).arg(room);
    }
}

class FrameWalk : public TDatabaseTest {};

TEST_F(FrameWalk, EveryEditFrameFitsItsTextsAtTheDesktopsSize) {
    RegisterProgramClasses();
    SystemObjectFactory().Version = 8;
    SystemModuleManager().CheckDatabaseStructure(false);
    TWalk total;
    int frames = 0;
    for (const TSystemObjectClass* cls : RegisteredSystemObjectClasses()) {
        if (!FindFrameClass(cls->name + QStringLiteral("_frm"))) continue;
        SCOPED_TRACE(cls->name.toStdString());
        TSystemObjectPtr object = SystemObjectFactory().CreateObject(*cls);
        if (!object) continue;
        object->InitNewObject();
        object->WindowMode = wmNew;
        auto* frame = qobject_cast<QWidget*>(object->GetFrame());
        if (!frame) continue;
        ++frames;
        ShowData(*object);
        QWidget host;
        frame->setParent(&host);
        host.resize(kDesktopFrameRoom);
        frame->move(0, 0);
        frame->show();
        host.show();
        QApplication::processEvents();
        TWalk walk;
        const QHash<QWidget*, TAnchoredPlace> anchored = AnchoredMargins(frame);
        // the window gives the frame the room it has, never less than its own size
        frame->resize(std::max(kDesktopFrameRoom.width(), object->FrameWidth),
                      std::max(kDesktopFrameRoom.height(), object->FrameHeight));
        QApplication::processEvents();
        CheckAnchors(anchored, walk);
        // every page of every page control: a page is laid out when it shows
        QList<QPair<QTabWidget*, int>> pages{{nullptr, 0}};
        for (QTabWidget* tabs : frame->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i) pages.append({tabs, i});
        for (const auto& [tabs, index] : pages) {
            if (tabs) {
                if (!tabs->isTabVisible(index)) continue;
                tabs->setCurrentIndex(index);
                QApplication::processEvents();
            }
            CheckLabels(frame, walk);
            CheckInsideParents(frame, walk);
            CheckAmounts(frame, cls->name, walk);
        }
        std::printf("%-34s rótulos %3d  controles %3d  anclados %2d  importes %2d  fallas %d\n",
                    cls->name.toUtf8().constData(), walk.labels, walk.controls, walk.anchored, walk.amounts,
                    static_cast<int>(walk.faults.size()));
        for (const QString& fault : walk.faults) ADD_FAILURE() << fault.toStdString();
        total.labels += walk.labels;
        total.controls += walk.controls;
        total.anchored += walk.anchored;
        total.amounts += walk.amounts;
        frame->hide();
        frame->setParent(nullptr);
        object.reset();
    }
    std::printf("marcos %d  rótulos %d  controles %d  anclados %d  importes %d\n", frames, total.labels, total.controls,
                total.anchored, total.amounts);
    EXPECT_GT(frames, 40);
}

// The employee's window at the desktop's size: its pages, anchored on all four sides,
// take the room the window gives, also when the window was sized before it showed, so
// the second column of "Laboral" is whole.
TEST_F(FrameWalk, AnEditWindowsFrameFollowsTheRoomItIsGiven) {
    RegisterProgramClasses();
    SystemObjectFactory().Version = 8;
    SystemModuleManager().CheckDatabaseStructure(false);
    const TSystemObjectClass* personal = nullptr;
    for (const TSystemObjectClass* cls : RegisteredSystemObjectClasses())
        if (cls->name == QLatin1String("TPersonal")) personal = cls;
    ASSERT_NE(personal, nullptr);
    auto* window = new TfrmCreateObject();
    TSystemObject* object = window->Open(*personal, false, nullptr, -1, nullptr, 0);
    ASSERT_NE(object, nullptr);
    window->resize(kDesktopFrameRoom + QSize(20, 120));  // sized while hidden, as docking does
    window->show();
    QApplication::processEvents();
    auto* frame = qobject_cast<QWidget*>(object->GetFrame());
    ASSERT_NE(frame, nullptr);
    QWidget* pages = frame->findChild<QWidget*>(QStringLiteral("Paginas"));
    ASSERT_NE(pages, nullptr);
    EXPECT_GT(frame->width(), object->FrameWidth);
    EXPECT_EQ(frame->width() - pages->geometry().right(), object->FrameWidth - 3 - 647 + 1);
    auto* tabs = qobject_cast<QTabWidget*>(pages);
    ASSERT_NE(tabs, nullptr);
    QWidget* laboral = frame->findChild<QWidget*>(QStringLiteral("pgLaboral"));
    ASSERT_NE(laboral, nullptr);
    tabs->setCurrentWidget(laboral);
    QApplication::processEvents();
    QWidget* mni = frame->findChild<QWidget*>(QStringLiteral("edtMNI"));
    ASSERT_NE(mni, nullptr);
    EXPECT_TRUE(mni->parentWidget()->rect().contains(mni->geometry()));
    window->ForceClose();
    QApplication::processEvents();
}

// A modal item window of a small frame opens at the frame's size with its bars, not
// over the whole work area.
TEST_F(FrameWalk, AnItemWindowIsTheSizeOfItsFrame) {
    RegisterProgramClasses();
    SystemObjectFactory().Version = 8;
    SystemModuleManager().CheckDatabaseStructure(false);
    const TSystemObjectClass* sector = nullptr;
    for (const TSystemObjectClass* cls : RegisteredSystemObjectClasses())
        if (cls->name == QLatin1String("TSector")) sector = cls;
    ASSERT_NE(sector, nullptr);
    TSystemObjectPtr object = SystemObjectFactory().CreateObject(*sector);
    object->InitNewObject();
    TItemWindowRequest request;
    request.kind = TItemWindowKind::Create;
    request.object = object.get();
    request.prepare = [&] { ShowData(*object); };
    QSize shown, frame;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TfrmObjectWindow*>(w); window && window->isVisible()) {
                shown = window->size();
                frame = qobject_cast<QWidget*>(object->GetFrame())->size();
                window->btCancelClick();
            }
    });
    TObjectItemWindows windows;
    EXPECT_EQ(windows.ShowItemWindow(request), 0);
    ASSERT_TRUE(shown.isValid());
    EXPECT_GE(shown.width(), object->FrameWidth);
    EXPECT_GE(shown.height(), object->FrameHeight);
    EXPECT_LT(shown.height(), object->FrameHeight + 200) << shown.height();
    EXPECT_LT(shown.width(), object->FrameWidth + 100) << shown.width();
    EXPECT_GE(frame.width(), object->FrameWidth);
}

// The payroll run's window at the desktop's size: every column of its slip list, the
// amount to be paid included, is in sight without scrolling.
TEST_F(FrameWalk, EveryColumnOfTheRunsSlipListIsInSightAtTheDesktopsSize) {
    RegisterProgramClasses();
    SystemObjectFactory().Version = 8;
    SystemModuleManager().CheckDatabaseStructure(false);
    const TSystemObjectClass* run = FindSystemObjectClass(QStringLiteral("TLiquidacion"));
    ASSERT_NE(run, nullptr);
    auto* window = new TfrmCreateObject();
    TSystemObject* object = window->Open(*run, false, nullptr, -1, nullptr, 0);
    ASSERT_NE(object, nullptr);
    window->resize(kDesktopFrameRoom + QSize(20, 120));
    window->show();
    QApplication::processEvents();
    auto* frame = qobject_cast<QWidget*>(object->GetFrame());
    ASSERT_NE(frame, nullptr);
    auto* list = frame->findChild<TjvObjectList*>(QStringLiteral("edtRECIBOS"));
    ASSERT_NE(list, nullptr);
    TObjectGrid* grid = list->Grid();
    // a slip as wide as a real one gets: a long name, amounts of tens of millions, each
    // column as wide as its widest text
    const QStringList row = {QStringLiteral("Fernández de la Vega Etcheverry, María Guadalupe"),
                             QStringLiteral("12"),
                             QStringLiteral("12.345.678,90"),
                             QStringLiteral("-2.345.678,90"),
                             QStringLiteral("1.234.567,89"),
                             QStringLiteral("11.234.567,89"),
                             QStringLiteral("3.456.789,01"),
                             QStringLiteral("1.234.567,89")};
    for (int col = 0; col < grid->ColCount() && col < row.size(); ++col) grid->SetCell(col, 1, row[col]);
    for (int col = 0; col < grid->ColCount(); ++col)
        if (!grid->isColumnHidden(col))
            grid->SetColWidth(col, std::max(QFontMetrics(grid->font()).horizontalAdvance(grid->Cell(col, 0)),
                                            QFontMetrics(grid->font()).horizontalAdvance(grid->Cell(col, 1))) +
                                       8);
    QStringList names, headers, hidden;
    for (int col = 0; col < grid->ColCount(); ++col) {
        if (grid->isColumnHidden(col) || grid->ColWidth(col) <= 0) continue;
        names << grid->Cell(col, 0);
        headers << grid->Cell(col, 0) +
                       QStringLiteral(" %1@%2").arg(grid->ColWidth(col)).arg(grid->columnViewportPosition(col));
        const int right = grid->columnViewportPosition(col) + grid->ColWidth(col);
        if (grid->columnViewportPosition(col) < 0 || right > grid->viewport()->width())
            hidden << QStringLiteral("%1 (%2 > %3)").arg(grid->Cell(col, 0)).arg(right).arg(grid->viewport()->width());
    }
    std::printf("columnas (%d): %s\n", grid->viewport()->width(),
                headers.join(QStringLiteral(" | ")).toUtf8().constData());
    EXPECT_TRUE(names.contains(QStringLiteral("A PERCIBIR"))) << headers.join('|').toStdString();
    EXPECT_TRUE(hidden.isEmpty()) << hidden.join('\n').toStdString();
    window->ForceClose();
    QApplication::processEvents();
}

// ======================================================================= captions

struct TCaptionWalk {
    int windows = 0, buttons = 0, headers = 0, names = 0;
    QStringList cut;
};

// A button's caption, a column header and a side panel's name, each whole in the
// program's font: a button no narrower than its caption (and the picture beside it)
// inside its frame, a column no narrower than its header's style asks for the caption,
// a name's column no narrower than its longest name.
void CheckCaptions(QWidget* window, const QString& where, TCaptionWalk& walk) {
    ++walk.windows;
    for (QToolButton* b : window->findChildren<QToolButton*>()) {
        // a bar too narrow for its buttons hides the last ones behind its extension button
        if (b->objectName() == QLatin1String("qt_toolbar_ext_button") && b->isVisibleTo(window))
            walk.cut << QStringLiteral("%1: barra %2 sin lugar para sus botones").arg(where, b->parent()->objectName());
        if (!b->isVisibleTo(window) || b->text().isEmpty() || b->objectName() == QLatin1String("qt_toolbar_ext_button"))
            continue;
        if (b->toolButtonStyle() == Qt::ToolButtonIconOnly && !b->icon().isNull()) continue;  // no caption shown
        ++walk.buttons;
        // the caption's ink, beside its picture when it has one, inside the button's frame
        QString caption = b->text();
        caption.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QChar('&')).replace(QChar(1), QChar('&'));
        int needed = b->fontMetrics().horizontalAdvance(caption) + 4;
        if (b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !b->icon().isNull())
            needed += b->iconSize().width() + 4;
        if (b->width() < needed)
            walk.cut << QStringLiteral("%1: botón \"%2\" %3 de %4 px").arg(where, caption).arg(b->width()).arg(needed);
    }
    for (QHeaderView* h : window->findChildren<QHeaderView*>()) {
        if (!h->isVisibleTo(window) || h->orientation() != Qt::Horizontal) continue;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) <= 0) continue;
            const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
            if (text.trimmed().isEmpty()) continue;
            ++walk.headers;
            // what the header's style asks for the caption, as its own measure does
            QStyleOptionHeader option;
            option.initFrom(h);
            option.section = i;
            option.orientation = Qt::Horizontal;
            option.text = text;
            const QVariant font = h->model()->headerData(i, Qt::Horizontal, Qt::FontRole);
            if (font.isValid()) option.fontMetrics = QFontMetrics(font.value<QFont>());
            const int needed = h->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), h).width();
            if (h->sectionSize(i) < needed)
                walk.cut << QStringLiteral("%1: columna \"%2\" %3 de %4 px")
                                .arg(where, text)
                                .arg(h->sectionSize(i))
                                .arg(needed);
        }
    }
    for (TDesignerInspectorView* inspector : window->findChildren<TDesignerInspectorView*>()) {
        QTableWidget* names = inspector->NamesGrid();
        if (!names->isVisibleTo(window)) continue;
        for (int row = 0; row < names->rowCount(); ++row) {
            ++walk.names;
            const QString text = names->item(row, 0) ? names->item(row, 0)->text() : QString();
            const int needed =
                names->itemDelegate()->sizeHint(QStyleOptionViewItem(), names->model()->index(row, 0)).width();
            if (names->columnWidth(0) < needed)
                walk.cut << QStringLiteral("%1: propiedad \"%2\" %3 de %4 px")
                                .arg(where, text)
                                .arg(names->columnWidth(0))
                                .arg(needed);
        }
    }
}

class CaptionWalk : public TDesktopWalk {};

TEST_F(CaptionWalk, NoCaptionOfAListRecordWindowOrTheDesignerIsCut) {
    TCaptionWalk walk;
    const auto check = [&](QWidget* form) {
        form->show();
        QApplication::processEvents();
        CheckCaptions(form, form->windowTitle(), walk);
    };
    // what the menus dock: the lists with their bars and default columns, the record,
    // process and agenda windows, the designer with its side panel (the document's
    // settings, then a selected item's)
    QStringList titles;
    for (QAction* entry : MenuEntries()) {
        const QList<QWidget*> opened = Open(entry);
        for (QWidget* form : opened) {
            titles << form->windowTitle();
            check(form);
            if (auto* designer = qobject_cast<TfrmEditorComprobante*>(form); designer && designer->Comprobante()) {
                for (int i = 0; i < designer->Comprobante()->ItemCount(); ++i)
                    if (TEditorComprobanteControl* c = designer->ControlOf(designer->Comprobante()->GetItem(i))) {
                        designer->ClearSelection();
                        designer->Select(c);
                        designer->EditPropertyRow(0);
                        CheckCaptions(designer, designer->windowTitle() + QStringLiteral(" (elemento)"), walk);
                        break;
                    }
            }
        }
        Close(opened);
    }
    // every class's record window, with the lists of its frame
    for (const TSystemObjectClass* cls : RegisteredSystemObjectClasses()) {
        TfrmCreateObject* form = OpenRecordWindow(*cls);
        if (!form) continue;
        QList<QTabWidget*> tabs = form->findChildren<QTabWidget*>();
        check(form);
        for (QTabWidget* pages : tabs)
            for (int i = 1; i < pages->count(); ++i) {
                pages->setCurrentIndex(i);
                QApplication::processEvents();
                CheckCaptions(pages->currentWidget(), form->windowTitle(), walk);
            }
        Close({form});
    }
    // a window says its verb once: a class whose caption names its work is not "Alta de" it
    static const QRegularExpression doubled(
        QStringLiteral("^(Alta|Modificación|Visualización) de (Alta|Baja|Cambio|Modificación|Visualización) de "));
    for (const QString& title : titles)
        if (doubled.match(title).hasMatch()) walk.cut << QStringLiteral("título \"%1\"").arg(title);
    EXPECT_TRUE(titles.contains(QStringLiteral("Alta de Tarea de Agenda")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Cambio de Contraseña")));
    walk.cut.removeDuplicates();
    std::printf("ventanas %d  botones %d  columnas %d  propiedades %d  cortados %d\n", walk.windows, walk.buttons,
                walk.headers, walk.names, static_cast<int>(walk.cut.size()));
    for (const QString& cut : walk.cut) std::printf("  %s\n", cut.toUtf8().constData());
    EXPECT_TRUE(walk.cut.isEmpty()) << walk.cut.join(QChar('\n')).toStdString();
    EXPECT_GT(walk.windows, 100);
    EXPECT_GT(walk.headers, 300);
    EXPECT_GT(walk.names, 5);
}

}  // namespace
