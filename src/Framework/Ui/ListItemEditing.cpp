/*
 * Binds a list property to the list control that shows it and carries out what the operator does
 * there, from adding and checking items to export and printing. BindListControl installs the
 * handlers and then fills the control, either as a check list of candidates or as a grid whose
 * columns SetUpListGrid assigns on the list's item template. The action handlers take the control
 * and find the list through its tag, so the tag must be the list by the time they run. Editing and
 * viewing work on a copy of the item, and an edit reaches the list's own item once the window
 * returns 1. Export and print read the texts of the grid's cells, not the items.
 */
#include "Framework/Ui/ListItemEditing.h"

#include <QPainter>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Ui/ControlEvents.h"
#include "Framework/Ui/ControlRules.h"
#include "Framework/Ui/DocumentPrinter.h"
#include "Framework/Ui/GridExportDialog.h"
#include "Framework/Ui/ItemWindows.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/PrintPreview.h"
#include "Framework/Ui/WindowHelpers.h"
#include "Platform/Report/Report.h"

namespace tarvelo {

namespace {

TjvObjectList* ListControl(QObject* control) { return qobject_cast<TjvObjectList*>(control); }
// Null when the tag is not a list property; the handlers test the result before they use it.
TBasicListProperty* ListOf(QObject* control) { return dynamic_cast<TBasicListProperty*>(ControlTag(control)); }

// The grid, or the check list when there is no grid, gets the focus back.
void FocusList(QObject* control) {
    TjvObjectList* list = ListControl(control);
    if (!list) return;
    if (list->Grid())
        FocusControlLater(list->Grid());
    else if (list->CheckList())
        FocusControlLater(list->CheckList());
}

// Only an embedded list has a back link to its owner; for another list the name is empty.
QString BackLinkName(TBasicListProperty& list) {
    auto* embedded = dynamic_cast<TEmbededListProperty*>(&list);
    return embedded ? embedded->BackLinkProperty : QString();
}

// The item at the grid's current row (row r shows item r - 1).
TSystemObject* CurrentItem(TBasicListProperty& list, TjvObjectList& control) {
    // Row 0 is the header: with the current row at 3 the result is item 2, and on the header the
    // index asked for is -1. Callers test the result for null before they touch the item.
    return list.GetItem(control.CurrentRow() - 1);
}

// A multiselect control shows candidates with their checks, not one grid row per item, so it is
// left alone here; ShowChecks fills that style.
void Refill(TBasicListProperty& list, TjvObjectList& control) {
    if (control.Style() != osLinkedMultiselect) list.ShowInObjectList(control);
}

// The owner hears of the change before the list's own Changed runs; a list without an owner runs
// just the latter.
void Notify(TBasicListProperty& list) {
    if (TSystemObject* owner = list.Owner()) owner->DoChange(&list);
    list.Changed();
}

// The object's address as 16 upper-case hexadecimal digits, padded with zeros: address 0x1a2b
// gives 0000000000001A2B.
QString Identity(const TSystemObject* o) {
    return QStringLiteral("%1").arg(reinterpret_cast<quintptr>(o), 16, 16, QChar('0')).toUpper();
}

// A copy of a list item to edit or view: same class, owner and UUID, no modification.
TSystemObjectPtr CopyOfItem(TBasicListProperty& list, TSystemObject& item) {
    TSystemObjectPtr copy = SystemObjectFactory().CreateObject(item.GetClass(), list.Owner());
    copy->AssignFrom(item, false, true);
    // Has to follow AssignFrom: the values just copied become the starting state, so that what the
    // operator changes later is what counts as a modification.
    copy->AcceptChanges();
    // Item and copy share class and UUID, so the address at the end of each log line is what tells
    // them apart.
    DebugLog(QStringLiteral("Editando...") + item.ClassName() + QChar(' ') + item.Uuid + QChar(' ') + Identity(&item),
             true);
    DebugLog(
        QStringLiteral("Clon...") + copy->ClassName() + QChar(' ') + copy->Uuid + QChar(' ') + Identity(copy.get()),
        true);
    return copy;
}

// For the copy being edited: with the back link read-only, the operator cannot move the item to
// another owner from its window. A new item gets the same lock from SetBackLink.
void LockBackLink(TBasicListProperty& list, TSystemObject& item) {
    if (TSystemProperty* back = FindProperty(&item, BackLinkName(list))) back->ReadOnly = true;
}

// A new embedded item's back link holds the owner's UUID and cannot be changed.
void SetBackLink(TBasicListProperty& list, TSystemObject& item) {
    TSystemProperty* back = FindProperty(&item, BackLinkName(list));
    TSystemObject* owner = list.Owner();
    if (!back || !owner) return;
    // The back link comes in two forms: a reference takes the UUID as its link, a string property
    // takes it as text. A property of another kind is neither filled nor locked.
    if (auto* link = dynamic_cast<TLinkedObjectProperty*>(back)) {
        link->SetLinkedUuid(owner->Uuid);
        back->ReadOnly = true;
    } else if (auto* text = dynamic_cast<TBasicProperty*>(back); text && back->Kind == pkString) {
        text->SetAsString(owner->Uuid);
        back->ReadOnly = true;
    }
}

// The frame-ready hooks of the list run only for an item that has a frame, since their work is on
// it.
bool FrameReady(TSystemObject& item) { return item.GetFrame() != nullptr; }

// The linked property of an embedded check list's items that names the candidate:
// the first display field that is a reference.
TLinkedObjectProperty* CheckLink(TSystemObject* item) {
    if (!item) return nullptr;
    // The order of the display fields decides. With "A;B;C", where A is plain text and B and C are
    // references, the result is B.
    for (const QString& field : item->DisplayFields.split(QChar(';'), Qt::SkipEmptyParts))
        if (auto* link = dynamic_cast<TLinkedObjectProperty*>(FindProperty(item, field))) return link;
    return nullptr;
}

// The item's own UUID is not the candidate's, so the search compares the UUID each item refers to.
// Surrounding blanks are ignored, items without a reference are passed over, the first match wins
// and -1 means unchecked.
int IndexOfCheckedUuid(TBasicListProperty& list, const QString& uuid) {
    for (int i = 0; i < list.GetCount(); ++i) {
        TLinkedObjectProperty* link = CheckLink(list.GetItem(i));
        if (link && link->GetLinkedUuid().trimmed() == uuid.trimmed()) return i;
    }
    return -1;
}

// The check list of an embedded list: each candidate checked when an item refers to it.
void ShowEmbeddedChecks(TBasicListProperty& list, TjvObjectList& control) {
    // Clearing first keeps check item i and candidate i on the same index, which the SetChecked
    // call below relies on.
    control.ClearCheckItems();
    for (int i = 0; i < list.Candidates.Count(); ++i) {
        control.AddCheckItem(list.Candidates.TextAt(i), list.Candidates.UuidAt(i));
        control.SetChecked(i, IndexOfCheckedUuid(list, list.Candidates.UuidAt(i)) >= 0);
    }
}

// An embedded list needs its items matched to the candidates through their references; a linked
// list's items carry the candidates' UUIDs, so that list shows itself.
void ShowChecks(TBasicListProperty& list, TjvObjectList& control) {
    if (list.Kind == pkEmbededList)
        ShowEmbeddedChecks(list, control);
    else
        list.ShowInObjectList(control);
}

// Paints a data cell of a list grid as the list property says (background, colour swatch).
void DrawListCell(TBasicListProperty* list, QObject* sender, int col, int row, const QRect& rect, int state,
                  QPainter* painter) {
    // The sender here is the grid inside the control, not the control, so the list cannot be read
    // from its tag and comes in as a parameter.
    auto* grid = qobject_cast<TObjectGrid*>(sender);
    if (!grid) return;
    const QPalette pal = grid->palette();
    TGridColors colors;
    colors.selection = ToRgb(pal.color(QPalette::Highlight));
    // Rows 1 and 2 stand for the odd and even rows, so the list can choose the background without
    // knowing the palette.
    colors.oddRow = ToRgb(ObjectListRowColor(1));
    colors.evenRow = ToRgb(ObjectListRowColor(2));
    const QString text = grid->Cell(col, row);
    const TListCellPaint paint = list->DrawGridCell(col, row, (state & (gdSelected | gdFocused)) != 0, text, colors);
    painter->fillRect(rect, RgbColor(paint.background));
    // A swatch replaces the text, hence the return at the end of the block. The inset of 6 pixels
    // at each side and 3 above and below leaves the background visible: a cell 30 pixels wide gets
    // a swatch of 18.
    if (paint.colorSwatch) {
        const QRect swatch = rect.adjusted(6, 3, -6, -3);
        // The swatch value goes through BgrColor and the background above through RgbColor. Both
        // are plain numbers, so swapping the two helpers would exchange red and blue without any
        // error.
        painter->fillRect(swatch, BgrColor(static_cast<quint32>(paint.swatchColor)));
        painter->setPen(Qt::black);
        // QPainter draws a rectangle's outline one pixel past its right and bottom edges, so the
        // rectangle is shrunk by one to keep the border on the swatch.
        painter->drawRect(swatch.adjusted(0, 0, -1, -1));
        return;
    }
    const TAlignment a = list->GetCellAlignment(col);
    const Qt::Alignment align = (a == TAlignment::Right    ? Qt::AlignRight
                                 : a == TAlignment::Center ? Qt::AlignHCenter
                                                           : Qt::AlignLeft) |
                                Qt::AlignVCenter;
    painter->setPen(state & gdSelected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    painter->drawText(rect.adjusted(2, 0, -2, 0), align, text);
}

// The one handler shared by SetListPrintHandler and PrintList. It is created at the first call and
// stays empty until one is set.
TListPrintHandler& PrintHandler() {
    static TListPrintHandler handler;
    return handler;
}

}  // namespace

// ======================================================================= binding

int ListColumnWidth(const TSystemProperty& p) {
    // Widths are in pixels and fixed per kind, except for strings and string codes, which depend
    // on the property.
    switch (p.Kind) {
        case pkInteger:
        case pkDouble:
        case pkSet: return 60;
        case pkString: {
            const auto* b = dynamic_cast<const TBasicProperty*>(&p);
            // Six pixels for each character of the declared size: size 20 gives 120. A size of 0
            // gives width 0, and export and print leave out columns no wider than 1.
            return (b ? b->Size() : 0) * 6;
        }
        case pkBoolean: return 40;
        case pkDate: return 66;
        case pkDateTime: return 70;
        case pkMemo: return 100;
        case pkStringCode: {
            const auto* code = dynamic_cast<const TStringCodeProperty*>(&p);
            // Seven pixels for each character of the longest caption, so captions of up to 10
            // characters give 70.
            return (code ? code->MaxCaptionLength() : 0) * 7;
        }
        case pkTime: return 50;
        case pkColor: return 30;
        case pkAutoIncremental: return 80;
        // References land here, as does any other kind without a case above.
        default: return 200;
    }
}

// Numbers the columns on the template's properties: the shown ones first, then the row's UUID,
// then the references' UUIDs. Take an embedded list with three shown properties, the second a
// reference: the first and third get columns 0 and 2, the reference gets description column 1,
// UuidColumn is 3 and the reference's own column index is 4. Deleting and printing read these
// numbers back from the template, so it must run before the grid is filled.
void SetUpListGrid(TBasicListProperty& list, TjvObjectList& control) {
    TSystemObject* prototype = list.GetItemTemplate();
    TObjectGrid* grid = control.Grid();
    if (!prototype || !grid) return;
    const bool embedded = list.Kind == pkEmbededList;
    // The back link would show the same owner in every row. GridInclude can still bring it back,
    // as it overrides ShownInGrid below.
    if (embedded)
        if (TSystemProperty* back = FindProperty(prototype, BackLinkName(list))) back->ShownInGrid = false;
    int columns = 0;
    std::vector<std::pair<QString, int>> headers;
    for (int i = 0; i < prototype->PropertyCount(); ++i) {
        TSystemProperty* p = prototype->PropertyByIndex(i);
        // Numbers from an earlier binding are cleared before the property is tested, so one that
        // is now left out does not keep pointing at a column that belongs to another.
        p->SetColumnIndex(-1);
        auto* link = dynamic_cast<TLinkedObjectProperty*>(p);
        auto* bag = dynamic_cast<TLinkedObjectBagProperty*>(p);
        if (link) link->DescriptionColumn = -1;
        if (bag) bag->DescriptionColumn = -1;
        const bool included = list.GridInclude.contains(p->Name, Qt::CaseInsensitive);
        const bool excluded = list.GridExclude.contains(p->Name, Qt::CaseInsensitive);
        // GridExclude wins over GridInclude, and GridInclude wins over Visible and ShownInGrid.
        // Both lists match names without regard to case.
        if (excluded || !((p->Visible && p->ShownInGrid) || included)) continue;
        // A reference's shown text goes to its description column. Its column index stays free for
        // the UUID column that an embedded list gives it below.
        if (link)
            link->DescriptionColumn = columns;
        else if (bag)
            bag->DescriptionColumn = columns;
        else
            p->SetColumnIndex(columns);
        headers.emplace_back(p->GetCaption().toUpper(), ListColumnWidth(*p));
        ++columns;
    }
    prototype->UuidColumn = columns;
    if (embedded) {
        // each reference keeps its UUID in a hidden column after the row's UUID
        int hidden = columns + 1;
        // Every reference gets a hidden column, also one that is excluded or not visible, so its
        // UUID has a place in the row even when nothing of it is shown.
        for (int i = 0; i < prototype->PropertyCount(); ++i) {
            TSystemProperty* p = prototype->PropertyByIndex(i);
            if (p->Kind == pkLinkedObject || p->Kind == pkLinkedObjectBag) p->SetColumnIndex(hidden++);
        }
    }
    grid->SetColCount(columns);
    for (int c = 0; c < columns; ++c) {
        grid->SetCell(c, 0, headers[c].first);
        grid->SetColWidth(c, headers[c].second);
    }
    // Must equal the template's UuidColumn: DeleteLinkedListItem reads the row's UUID through that
    // number.
    control.SetUuidCol(columns);
}

void BindListControl(TSystemObject& owner, TBasicListProperty& list, TjvObjectList& control) {
    const bool linked = list.Kind == pkLinkedList;
    // The style follows the kind of the list, whatever the form had set. The multiselect style
    // suits both kinds and is left as it is.
    if (linked && control.Style() == osEmbeded) control.SetStyle(osLinked);
    if (!linked && control.Style() == osLinked) control.SetStyle(osEmbeded);
    control.SetAlternateColors(true);
    // This handler and the drawing and alignment handlers below keep plain pointers to the owner
    // or the list, so both must outlive the control's use of them.
    TSystemObject* o = &owner;
    control.OnEnter = [o](QObject* sender) { o->ControlEntered(sender); };
    control.SetCaption(list.GetCaption());
    list.GetItemTemplate();
    const bool editing = InEditWindow(owner);

    // Wraps a plain handler so that it runs inside RunGuarded. The pointer is captured by value
    // because the resulting handler lives on after this function returns.
    auto guarded = [](void (*handler)(QObject*)) {
        return [handler](QObject* sender) { RunGuarded([&] { handler(sender); }); };
    };
    // The permissions for linked lists are read here alone: their handlers do not test them again,
    // so a later change of CanAdd or CanDelete needs a new binding. A linked list gets no edit,
    // double-click or move handler.
    if (linked) {
        if (list.CanAdd) control.SetOnAdd(guarded(AddLinkedListItem));
        if (list.CanView) control.SetOnView(guarded(ViewLinkedListItem));
        if (list.CanDelete) control.SetOnDel(guarded(DeleteLinkedListItem));
    } else {
        if (list.CanAdd) control.SetOnAdd(guarded(AddEmbededListItem));
        if (list.CanEdit) control.SetOnEdit(guarded(EditEmbededListItem));
        if (list.CanView) control.SetOnView(guarded(ViewEmbededListItem));
        if (list.CanDelete) control.SetOnDel(guarded(DeleteEmbededListItem));
        control.OnDblClick = guarded(ListItemDblClick);
        // moving only lasts where the list numbers its items; a list kept in the order of a
        // key (a role, a date) shows that order
        control.SetCanChangeOrder(editing && list.NumbersItems());
        control.OnUp = [](QObject* sender) {
            RunGuarded([&] {
                if (TBasicListProperty* l = ListOf(sender)) l->MoveItemUp(*ListControl(sender));
            });
        };
        control.OnDown = [](QObject* sender) {
            RunGuarded([&] {
                if (TBasicListProperty* l = ListOf(sender)) l->MoveItemDown(*ListControl(sender));
            });
        };
    }
    control.SetOnExport(guarded(ExportList));
    control.SetOnPrint(guarded(PrintList));
    control.OnSelectionChange = [linked](QObject* sender, const QString& uuid, bool checked) {
        RunGuarded([&] {
            if (linked)
                ToggleLinkedListCheck(sender, uuid, checked);
            else
                ToggleEmbededListCheck(sender, uuid, checked);
        });
    };

    if (control.Style() == osLinkedMultiselect) {
        if (editing) {
            // all, none and invert load items by the candidates' UUIDs: a linked list's
            // items are the candidates themselves, an embedded list's only refer to them
            if (linked) {
                control.SetOnCheckAll(guarded(CheckAllLinkedItems));
                control.SetOnUnCheckAll(guarded(UncheckAllLinkedItems));
                control.SetOnRevertCheckAll(guarded(InvertLinkedChecks));
            }
            // Only an edit window loads the candidates; the check items of a viewing window come
            // from the list itself, below.
            list.LoadCandidates();
        } else {
            // viewing: the items are the check items
            for (int i = 0; i < list.GetCount(); ++i) {
                TSystemObject* item = list.GetItem(i);
                TLinkedObjectProperty* link = linked ? nullptr : CheckLink(item);
                const QString uuid = link ? link->GetLinkedUuid() : item->Uuid;
                // Items that refer to the same candidate give one check item, not one each.
                if (list.Candidates.IndexOfUuid(uuid) < 0)
                    list.Candidates.Add(uuid, link ? link->GetDisplayText() : item->GetDisplayText());
            }
        }
        // Has to come after the candidates are in place, because an embedded list's check items
        // are built from them.
        ShowChecks(list, control);
    } else {
        // The columns must be numbered before ShowInObjectList writes the rows further down.
        SetUpListGrid(list, control);
        TBasicListProperty* l = &list;
        if (!linked)
            control.SetOnDrawCell([l](QObject* sender, int col, int row, const QRect& rect, int state,
                                      QPainter* painter) { DrawListCell(l, sender, col, row, rect, state, painter); });
        // Row 0 returns at once, so the captions keep the alignment the grid gave them.
        control.SetOnGetCellAlignment([l](QObject*, int col, int row, int, Qt::Alignment& alignment) {
            if (row == 0) return;
            const TAlignment a = l->GetCellAlignment(col);
            alignment = (a == TAlignment::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        });
        list.ShowInObjectList(control);
    }
    // The validator is attached only when editing, when the list has one and when no exit handler
    // is there yet; a handler set earlier stays in force.
    if (editing && !control.OnExit && list.OnValidate())
        control.OnExit = [](QObject* sender) { ValidatorExit(sender); };
}

// ======================================================================= embedded lists

void AddEmbededListItem(QObject* sender) {
    TjvObjectList* control = ListControl(sender);
    TBasicListProperty* list = ListOf(sender);
    if (!control || !list || !list->ItemClass) return;
    // The hook receives the list's permission and can turn it either way; its final value decides.
    // Editing, viewing and deleting embedded items follow the same pattern.
    bool allow = list->CanAdd;
    if (list->OnBeforeAdd) list->OnBeforeAdd(list, allow);
    if (!allow) return;
    TSystemObject* owner = list->Owner();
    TSystemObject* previous = nullptr;
    bool first = true;
    int result = 0;
    // Declared outside the loop because the loop's condition reads massLoadDown after the window
    // has closed.
    TItemWindowRequest request;
    // One round per new item. With the mass-load button down, accepting two windows and cancelling
    // the third adds two items and ends the loop; with the button up, the first accepted window
    // ends it.
    do {
        TSystemObjectPtr item = SystemObjectFactory().CreateObject(*list->ItemClass, owner);
        request = TItemWindowRequest();
        request.kind = TItemWindowKind::Create;
        request.object = item.get();
        request.contextualToolbar = first;
        request.massLoadDown = !first;  // a mass load goes on with the button down
        // The steps capture this function's variables by reference, so they may run only while
        // ShowItemWindow is still active.
        request.prepare = [&, raw = item.get()] {
            raw->WindowMode = wmNew;
            raw->InitNewObject();
            // Comes after InitNewObject so that the initial values cannot replace the link to the
            // owner.
            SetBackLink(*list, *raw);
            if (list->OnAddFrameReady && FrameReady(*raw)) list->OnAddFrameReady(list, raw);
            // The new item goes to the end: with 4 items in the list it gets number 5. A list
            // without such a property skips this.
            if (TSystemProperty* order = FindProperty(raw, list->OrderPropertyName))
                if (auto* b = dynamic_cast<TBasicProperty*>(order)) b->SetAsInteger(list->GetCount() + 1);
            // From the second round on, the hook can carry values over from the item accepted just
            // before. That item is never null here, since the loop goes on only after an
            // acceptance.
            if (!first && raw->OnMassLoadItem) raw->OnMassLoadItem(previous);
            raw->PrepareNewItem();
            // Last, so that the controls show the values set by the steps above.
            ShowObjectData(*raw);
        };
        result = ObjectItemWindows().ShowItemWindow(request);
        if (result == 1) {
            // The plain pointer is taken before the item is moved into the list; from then on the
            // list owns the object and the steps below reach it through this pointer.
            TSystemObject* accepted = item.get();
            accepted->AfterListItemEdited(list);
            list->Add(std::move(item));
            if (list->OnItemAdded) list->OnItemAdded(list, accepted);
            Refill(*list, *control);
            // The row is found by UUID because a list kept in the order of a key may not show the
            // new item last.
            control->SelectByUuid(accepted->Uuid);
            Notify(*list);
            previous = accepted;
        } else {
            // A window closed without acceptance leaves no trace in the list.
            SystemObjectFactory().FreeObject(item);
        }
        first = false;
    } while (result == 1 && request.massLoadDown);
    FocusList(sender);
}

void EditEmbededListItem(QObject* sender) {
    TjvObjectList* control = ListControl(sender);
    TBasicListProperty* list = ListOf(sender);
    if (!control || !list) return;
    TSystemObject* item = CurrentItem(*list, *control);
    if (!item) {
        FocusList(sender);
        return;
    }
    bool allow = list->CanEdit;
    if (list->OnBeforeEdit) list->OnBeforeEdit(list, item, allow);
    if (!allow) return;
    // The window works on a copy, so cancelling needs no undo: the list's item has not been
    // touched.
    TSystemObjectPtr copy = CopyOfItem(*list, *item);
    // The returns inside leave only the lambda, so a denied or cancelled edit still reaches the
    // lines below that free the copy and give the focus back.
    RunGuarded([&] {
        copy->WindowMode = wmEdit;
        LockBackLink(*list, *copy);
        bool deny = false, silent = false;
        copy->CanEditObject(deny, silent);
        if (deny) {
            // An item that denies the edit with silent set is expected to need no further message.
            if (!silent) InfoMessage(QStringLiteral("Este item no se puede modificar."));
            return;
        }
        if (list->OnEditFrameReady && FrameReady(*copy)) list->OnEditFrameReady(list, copy.get());
        TItemWindowRequest request;
        request.kind = TItemWindowKind::Update;
        request.object = copy.get();
        request.prepare = [&] { ShowObjectData(*copy); };
        if (ObjectItemWindows().ShowItemWindow(request) != 1) return;
        copy->AfterListItemEdited(list);
        // The hook gets the copy while the list's item still holds its old values, so it can
        // compare the two, and what it changes in the copy is carried over below.
        if (list->OnItemEdited) list->OnItemEdited(list, copy.get());
        // the item takes the copy's values and keeps its old ones: it reports the change
        if (list->IndexOfUuid(item->Uuid) < 0) return;
        item->AssignFrom(*copy, false, true);
        Refill(*list, *control);
        control->SelectByUuid(item->Uuid);
        Notify(*list);
    });
    SystemObjectFactory().FreeObject(copy);
    FocusList(sender);
}

namespace {

// Shared by both kinds of list. Only an embedded list asks for permission, through OnBeforeView
// and the item's BeforeView, and shows the contextual toolbar.
void ViewItem(QObject* sender, bool embedded) {
    TjvObjectList* control = ListControl(sender);
    TBasicListProperty* list = ListOf(sender);
    if (!control || !list) return;
    TSystemObject* item = CurrentItem(*list, *control);
    if (!item) {
        FocusList(sender);
        return;
    }
    if (embedded) {
        bool allow = list->CanView;
        if (list->OnBeforeView) list->OnBeforeView(list, item, allow);
        if (!allow) return;
    }
    TSystemObjectPtr copy = CopyOfItem(*list, *item);
    RunGuarded([&] {
        // The state covers the preparation of the window: it is set before the hooks and the
        // frame's data run and removed once the frame has been filled and made read-only.
        copy->AddState(osViewingItem);
        if (embedded) {
            bool allow = true;
            copy->BeforeView(allow);
            if (!allow) return;
        }
        if (list->OnViewFrameReady && FrameReady(*copy)) list->OnViewFrameReady(list, copy.get());
        copy->WindowMode = wmView;
        TItemWindowRequest request;
        request.kind = TItemWindowKind::View;
        request.object = copy.get();
        request.contextualToolbar = embedded;
        request.prepare = [&] {
            ShowObjectData(*copy);
            MakeReadOnly(qobject_cast<QWidget*>(copy->Frame()));
            copy->RemoveState(osViewingItem);
        };
        ObjectItemWindows().ShowItemWindow(request);
    });
    SystemObjectFactory().FreeObject(copy);
    FocusList(sender);
}

}  // namespace

void ViewEmbededListItem(QObject* sender) { ViewItem(sender, true); }

void ViewLinkedListItem(QObject* sender) { ViewItem(sender, false); }

// The operator's preference chooses the action: 0 views, 1 edits, 2 edits or, where editing is not
// allowed, views. Another value does nothing, and without an actions manager it counts as 0.
void ListItemDblClick(QObject* sender) {
    TBasicListProperty* list = ListOf(sender);
    if (!list) return;
    const int preference = ActionsManager() ? ActionsManager()->DoubleClickPreference() : 0;
    switch (preference) {
        case 0:
            if (list->CanView) ViewEmbededListItem(sender);
            break;
        case 1:
            if (list->CanEdit) EditEmbededListItem(sender);
            break;
        case 2:
            if (list->CanEdit)
                EditEmbededListItem(sender);
            else if (list->CanView)
                ViewEmbededListItem(sender);
            break;
        default: break;
    }
}

void DeleteEmbededListItem(QObject* sender) {
    TjvObjectList* control = ListControl(sender);
    TBasicListProperty* list = ListOf(sender);
    if (!control || !list) return;
    TSystemObject* item = CurrentItem(*list, *control);
    bool allow = list->CanDelete;
    // The hook runs even when there is no current item and then receives null, so a hook must test
    // the item before reading it.
    if (list->OnBeforeDelete) list->OnBeforeDelete(list, item, allow);
    if (!allow) return;
    if (item) {
        bool deny = false, silent = false;
        item->CanDeleteObject(deny, silent);
        if (!deny && ConfirmMessage(QStringLiteral("¿Está seguro de querer eliminar este item (") +
                                        item->GetDisplayText() + QStringLiteral(") de la lista?"),
                                    true)) {
            // Runs before the removal, while the item is still in the list and can be read.
            if (list->OnItemDeleted) list->OnItemDeleted(list, item);
            list->RemoveByUuid(item->Uuid);
            Refill(*list, *control);
            Notify(*list);
        }
    }
    FocusList(sender);
}

// ======================================================================= linked lists

void DeleteLinkedListItem(QObject* sender) {
    TjvObjectList* control = ListControl(sender);
    TBasicListProperty* list = ListOf(sender);
    if (!control || !list) return;
    TSystemObject* prototype = list->GetItemTemplate();
    // The UUID comes from the grid's cell, not from an item. The blank row of an empty list gives
    // an empty text, and then no question is asked.
    const QString uuid = prototype ? control->Cell(prototype->UuidColumn, control->CurrentRow()).trimmed() : QString();
    if (!uuid.isEmpty() && ConfirmMessage(QStringLiteral("¿Está seguro de querer eliminar este item?"), true)) {
        list->RemoveByUuid(uuid);
        Refill(*list, *control);
    }
    FocusList(sender);
}

void AddLinkedListItem(QObject* sender) {
    TjvObjectList* control = ListControl(sender);
    TBasicListProperty* list = ListOf(sender);
    if (!control || !list || !list->ItemClass) return;
    TSystemObjectPtr chosen = SystemObjectFactory().CreateObject(*list->ItemClass);
    // Limits the lookup window to the candidates this list accepts.
    if (auto* linked = dynamic_cast<TLinkedListProperty*>(list)) chosen->BrowseCondition = linked->CandidateCondition;
    RunGuarded([&] {
        if (!Shell().Lookup(chosen.get(), QString(), QString())) return;
        // A linked list holds an object once; choosing it again only shows the message.
        if (list->IndexOfUuid(chosen->Uuid) >= 0) {
            InfoMessage(QStringLiteral("El item seleccionado ya formaba parte de la lista."));
            return;
        }
        list->Add(std::move(chosen));
        Refill(*list, *control);
        control->SetCurrentRow(control->RowCount() - 1);
    });
    // Once the list has taken the object, chosen is empty. It still holds one after a cancelled
    // lookup or a duplicate, and that one is freed here.
    if (chosen) SystemObjectFactory().FreeObject(chosen);
    FocusList(sender);
}

// ======================================================================= check lists

void ToggleLinkedListCheck(QObject* sender, const QString& uuid, bool checked) {
    // Pending messages are handled before the tag is read, so the list is the one in force after
    // them.
    ProcessPendingMessages();
    TBasicListProperty* list = ListOf(sender);
    if (!list || !list->ItemClass) return;
    if (!checked) {
        list->RemoveByUuid(uuid);
        if (list->Owner()) list->Owner()->DoChange(list);
    } else if (list->IndexOfUuid(uuid) < 0) {
        // The new item is created with the candidate's UUID, which is how unchecking finds it
        // again. A candidate already in the list changes nothing, and the owner is not told.
        list->Add(SystemObjectFactory().CreateObject(*list->ItemClass, nullptr, uuid.trimmed()));
        if (list->Owner()) list->Owner()->DoChange(list);
    }
}

void ToggleEmbededListCheck(QObject* sender, const QString& uuid, bool checked) {
    ProcessPendingMessages();
    TBasicListProperty* list = ListOf(sender);
    if (!list) return;
    const int index = IndexOfCheckedUuid(*list, uuid);
    if (checked) {
        if (index >= 0) return;
        TSystemObject* item = list->AddNew();
        // The item is new and has its own UUID; what ties it to the checked candidate is this
        // reference, the one IndexOfCheckedUuid looks for when it is unchecked.
        if (TLinkedObjectProperty* link = CheckLink(item)) link->SetLinkedUuid(uuid.trimmed());
    } else {
        if (index < 0) return;
        list->Delete(index);
    }
    list->Changed();
    if (list->Owner()) list->Owner()->DoChange(list);
}

void CheckAllLinkedItems(QObject* sender) {
    TjvObjectList* control = ListControl(sender);
    TBasicListProperty* list = ListOf(sender);
    if (!control || !list) return;
    // The list is emptied and rebuilt from the candidates, so an item that is not among them does
    // not survive.
    list->FreeItems();
    for (int i = 0; i < list->Candidates.Count(); ++i) list->AddByUuid(list->Candidates.UuidAt(i).trimmed());
    ShowChecks(*list, *control);
}

void UncheckAllLinkedItems(QObject* sender) {
    TjvObjectList* control = ListControl(sender);
    TBasicListProperty* list = ListOf(sender);
    if (!control || !list) return;
    list->FreeItems();
    ShowChecks(*list, *control);
}

void InvertLinkedChecks(QObject* sender) {
    TjvObjectList* control = ListControl(sender);
    TBasicListProperty* list = ListOf(sender);
    if (!control || !list) return;
    // The UUIDs are noted before FreeItems, because afterwards the items can no longer tell what
    // was checked. With candidates A, B and C and items A and C, the list ends up with B alone.
    QStringList checked;
    for (int i = 0; i < list->GetCount(); ++i) checked << list->GetItem(i)->Uuid.trimmed();
    list->FreeItems();
    for (int i = 0; i < list->Candidates.Count(); ++i) {
        const QString uuid = list->Candidates.UuidAt(i).trimmed();
        if (!checked.contains(uuid)) list->AddByUuid(uuid);
    }
    ShowChecks(*list, *control);
}

// ======================================================================= export and print

TExportTable ListExportTable(TjvObjectList& control) {
    TExportTable table;
    TBasicListProperty* list = dynamic_cast<TBasicListProperty*>(control.Tag());
    TSystemObject* owner = list ? list->Owner() : nullptr;
    // The title reads "owner - caption", or just the caption when the list has no owner.
    table.title = (owner ? owner->GetDisplayText() + QStringLiteral(" - ") : QString()) + control.Caption();
    std::vector<int> columns;
    // Columns no wider than 1 count as hidden. The grid's own indices are kept: widths 60, 0 and
    // 120 give columns 0 and 2, and header, alignment and rows all go by that same selection.
    for (int c = 0; c < control.ColCount(); ++c)
        if (control.ColumnWidth(c) > 1) columns.push_back(c);
    for (int c : columns) {
        table.header << control.Cell(c, 0);
        const TAlignment a = list ? list->GetCellAlignment(c) : TAlignment::Left;
        table.alignments.push_back(a == TAlignment::Right    ? TExportAlignment::Right
                                   : a == TAlignment::Center ? TExportAlignment::Center
                                                             : TExportAlignment::Left);
    }
    // an empty list's grid keeps one blank row: it exports no row
    const int items = list ? list->GetCount() : control.RowCount() - 1;
    // Starts below the header row. A control without a list property has no item count and exports
    // all its rows.
    for (int r = 1; r < control.RowCount() && r <= items; ++r) {
        QStringList row;
        for (int c : columns) row << control.Cell(c, r);
        table.rows.push_back(row);
    }
    return table;
}

void ExportList(QObject* sender) {
    if (TjvObjectList* control = ListControl(sender)) ExportGridTable(ListExportTable(*control));
}

QString TListPrintout::Value(const QString& name) const {
    // The report asks for values by name: TITULO gives the title, and fldVal followed by a
    // property's name gives that column's text in the current row. For fldValFecha the six letters
    // of the prefix are cut and FECHA is looked up, in upper case as MakeListPrintout stored it.
    // An unknown name or cell gives an empty text.
    if (name == QLatin1String("TITULO")) return title;
    if (!name.startsWith(QLatin1String("fldVal"))) return QString();
    const auto column = columns_.find(name.mid(6).toUpper());
    if (column == columns_.end()) return QString();
    const auto cell = cells_.find({column->second, row_});
    return cell == cells_.end() ? QString() : cell->second;
}

std::shared_ptr<TListPrintout> MakeListPrintout(TjvObjectList& control) {
    // The printout takes the grid's texts at this moment, so the preview can rebuild its pages
    // later without going back to the control.
    auto printout = std::make_shared<TListPrintout>();
    TBasicListProperty* list = dynamic_cast<TBasicListProperty*>(control.Tag());
    TSystemObject* owner = list ? list->Owner() : nullptr;
    TSystemObject* prototype = list ? list->GetItemTemplate() : nullptr;
    printout->title = (owner ? owner->GetDisplayText() : QString()) + QStringLiteral(" - ") + control.Caption();
    printout->windowCaption = QStringLiteral("Impresión de detalle de ") + printout->title;
    printout->rowCount = control.RowCount();
    std::vector<TListPrintColumn> columns;
    const TListPrintMeasure measure;
    for (int c = 0; c < control.ColCount(); ++c) {
        TSystemProperty* p = prototype ? prototype->PropertyByColumn(c) : nullptr;
        // A column is printed when a property of the template claims it and it is wider than 1 on
        // screen.
        if (!p || control.ColumnWidth(c) <= 1) continue;
        const TReportAlign align = p->Alignment == TAlignment::Right    ? TReportAlign::Right
                                   : p->Alignment == TAlignment::Center ? TReportAlign::Center
                                                                        : TReportAlign::Left;
        // a reference's value is its description column's text
        int valueColumn = p->ColumnIndex();
        // In an embedded list a reference's own column index is the hidden UUID column, so without
        // this step the UUID would be printed.
        if (auto* link = dynamic_cast<TLinkedObjectProperty*>(p)) valueColumn = link->DescriptionColumn;
        if (auto* bag = dynamic_cast<TLinkedObjectBagProperty*>(p)) valueColumn = bag->DescriptionColumn;
        printout->columns_[p->Name.toUpper()] = valueColumn;
        QStringList values;
        for (int r = 1; r < control.RowCount(); ++r) {
            values << control.Cell(valueColumn, r);
            // Cells are stored under column and grid row, so row 1 is the first data row, as in
            // the grid.
            printout->cells_[{valueColumn, r}] = values.back();
        }
        // on paper a column is as wide as what it prints, whatever its width on screen
        columns.push_back({c, p->Name, p->GetCaption(), 0, align});
        measure.Fit(columns.back(), values);
    }
    // Must come before the move below, which hands the columns over to the printout.
    LayoutListPrint(printout->page, columns);
    printout->columnLayout_ = std::move(columns);
    return printout;
}

// Setting an empty handler makes PrintList open the preview again.
void SetListPrintHandler(TListPrintHandler handler) { PrintHandler() = std::move(handler); }

namespace {
// The report of a list printout, owned by its preview window: the rows and values are
// the printout's copy of the grid.
class TListPrintReport : public TReport {
public:
    TListPrintReport(std::shared_ptr<TListPrintout> printout, QObject* owner)
        : TReport(owner), printout_(std::move(printout)) {
        // The data set moves the printout's current row and OnGetValue reads from that same row,
        // so both must work on the one printout.
        data_.OnFirst = [this] { printout_->First(); };
        data_.OnNext = [this] { printout_->Next(); };
        data_.OnCheckEof = [this] { return printout_->Eof(); };
        SetDataSet(QStringLiteral("frUserDataset"), &data_);
        OnGetValue = [this](const QString& name) { return printout_->Value(name); };
        Page = printout_->page;
        Page.SetPaper(kPaperA4, true);
        Title = printout_->title;
    }

private:
    // Shared with the window's rebuild handler, so the copied texts last as long as either still
    // needs them.
    std::shared_ptr<TListPrintout> printout_;
    TUserDataSet data_;
};
}  // namespace

TfrmPrintPreview* ShowListPrintout(std::shared_ptr<TListPrintout> printout) {
    auto* window = new TfrmPrintPreview();
    auto* report = new TListPrintReport(printout, window);
    // Laying out again changes the report's page, not the copied rows. The handler keeps a plain
    // pointer to the report, which holds because the window owns it.
    window->OnRebuild = [printout, report](TfrmPrintPreview&) { printout->Relayout(report->Page); };
    // A failed preparation shows its error and the preview window still opens.
    if (!report->PrepareReport()) ErrorMessage(report->LastError());
    window->SetReport(report);
    window->cmbZoomChange();
    window->setWindowTitle(printout->windowCaption);
    DockForm(window, -1, true, false);
    return window;
}

void PrintList(QObject* sender) {
    TjvObjectList* control = ListControl(sender);
    if (!control) return;
    std::shared_ptr<TListPrintout> printout = MakeListPrintout(*control);
    // A handler takes over the whole output: neither the printer selection nor the preview below
    // runs.
    if (PrintHandler()) {
        PrintHandler()(printout);
        return;
    }
    SelectDocumentPrinter();  // the workstation's printer for documents without a role
    ShowListPrintout(printout);
}

}  // namespace tarvelo
