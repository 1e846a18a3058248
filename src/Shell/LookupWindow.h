#pragma once
// The lookup window ("Busqueda"): the operator picks one object of a class by a search
// field and a key text from a grid of the class's active rows. The caller hands it an
// object; on Accept the chosen row is loaded into that object by its UUID.
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "Framework/Ui/FormBase.h"
#include "Framework/Ui/GridConfig.h"
#include "Shell/BrowseGrid.h"

class QAction;
class QComboBox;
class QEventLoop;
class QLineEdit;
class QTableView;

namespace tarvelo {

class TSystemObjectQuery;

// One entry of the search-field list.
struct TSearchField {
    QString caption;
    int propertyIndex = -1;                          // the object's property
    const TSystemObjectClass* fieldClass = nullptr;  // the referenced class of a link or bag field
    QString fieldName;                               // that class's property; empty for own fields
};
std::vector<TSearchField> SearchFields(TSystemObject& object);
// The field selected at first: the one captioned as the class's first display field.
int InitialSearchField(TSystemObject& object, const std::vector<TSearchField>& fields);
// " AND <column> ..." for the key typed in `field`; empty for an empty key. `query` has
// selected the object's class (the aliases of referenced objects come from it).
QString LookupKeyCondition(TSystemObject& object, TSystemObjectQuery& query, const TSearchField& field,
                           const QString& key);

// Rows moved by Page Up and Page Down.
constexpr int kLookupPageSize = 10;
// Fewer rows than this and the window searches at once.
constexpr int kLookupSearchAtOnce = 200;

class TfrmSearchObject : public TfrmDB {
    Q_OBJECT
public:
    explicit TfrmSearchObject(QWidget* parent = nullptr);
    ~TfrmSearchObject() override;

    // What the caller sets before showing.
    void SetObject(TSystemObject* object) { object_ = object; }
    void SetExtraCondition(const QString& condition) { extraCondition_ = condition; }
    void SetInitialKey(const QString& key) { initialKey_ = key; }

    // Shows modally; 1 when a row was chosen (the object now holds it).
    int Execute();
    // What showing does (the layout, the caption, the first search); Execute calls it.
    void Prepare();

    void Search();
    void Accept();
    void Cancel();
    void AutoFit(bool everyDisplayed, int minimum);
    bool ConfigureColumns();
    void HeaderDoubleClick(int column, int x);
    void TableChanged(const QString& tableName) override;
    void SelectRow(int gridRow);
    int SelectedRow() const;  // grid row, 0 when none

    int Result() const { return result_; }
    TBrowseGrid* Grid() const { return grid_; }
    QTableView* View() const { return view_; }
    QComboBox* Fields() const { return fields_; }
    QLineEdit* KeyEdit() const { return key_; }
    const std::vector<TSearchField>& SearchFieldList() const { return searchFields_; }
    TGridConfig& Config() { return config_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void LayoutColumns();
    void SaveLayout();
    QString Group() const;
    QString ExtraConditionPart() const;

    TSystemObject* object_ = nullptr;
    QString extraCondition_;
    QString initialKey_;
    TGridConfig config_;
    int columnsInUse_ = 0;
    std::vector<TSearchField> searchFields_;
    TBrowseGrid* grid_;
    QTableView* view_;
    QComboBox* fields_;
    QLineEdit* key_;
    int result_ = 0;
    bool saved_ = false;
    QPointer<QEventLoop> loop_;
};

// The shell's lookup: the window on the template's class.
bool RunLookup(TSystemObject* templateObject, const QString& condition, const QString& searchText,
               const QString& caption);

}  // namespace tarvelo
