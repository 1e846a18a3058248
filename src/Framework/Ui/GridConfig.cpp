/*
 * Keeps the column layout of a grid in memory and moves it to and from the settings store. The
 * entries' order in the vector is the grid's column order, and each entry points back to its
 * configuration to work out its visibility and index. Save writes a count and one text per entry
 * with AsText; Load reads them back with FromText. ApplyChoice rebuilds the vector from the
 * dialog's result. The configuration owns its entries, so the raw pointers it hands out last until
 * the entry is removed or the list is cleared or loaded again.
 */
#include "Framework/Ui/GridConfig.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>

#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo {

// Measures with the application's default font and adds 12 pixels in all for the margins: a text
// 80 wide needs 92.
int ListCellWidth(const QString& text) { return QFontMetrics(QFont()).horizontalAdvance(text) + 12; }

namespace {

// Load, Save and Delete all take the owner from here, so they address the same operator's rows.
QString CurrentOwner() {
    TSystemDataManager* manager = TSystemDataManager::Global();
    return manager ? manager->OperatorUuid : QString();
}

// Blank, non-numeric and overflowing text all give 0, so a damaged field does not stop a layout
// from loading.
int ReadIntField(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// A number counts as true unless it is 0, which covers the -1 written by AsText; otherwise only
// the word "true" in any case does. Empty text is false.
bool ReadBoolField(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (ok) return v != 0;
    return t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---- TGridColConfig

bool TGridColConfig::IsVisible() const {
    if (Excluded) return false;
    if (Visible) return true;
    // With nothing marked as shown the grid would have no columns, so every entry that is not
    // excluded then counts as visible.
    return owner_ && !owner_->AnyShown();
}

int TGridColConfig::GetIndex() const { return owner_ ? owner_->IndexOf(this) : -1; }

// Counts the visible entries before this one. With the first visible, the second hidden and the
// third visible, the third gets 1. A hidden entry gets the place it would take if shown.
int TGridColConfig::VisibleIndex() const {
    if (!owner_) return 0;
    int n = 0;
    for (int i = 0; i < owner_->Count(); ++i) {
        const TGridColConfig* c = owner_->GetColumn(i);
        if (c == this) break;
        if (c->IsVisible()) ++n;
    }
    return n;
}

// A right-aligned, visible column A'B, 80 wide, unsorted and ascending, becomes
// 'A''B';1;-1;80;-1;0. The field order must match FromText.
QString TGridColConfig::AsText() const {
    QString name = PropertyName;
    name.replace(QChar('\''), QStringLiteral("''"));
    return QChar('\'') + name + QChar('\'') + QChar(';') + QString::number(Alignment) + QChar(';') +
           (Visible ? QStringLiteral("-1") : QStringLiteral("0")) + QChar(';') + QString::number(Width) + QChar(';') +
           QString::number(SortPosition) + QChar(';') + QString::number(Direction);
}

void TGridColConfig::FromText(const QString& text) {
    // the name: quoted with doubled quotes inside, so a ';' in it does not end it
    int pos = 0;
    QString name;
    if (text.startsWith(QChar('\''))) {
        pos = 1;
        while (pos < text.size()) {
            if (text[pos] == QChar('\'')) {
                // Two quotes in a row stand for one inside the name; a single one closes it. So
                // 'A;B';1 gives the name A;B and leaves 1 as the first field.
                if (pos + 1 < text.size() && text[pos + 1] == QChar('\'')) {
                    name += QChar('\'');
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            name += text[pos++];
        }
        const int semi = text.indexOf(QChar(';'), pos);
        pos = semi < 0 ? static_cast<int>(text.size()) : semi + 1;
    } else {
        const int semi = text.indexOf(QChar(';'));
        name = semi < 0 ? text : text.left(semi);
        pos = semi < 0 ? static_cast<int>(text.size()) : semi + 1;
    }
    PropertyName = name;
    const QStringList rest = pos < text.size() ? text.mid(pos).split(QChar(';')) : QStringList();
    // Fields missing at the end read as empty text, hence 0 or false; extra ones are ignored.
    auto field = [&](int i) { return i < rest.size() ? rest[i] : QString(); };
    Alignment = ReadIntField(field(0));
    Visible = ReadBoolField(field(1));
    Width = ReadIntField(field(2));
    SortPosition = ReadIntField(field(3));
    Direction = ReadIntField(field(4));
}

// ---- TGridConfig

TGridConfig::~TGridConfig() = default;

void TGridConfig::Clear() { columns_.clear(); }

TGridColConfig* TGridConfig::AddColumn() {
    // The constructor is private and open only to this class as a friend, which std::make_unique
    // could not use. Holding each entry through a pointer keeps its address fixed when the vector
    // grows or is reordered.
    columns_.push_back(std::unique_ptr<TGridColConfig>(new TGridColConfig(this)));
    return columns_.back().get();
}

// Destroys the entry, so the caller's pointer is dead afterwards. A pointer that is not in the
// list is ignored.
void TGridConfig::RemoveColumn(TGridColConfig* column) {
    const auto it = std::find_if(columns_.begin(), columns_.end(), [&](const auto& c) { return c.get() == column; });
    if (it != columns_.end()) columns_.erase(it);
}

TGridColConfig* TGridConfig::GetColumn(int index) const {
    return index >= 0 && index < Count() ? columns_[index].get() : nullptr;
}

TGridColConfig* TGridConfig::FindColumn(const QString& name) const {
    for (const auto& c : columns_)
        if (c->PropertyName == name) return c.get();
    return nullptr;
}

int TGridConfig::IndexOf(const TGridColConfig* column) const {
    for (int i = 0; i < Count(); ++i)
        if (columns_[i].get() == column) return i;
    return -1;
}

TGridColConfig* TGridConfig::SortColumn(int position) const {
    for (const auto& c : columns_)
        if (c->SortPosition == position) return c.get();
    return nullptr;
}

int TGridConfig::SortColumnCount() const {
    int n = 0;
    for (const auto& c : columns_)
        if (c->SortPosition >= 0 && c->IsVisible()) ++n;
    return n;
}

void TGridConfig::ClearSort() {
    // The count is taken once, before the loop starts clearing the positions it is based on. -1
    // means unsorted, since 0 would be the first criterion.
    for (int position = SortColumnCount() - 1; position >= 0; --position)
        if (TGridColConfig* c = SortColumn(position)) {
            c->Direction = 0;
            c->SortPosition = -1;
        }
}

// The index is the final place, counted after the entry has been taken out: moving A to 2 in A, B,
// C, D gives B, C, A, D. An unknown name or an index out of range changes nothing.
void TGridConfig::MoveColumn(const QString& name, int index) {
    const int from = IndexOf(FindColumn(name));
    if (from < 0 || index < 0 || index >= Count() || from == index) return;
    auto entry = std::move(columns_[from]);
    columns_.erase(columns_.begin() + from);
    columns_.insert(columns_.begin() + index, std::move(entry));
}

// Tests the raw flags and not IsVisible, which itself calls this and would recurse without end.
bool TGridConfig::AnyShown() const {
    for (const auto& c : columns_)
        if (c->Visible && !c->Excluded) return true;
    return false;
}

// Empties the list first, so without data access the configuration is left with no columns.
void TGridConfig::Load(const QString& group, TSystemData* data) {
    Clear();
    {
        TDataScope d(data);
        if (!d) return;
        const QString owner = CurrentOwner();
        // Cut to the same length in Load, Save and Delete, so a long group name finds the rows it
        // was stored under.
        const QString g = group.left(kConfigGroupLength);
        const qint64 count = d->ReadConfigInt(owner, g, QStringLiteral("COLUMN_COUNT"));
        // a damaged count reads what rows there are, not millions of empty entries
        for (qint64 k = 0; k < std::min<qint64>(count, 1000); ++k)
            AddColumn()->FromText(d->ReadConfig(owner, g, QStringLiteral("COL_") + QString::number(k)));
    }
    // Entries without a name match no property and are dropped. Going backwards keeps the indexes
    // still to be visited valid.
    for (int i = Count() - 1; i >= 0; --i)
        if (columns_[i]->PropertyName.isEmpty()) columns_.erase(columns_.begin() + i);
}

bool TGridConfig::Save(const QString& group, bool commit, TSystemData* data) {
    TDataScope d(data);
    if (!d) return false;
    // Only a transaction begun here is rolled back here on failure; within the caller's, undoing
    // is left to the caller.
    const bool started = !d->InTransaction();
    if (started) d->StartTransaction();
    const QString owner = CurrentOwner();
    const QString g = group.left(kConfigGroupLength);
    bool ok = d->WriteConfigInt(owner, g, QStringLiteral("COLUMN_COUNT"), Count());
    for (int k = 0; ok && k < Count(); ++k)
        ok = d->WriteConfig(owner, g, QStringLiteral("COL_") + QString::number(k), columns_[k]->AsText());
    if (!ok) {
        // half a layout would load as a different one
        if (started) d->Rollback();
        return false;
    }
    // Passing false for commit holds back the commit only inside a transaction the caller had
    // already opened.
    if (commit || started) return d->Commit();
    return true;
}

void TGridConfig::Delete(const QString& group, TSystemData* data) {
    TDataScope d(data);
    if (!d) return;
    // The current data set count serves as the number of the new data set, which is closed again
    // after the statement. The whole group goes, the count and the columns alike, for the current
    // operator only.
    const int n = d->DataSetCount();
    d->ExecDts(n, QStringLiteral("DELETE FROM ") + d->GetTablePrefix() +
                      QStringLiteral("CONFIGURACION WHERE PROPIETARIO=") + SqlQuoted(CurrentOwner()) +
                      QStringLiteral(" AND GRUPO=") + SqlQuoted(group.left(kConfigGroupLength)));
    d->CloseDataSet(n);
    d->Commit();
}

std::vector<TGridColConfig*> TGridConfig::ListedColumns() const {
    std::vector<TGridColConfig*> out;
    for (const auto& c : columns_)
        if (!c->Excluded) out.push_back(c.get());
    return out;
}

void TGridConfig::ApplyChoice(const TChoice& choice) {
    std::vector<std::unique_ptr<TGridColConfig>> rebuilt;
    // Moves an entry out of columns_ and leaves an empty slot behind. The test for an empty slot
    // refuses a null entry, which would otherwise match one; an entry listed twice is taken only
    // once.
    auto take = [&](TGridColConfig* entry) {
        const auto it = std::find_if(columns_.begin(), columns_.end(), [&](const auto& c) { return c.get() == entry; });
        if (it == columns_.end() || !*it) return static_cast<TGridColConfig*>(nullptr);
        rebuilt.push_back(std::move(*it));
        return rebuilt.back().get();
    };
    for (const auto& [entry, ticked] : choice.listed)
        if (TGridColConfig* c = take(entry)) {
            c->SortPosition = -1;
            c->Direction = 0;
            c->Visible = ticked;
        }
    std::vector<std::unique_ptr<TGridColConfig>> rest;
    for (auto& c : columns_)
        if (c) rest.push_back(std::move(c));
    columns_ = std::move(rebuilt);
    // Third to first, so an entry chosen for two criteria ends with the more important position.
    // Criteria that were not listed, or were unticked in the dialog, are passed over.
    for (int position = 2; position >= 0; --position) {
        TGridColConfig* c = choice.criteria[position];
        if (!c || IndexOf(c) < 0 || !c->IsVisible()) continue;
        c->SortPosition = position;
        if (choice.descending[position]) c->Direction = 1;
    }
    if (SortColumn(2) && !SortColumn(1)) SortColumn(2)->SortPosition = 1;
    if (SortColumn(1) && !SortColumn(0)) SortColumn(1)->SortPosition = 0;
    // Put back only now, so the sort positions these entries carry play no part in the steps
    // above.
    for (auto& c : rest) {
        c->Visible = false;
        columns_.push_back(std::move(c));
    }
}

}  // namespace tarvelo
