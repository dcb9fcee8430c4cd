// The Qt side of the list view: the selection model that asks before a row's selection
// changes, the delegate, the box that makes the view when it is first needed, and the settings
// of the list view given to its view.
#include "ui/qt/ListViewWidgets.h"

#include <QStyledItemDelegate>

namespace nuv {

namespace listview {

// Works out each row's state after the command, asks OnChanging about every row whose state would
// change, and applies the outcome as one complete selection.
void VetoSelectionModel::select(const QItemSelection& selection,
                                QItemSelectionModel::SelectionFlags command) {
    TCustomListView* lv = view_->List();
    // With no list, a sort in progress or no OnChanging handler, the command is applied as given.
    if (lv == nullptr || TListViewAccess::Sorting(lv) || !lv->OnChanging.Assigned()) {
        QItemSelectionModel::select(selection, command);
        return;
    }
    int rows = model()->rowCount();
    std::vector<bool> before(static_cast<std::size_t>(rows)), after(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r)
        before[static_cast<std::size_t>(r)] = isRowSelected(r, QModelIndex());
    after = before;
    // Clear empties the target first; Select, Deselect or Toggle then apply to the rows named.
    if (command & QItemSelectionModel::Clear)
        std::fill(after.begin(), after.end(), false);
    for (const QModelIndex& i : selection.indexes()) {
        // Rows are judged only by their column 0 cell, so a selection spanning several columns
        // counts each row once.
        if (i.column() != 0)
            continue;
        auto r = static_cast<std::size_t>(i.row());
        // The flags are checked in order Select, Deselect, Toggle; a selected row that is toggled
        // ends up unselected.
        if (command & QItemSelectionModel::Select)
            after[r] = true;
        else if (command & QItemSelectionModel::Deselect)
            after[r] = false;
        else if (command & QItemSelectionModel::Toggle)
            after[r] = !before[r];
    }
    QItemSelection result;
    int columns = std::max(1, model()->columnCount());
    for (int r = 0; r < rows; ++r) {
        auto ur = static_cast<std::size_t>(r);
        bool state = after[ur];
        if (after[ur] != before[ur]) {
            TListItem* it = TListViewAccess::ItemOf(lv, r);
            // A veto keeps the row's old state: a row that would be deselected stays selected.
            if (it != nullptr && !TListViewAccess::CanChange(lv, it, ctState))
                state = before[ur];
        }
        if (state)
            result.select(model()->index(r, 0), model()->index(r, columns - 1));
    }
    // The result lists every selected row, so ClearAndSelect replaces the whole selection.
    QItemSelectionModel::select(result, QItemSelectionModel::ClearAndSelect);
}

namespace {

// Without RowSelect only the caption column shows the selection.
class ListViewDelegate : public QStyledItemDelegate {
public:
    ListViewDelegate(QObject* parent, ListViewWidget* view)
        : QStyledItemDelegate(parent), view_(view) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        TCustomListView* lv = view_->List();
        // Without RowSelect, cells after column 0 are painted as not selected.
        if (lv != nullptr && !TListViewAccess::RowSelect(lv) && index.column() > 0)
            o.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(p, o, index);
    }

private:
    ListViewWidget* view_;
};

} // namespace

ListViewBox* BoxOf(const TControl* c) {
    return c != nullptr ? dynamic_cast<ListViewBox*>(WidgetOf(c)) : nullptr;
}

ListViewWidget* ViewOf(const TControl* c) {
    ListViewBox* box = BoxOf(c);
    return box != nullptr ? box->View() : nullptr;
}

// Unlike ViewOf, this never creates the view; it returns null until the view is made.
ListViewWidget* MadeViewOf(const TControl* c) {
    ListViewBox* box = BoxOf(c);
    return box != nullptr ? box->view : nullptr;
}

TControlWidget* ListViewFactory(TControl* c) {
    return new ListViewBox(c);
}

// The first call makes the view; later calls return the same one.
ListViewWidget* ListViewBox::View() {
    if (view != nullptr)
        return view;
    view = new ListViewWidget(rows, this);
    // The delegate's parent is the view, which deletes it along with itself.
    view->setItemDelegate(new ListViewDelegate(view, view));
    view->setGeometry(rect());
    setFocusProxy(view);
    // ViewMade applies the font, the update lock and the columns that were set before the view
    // existed.
    if (auto* lv = dynamic_cast<TCustomListView*>(control))
        TListViewAccess::ViewMade(lv);
    // A child made inside a widget already shown is shown only when asked.
    if (isVisible())
        view->show();
    return view;
}

} // namespace listview

using namespace listview;

void TListViewAccess::ApplySettings(TCustomListView* lv) {
    ListViewWidget* w = MadeViewOf(lv);
    if (w == nullptr)
        return;
    // Copies every setting to the view; it runs after each setter and at the end of SyncColumns.
    w->hideSelection = lv->hideSelection_;
    w->setSelectionMode(lv->multiSelect_ ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::SingleSelection);
    w->setAllColumnsShowFocus(lv->rowSelect_);
    w->header()->setSectionsClickable(lv->columnClick_);
    // The header stays hidden while there are no columns, even with ShowColumnHeaders on.
    w->header()->setVisible(lv->showColumnHeaders_ && ColumnCount(lv) > 0);
    w->viewport()->update();
}

void TListViewAccess::ViewMade(TCustomListView* lv) {
    ListViewWidget* w = MadeViewOf(lv);
    w->header()->setFont(ToQFont(*lv->Font()));
    // A BeginUpdate made before the view existed had no widget to stop, so it takes effect here.
    if (lv->items_ && lv->items_->updateCount_ > 0)
        w->setUpdatesEnabled(false);
    lv->SyncColumns(); // the widths, then the settings
}

} // namespace nuv
