#pragma once
// The per-user column layout of an object grid: which columns, in which order, visible
// or not, how wide, how aligned, and up to three sort criteria. Entry i is grid column i.
// Stored in CONFIGURACION under a group ("BROWSE:" or "SEARCH:" and the class name).
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QWidget;

namespace tarvelo {

class TGridConfig;
class TSystemData;

// A cell's or a column header's room for a text in the lists' font: the text and the
// cell's margins. A column laid out by default is never narrower than its header's.
int ListCellWidth(const QString& text);

class TGridColConfig {
public:
    TGridConfig* Owner() const { return owner_; }

    QString PropertyName;
    QString Caption;    // not stored: the owning window sets it each time
    int Alignment = 0;  // 0 left, 1 right, 2 centre
    bool Visible = false;
    int Width = 0;
    int SortPosition = 0;   // -1 none; 0, 1, 2
    int Direction = 0;      // 0 ascending, 1 descending
    bool Excluded = false;  // never shown nor listed; not stored

    // Visible and not excluded; with no such entry in the whole configuration, every
    // entry that is not excluded counts as visible.
    bool IsVisible() const;
    int GetIndex() const;
    int VisibleIndex() const;

    // 'NAME';alignment;-1|0;width;sort position;direction
    QString AsText() const;
    void FromText(const QString& text);

private:
    friend class TGridConfig;
    explicit TGridColConfig(TGridConfig* owner) : owner_(owner) {}
    TGridConfig* owner_;
};

class TGridConfig {
public:
    TGridConfig() = default;
    ~TGridConfig();
    TGridConfig(const TGridConfig&) = delete;
    TGridConfig& operator=(const TGridConfig&) = delete;

    void Clear();
    TGridColConfig* AddColumn();
    void RemoveColumn(TGridColConfig* column);
    TGridColConfig* GetColumn(int index) const;
    TGridColConfig* FindColumn(const QString& name) const;  // exact, case-sensitive
    int Count() const { return static_cast<int>(columns_.size()); }
    int IndexOf(const TGridColConfig* column) const;
    TGridColConfig* SortColumn(int position) const;
    // Entries with a sort position that count as visible.
    int SortColumnCount() const;
    void ClearSort();
    void MoveColumn(const QString& name, int index);
    bool AnyShown() const;  // an entry visible and not excluded

    // Storage under the logged-in operator (the data manager's current user). `data` may
    // be given to share a unit of work; without one each call acquires its own.
    void Load(const QString& group, TSystemData* data = nullptr);
    // False when a value could not be written (nothing committed then).
    bool Save(const QString& group, bool commit, TSystemData* data = nullptr);
    void Delete(const QString& group, TSystemData* data = nullptr);

    // The dialog; true when the operator confirmed it.
    bool Configure(QWidget* parent = nullptr);

    // What the dialog hands back: the listed entries in the list's order with their
    // ticks, and the three criteria (an entry, or none) with their "Descendente".
    struct TChoice {
        std::vector<std::pair<TGridColConfig*, bool>> listed;
        TGridColConfig* criteria[3] = {nullptr, nullptr, nullptr};
        bool descending[3] = {false, false, false};
    };
    // The entries the dialog lists (not excluded), in list order.
    std::vector<TGridColConfig*> ListedColumns() const;
    // Applies a confirmed dialog: new order and visibility, the criteria third to
    // first, the gaps closed, the excluded entries moved to the end, not visible.
    void ApplyChoice(const TChoice& choice);

private:
    std::vector<std::unique_ptr<TGridColConfig>> columns_;
};

// The settings table's limits.
constexpr int kConfigGroupLength = 50;

}  // namespace tarvelo
