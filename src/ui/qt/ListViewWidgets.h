// Private to the list view (ListView.cpp, ListColumns.cpp, ListItems.cpp, ListViewWidgets.cpp):
// the rows' treap, the door to the list view's protected members, and the Qt side, a QTreeView
// over a model that reads the rows of the list.
#pragma once

#include "ui/ComCtrls.h"
#include "ui/RowTreap.h"
#include "ui/qt/QtBridge.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace nuv {

// A row's node in its list's treap; the list's rows.
struct TListItemImpl : TRowNode<TListItem> {};
struct TListRows : TRowTreap<TListItem> {};

// ---------------------------------------------------------------------------------------------
// The Qt side of the list view

struct TListViewAccess {
    static bool CanChange(TCustomListView* lv, TListItem* it, TItemChange c) {
        return lv->CanChange(it, c);
    }
    static void Change(TCustomListView* lv, TListItem* it, TItemChange c) { lv->Change(it, c); }
    static void ColClick(TCustomListView* lv, int col) {
        if (col >= 0 && col < lv->columns_->Count())
            lv->ColClick(lv->Column(col));
    }
    static int RowCount(TCustomListView* lv) { return lv->items_ ? lv->items_->Count() : 0; }
    static TListItem* ItemOf(TCustomListView* lv, int row) {
        if (!lv->items_)
            return nullptr;
        return row >= 0 && row < lv->items_->Count() ? lv->items_->Item(row) : nullptr;
    }
    static int ColumnCount(TCustomListView* lv) { return lv->columns_ ? lv->columns_->Count() : 0; }
    static TListColumn* ColumnOf(TCustomListView* lv, int col) {
        return col >= 0 && col < ColumnCount(lv) ? lv->Column(col) : nullptr;
    }
    static bool Sorting(TCustomListView* lv) { return lv->sorting_ || !lv->items_; }
    static bool RowSelect(TCustomListView* lv) { return lv->rowSelect_; }
    // Gives a list's view, just made, the list's settings, font and columns.
    static void ViewMade(TCustomListView* lv);
    // Gives a list's view, if made, the list's settings: the one place where they reach it.
    static void ApplySettings(TCustomListView* lv);
};

namespace listview {

class ListViewWidget;

inline Qt::Alignment QtAlignment(TAlignment a) {
    return (a == taCenter         ? Qt::AlignHCenter
            : a == taRightJustify ? Qt::AlignRight
                                  : Qt::AlignLeft) |
           Qt::AlignVCenter;
}

// The rows of the list view as a flat table: row r is the list's r-th TListItem, column 0 its
// caption and column c its (c-1)-th sub-item. The texts are read from the items when shown, so
// a changed text only has to announce its row.
class ListModel : public QAbstractItemModel {
public:
    explicit ListModel(QObject* parent) : QAbstractItemModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        TCustomListView* lv = List();
        return parent.isValid() || lv == nullptr ? 0 : TListViewAccess::RowCount(lv);
    }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return columns_; }
    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override {
        if (parent.isValid() || row < 0 || column < 0 || column >= columns_ || row >= rowCount())
            return QModelIndex();
        return createIndex(row, column);
    }
    QModelIndex parent(const QModelIndex&) const override { return QModelIndex(); }
    QModelIndex sibling(int row, int column, const QModelIndex&) const override {
        return index(row, column);
    }
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override {
        return !parent.isValid() && rowCount() > 0;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || List() == nullptr)
            return {};
        TListItem* it = TListViewAccess::ItemOf(List(), index.row());
        if (it == nullptr)
            return {};
        int c = index.column();
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            if (c == 0)
                return ToQString(it->Caption());
            TStrings* sub = it->SubItems();
            return c - 1 < sub->Count() ? ToQString(sub->Get(c - 1)) : QString();
        }
        if (role == Qt::TextAlignmentRole)
            if (TListColumn* col = TListViewAccess::ColumnOf(List(), c))
                return static_cast<int>(QtAlignment(col->Alignment()));
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || List() == nullptr)
            return {};
        TListColumn* col = TListViewAccess::ColumnOf(List(), section);
        if (role == Qt::DisplayRole)
            return col != nullptr ? ToQString(col->Caption()) : QString::number(section + 1);
        if (role == Qt::TextAlignmentRole && col != nullptr)
            return static_cast<int>(QtAlignment(col->Alignment()));
        return {};
    }

    // The number of columns shown (at least one, for the captions).
    void SetColumns(int n) {
        n = std::max(1, n);
        if (n > columns_) {
            beginInsertColumns(QModelIndex(), columns_, n - 1);
            columns_ = n;
            endInsertColumns();
        } else if (n < columns_) {
            beginRemoveColumns(QModelIndex(), n, columns_ - 1);
            columns_ = n;
            endRemoveColumns();
        }
        emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
        int rows = rowCount();
        if (rows > 0)
            emit dataChanged(index(0, 0), index(rows - 1, columns_ - 1));
    }
    void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, columns_ - 1)); }
    void BeginInsert(int row) { beginInsertRows(QModelIndex(), row, row); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int row) { beginRemoveRows(QModelIndex(), row, row); }
    void EndRemove() { endRemoveRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }

    TCustomListView* List() const { return list; }
    // The list view whose rows are shown: set once it is built, nullptr once it is being freed
    // (the widget and its model outlive it).
    TCustomListView* list = nullptr;
    int columns_ = 1;
};

// Asks OnChanging before the selection of a row changes; refused rows keep their state.
class VetoSelectionModel : public QItemSelectionModel {
public:
    VetoSelectionModel(QAbstractItemModel* model, ListViewWidget* view)
        : QItemSelectionModel(model, model), view_(view) {}
    void select(const QItemSelection& selection,
                QItemSelectionModel::SelectionFlags command) override;
    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override {
        select(QItemSelection(index, index), command);
    }

private:
    ListViewWidget* view_;
};

// The Qt view of a list view's rows: made inside the list view's widget (ListViewBox) when that
// is first shown, or earlier when something needs it.
class ListViewWidget : public QTreeView {
public:
    ListViewWidget(ListModel* listModel, QWidget* parent) : QTreeView(parent), rows(listModel) {
        setModel(rows);
        setRootIsDecorated(false);
        setUniformRowHeights(true);
        setItemsExpandable(false);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        header()->setSectionsMovable(false);
        header()->setSectionsClickable(true);
        header()->setStretchLastSection(false);
        setSelectionModel(new VetoSelectionModel(rows, this));
        QObject::connect(header(), &QHeaderView::sectionClicked, this, [this](int col) {
            if (auto* lv = List())
                Guarded([&] { TListViewAccess::ColClick(lv, col); });
        });
        QObject::connect(
            selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& sel, const QItemSelection& desel) { Report(sel, desel); });
    }
    TCustomListView* List() const { return rows->list; }
    int RowOf(const QModelIndex& i) const { return i.isValid() ? i.row() : -1; }
    int ColumnCount() const { return rows->columnCount(); }
    QModelIndex IndexOf(const TListItem* it) const {
        return it->Impl()->linked ? rows->index(it->Index(), 0) : QModelIndex();
    }
    bool RowSelected(int row) const { return selectionModel()->isSelected(rows->index(row, 0)); }
    ListModel* rows;
    // With HideSelection the selected rows look like the others while the window is inactive;
    // without it they show in the button face colour. Applied to each row as it is drawn, so
    // that the list's own colours stay inherited and a later colour change is followed.
    bool hideSelection = true;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        if (hideSelection) {
            o.palette.setColor(QPalette::Inactive, QPalette::Highlight,
                               o.palette.color(QPalette::Inactive, QPalette::Base));
            o.palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                               o.palette.color(QPalette::Inactive, QPalette::Text));
        } else {
            o.palette.setColor(QPalette::Inactive, QPalette::Highlight, ToQColor(clBtnFace));
            o.palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                               ToQColor(clWindowText));
        }
        QTreeView::drawRow(painter, o, index);
    }

private:
    void Report(const QItemSelection& sel, const QItemSelection& desel) {
        TCustomListView* lv = List();
        if (lv == nullptr || TListViewAccess::Sorting(lv))
            return;
        TComponentRef<TControl> self(lv);
        auto rows = [this](const QItemSelection& s) {
            std::vector<int> r;
            for (const QModelIndex& i : s.indexes())
                if (i.column() == 0)
                    r.push_back(RowOf(i));
            return r;
        };
        for (int row : rows(desel)) {
            if (TListItem* it = TListViewAccess::ItemOf(lv, row)) {
                TListViewAccess::Change(lv, it, ctState);
                if (!self)
                    return;
                lv->OnSelectItem(lv, it, false);
                if (!self)
                    return;
            }
        }
        for (int row : rows(sel)) {
            if (TListItem* it = TListViewAccess::ItemOf(lv, row)) {
                TListViewAccess::Change(lv, it, ctState);
                if (!self)
                    return;
                lv->OnSelectItem(lv, it, true);
                if (!self)
                    return;
            }
        }
    }
};

// A list view's widget: a plain box that holds the rows' model from the start and the view over
// them once it is needed. A Qt tree view with its header costs as much to make as a dozen edits,
// and a form keeps its lists mostly on pages and panels that are not shown when it opens (or
// never), so the view is made when the box is first shown, or when a caller needs what only the
// view knows (a column sized to its texts, a row to select or scroll to). Until then the
// settings wait in the list view's fields and no row is selected or focused; the view takes them
// all when made. Keys, mouse and focus reach the list view through the view as through any
// widget inside a control.
class ListViewBox : public TWidget<QWidget> {
public:
    explicit ListViewBox(TControl* c) : TWidget<QWidget>(c), rows(new ListModel(this)) {
        // Tools that read the widget tree see a list here before its view exists.
        setProperty("listView", true);
    }
    ListViewWidget* View();
    ListModel* rows;
    ListViewWidget* view = nullptr;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Show && view == nullptr && control != nullptr)
            Guarded([&] { View(); });
        return TWidget<QWidget>::event(e);
    }
    void resizeEvent(QResizeEvent* e) override {
        TWidget<QWidget>::resizeEvent(e);
        if (view != nullptr)
            view->setGeometry(rect());
    }
};

ListViewBox* BoxOf(const TControl* c);
// The view of a list view, made if it is not yet.
ListViewWidget* ViewOf(const TControl* c);
// The view of a list view if it is made: nullptr before (nothing selected, nothing to adjust).
ListViewWidget* MadeViewOf(const TControl* c);
TControlWidget* ListViewFactory(TControl* c);

} // namespace listview

} // namespace nuv
