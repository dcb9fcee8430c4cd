// The list view (TCustomListView, TListView): its settings, selection, sorting and the
// columns and rows shown through its widget (ListViewWidgets.h).
#include "ui/qt/ListViewWidgets.h"

#include "ui/ExtCtrls.h"
#include "ui/PropGroups.h"

#include <cstdint>
#include <unordered_set>

namespace nuv {

using namespace listview;

// ---------------------------------------------------------------------------------------------
// TCustomListView

const TClassInfo& TCustomListView::StaticClassInfo() {
    static const TClassInfo info("TCustomListView", &TWinControl::StaticClassInfo());
    return info;
}

const TClassInfo& TListView::StaticClassInfo() {
    // The lambda builds the property table once, on the first call; every later call returns the
    // same table.
    static const TClassInfo info = [] {
        TClassInfo i("TListView", &TCustomListView::StaticClassInfo());
        AddStandardProps(i, pgInput | pgAlign);
        i.Bool<TCustomListView>("ColumnClick", &TCustomListView::ColumnClick,
                                &TCustomListView::SetColumnClick);
        i.Object<TCustomListView, TListColumns>(
            "Columns", "TListColumns", &TCustomListView::Columns, &TCustomListView::SetColumns);
        i.Bool<TCustomListView>("HideSelection", &TCustomListView::HideSelection,
                                &TCustomListView::SetHideSelection);
        i.Object<TCustomListView, TListItems>("Items", "TListItems", &TCustomListView::Items,
                                              &TCustomListView::SetItems);
        i.Bool<TCustomListView>("MultiSelect", &TCustomListView::MultiSelect,
                                &TCustomListView::SetMultiSelect);
        i.Bool<TCustomListView>("ReadOnly", &TCustomListView::ReadOnly,
                                &TCustomListView::SetReadOnly);
        i.Bool<TCustomListView>("RowSelect", &TCustomListView::RowSelect,
                                &TCustomListView::SetRowSelect);
        i.Bool<TCustomListView>("ShowColumnHeaders", &TCustomListView::ShowColumnHeaders,
                                &TCustomListView::SetShowColumnHeaders);
        i.Enum<TCustomListView>("SortType", "TSortType", {"stNone", "stData", "stText", "stBoth"},
                                &TCustomListView::SortType, &TCustomListView::SetSortType);
        i.Enum<TCustomListView>("ViewStyle", "TViewStyle",
                                {"vsIcon", "vsSmallIcon", "vsList", "vsReport"},
                                &TCustomListView::ViewStyle, &TCustomListView::SetViewStyle);
        i.Event<TCustomListView>("OnChange", "TLVChangeEvent", &TCustomListView::OnChange);
        i.Event<TCustomListView>("OnChanging", "TLVChangingEvent", &TCustomListView::OnChanging);
        i.Event<TCustomListView>("OnColumnClick", "TLVColumnClickEvent",
                                 &TCustomListView::OnColumnClick);
        i.Event<TCustomListView>("OnCompare", "TLVCompareEvent", &TCustomListView::OnCompare);
        i.Event<TCustomListView>("OnSelectItem", "TLVSelectItemEvent",
                                 &TCustomListView::OnSelectItem);
        return i;
    }();
    return info;
}

TCustomListView::TCustomListView(TComponent* owner)
    : TWinControl(owner, &ListViewFactory), columns_(std::make_unique<TListColumns>(this)),
      items_(std::make_unique<TListItems>(this)) {
    // The row model gets a back pointer so it can read this list's rows and columns when the view
    // asks for them.
    if (ListViewBox* w = BoxOf(this))
        w->rows->list = this;
    Impl()->colorRole = QPalette::Base; // the view inside shows the colour
    SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks});
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 250, 150);
    // The default single selection is stored here; ApplySettings passes it on only once the view
    // exists.
    SetMultiSelect(false);
    // The model learns the column count at once; while there are none, ApplySettings hides the
    // header.
    SyncColumns();
}

TCustomListView::~TCustomListView() {
    // The items go first, while the model still points at this list, because their destructor
    // resets the model through BoxOf.
    items_.reset();
    if (ListViewBox* w = BoxOf(this)) {
        // The list is detached inside a reset so the view drops its indexes before the model stops
        // reading this list.
        w->rows->BeginReset();
        w->rows->list = nullptr;
        w->rows->EndReset();
    }
    columns_.reset();
}

void TCustomListView::SyncColumns() {
    ListViewBox* box = BoxOf(this);
    // columns_ is null once the destructor has reset it.
    if (box == nullptr || !columns_)
        return;
    int n = columns_->Count();
    // The captions, alignments and texts are read from the columns and rows when shown.
    box->rows->SetColumns(n);
    // The widths and the header wait for the view (ViewMade).
    ListViewWidget* w = box->view;
    if (w == nullptr)
        return;
    for (int i = 0; i < n; ++i) {
        TListColumn* c = Column(i);
        // Both special widths size the column to its contents. The header width must also fit the
        // caption plus 16 pixels: contents 40 and a caption 70 wide give 86.
        if (c->width_ == ColumnTextWidth || c->width_ == ColumnHeaderWidth) {
            w->resizeColumnToContents(i);
            if (c->width_ == ColumnHeaderWidth) {
                QFontMetrics fm(w->header()->font());
                w->setColumnWidth(i, std::max(w->columnWidth(i),
                                              fm.horizontalAdvance(ToQString(c->Caption())) + 16));
            }
        } else {
            // Any other value is a width in pixels.
            w->setColumnWidth(i, c->width_);
        }
    }
    TListViewAccess::ApplySettings(this); // the header shows only when there are columns
}

void TCustomListView::SyncRow(TListItem* item) {
    ListViewBox* w = BoxOf(this);
    if (w == nullptr || !item->impl_->linked)
        return;
    // Only this row is redrawn; its position comes from the treap.
    w->rows->RowChanged(item->Index());
    // A longer text may widen the columns sized to their texts.
    FitTextColumns();
}

void TCustomListView::FitTextColumns() {
    ListViewWidget* w = MadeViewOf(this);
    // Only text-sized columns are refitted; header-sized columns keep the width SyncColumns gave
    // them.
    if (w != nullptr && columns_)
        for (int c = 0; c < columns_->Count(); ++c)
            if (Column(c)->width_ == ColumnTextWidth)
                w->resizeColumnToContents(c);
}

void TCustomListView::SetMultiSelect(bool v) {
    multiSelect_ = v;
    TListViewAccess::ApplySettings(this);
}

void TCustomListView::SetRowSelect(bool v) {
    rowSelect_ = v;
    TListViewAccess::ApplySettings(this);
}

void TCustomListView::SetHideSelection(bool v) {
    if (hideSelection_ == v)
        return;
    hideSelection_ = v;
    TListViewAccess::ApplySettings(this);
}

void TCustomListView::SetShowColumnHeaders(bool v) {
    showColumnHeaders_ = v;
    TListViewAccess::ApplySettings(this);
}

void TCustomListView::SetColumnClick(bool v) {
    columnClick_ = v;
    TListViewAccess::ApplySettings(this);
}

void TCustomListView::SetSortType(TSortType v) {
    if (sortType_ == v)
        return;
    sortType_ = v;
    // Switching to stNone or stData keeps the current order; only the text sorts run AlphaSort.
    if (v == stText || v == stBoth)
        AlphaSort();
}

TListItem* TCustomListView::Selected() const {
    ListViewWidget* w = MadeViewOf(this);
    if (w == nullptr)
        return nullptr;
    // Returns the first selected row in list order, or null when there is no view or no selection.
    for (int r = 0, n = items_->Count(); r < n; ++r)
        if (w->RowSelected(r))
            return items_->Item(r);
    return nullptr;
}

void TCustomListView::SetSelected(TListItem* item) {
    // The row becomes both the only selected row and the current row; passing null only clears the
    // selection.
    ClearSelection();
    if (item != nullptr) {
        item->SetSelected(true);
        item->SetFocused(true);
    }
}

TListItem* TCustomListView::ItemFocused() const {
    ListViewWidget* w = MadeViewOf(this);
    QModelIndex cur = w != nullptr ? w->currentIndex() : QModelIndex();
    // A current index at or past the last row gives null.
    return cur.isValid() && cur.row() < items_->Count() ? items_->Item(cur.row()) : nullptr;
}

void TCustomListView::SetItemFocused(TListItem* item) {
    if (item != nullptr)
        item->SetFocused(true);
    else if (TListItem* cur = ItemFocused())
        cur->SetFocused(false);
}

int TCustomListView::SelCount() const {
    ListViewWidget* w = MadeViewOf(this);
    if (w == nullptr)
        return 0;
    int n = 0;
    for (int r = 0, rows = items_->Count(); r < rows; ++r)
        if (w->RowSelected(r))
            ++n;
    return n;
}

void TCustomListView::ClearSelection() {
    for (TListItem* it : items_->All())
        if (it->Selected())
            it->SetSelected(false);
}

void TCustomListView::SelectAll() {
    for (TListItem* it : items_->All())
        it->SetSelected(true);
}

TListItem* TCustomListView::GetNextItem(TListItem* start, TSearchDirection,
                                        TItemStates states) const {
    // The search starts after start; a start not in this list gives IndexOf -1, so the search
    // begins at row 0.
    int from = start == nullptr ? 0 : items_->IndexOf(start) + 1;
    for (int i = from; i < items_->Count(); ++i) {
        TListItem* it = items_->Item(i);
        // Every requested state must hold; with an empty set, the first row searched is returned.
        if (states.Contains(isSelected) && !it->Selected())
            continue;
        if (states.Contains(isFocused) && !it->Focused())
            continue;
        return it;
    }
    return nullptr;
}

bool TCustomListView::AlphaSort() {
    return CustomSort(nullptr, 0);
}

bool TCustomListView::CustomSort(const TLVCompare& compare, std::intptr_t data) {
    std::vector<TListItem*> order = items_->All();
    // The comparer is chosen in this order: the compare passed in, then OnCompare, then a
    // locale-aware caption compare. OnCompare gets data cut to int and writes into r, which means
    // equal if the handler leaves it at 0.
    auto cmp = [&](TListItem* a, TListItem* b) {
        int r = 0;
        if (compare) {
            r = compare(a, b, data);
        } else if (OnCompare.Assigned()) {
            OnCompare(this, a, b, static_cast<int>(data), r);
        } else {
            r = QString::localeAwareCompare(ToQString(a->caption_), ToQString(b->caption_));
        }
        return r < 0;
    };
    // stable_sort keeps equal rows in their old order; two rows both captioned "a" keep their
    // relative places.
    std::stable_sort(order.begin(), order.end(), cmp);
    Reorder(order);
    // Always reports success.
    return true;
}

void TCustomListView::Reorder(const std::vector<TListItem*>& order) {
    ListViewBox* box = BoxOf(this);
    ListViewWidget* w = MadeViewOf(this); // no view: no row selected or focused
    // sorting_ stays set to the end, so the reset and the restored selection do not ask
    // OnChanging.
    sorting_ = true;
    // The focus and selection are read before the rebuild because the model reset drops them.
    TListItem* focused = ItemFocused();
    // The selected rows, in their new order.
    std::unordered_set<TListItem*> wasSelected;
    // Rows are read by position before the reset; the set then filters order in a single pass.
    if (w != nullptr)
        for (int r = 0, n = items_->Count(); r < n; ++r)
            if (w->RowSelected(r))
                wasSelected.insert(items_->Item(r));
    std::vector<TListItem*> selected;
    for (TListItem* it : order)
        if (wasSelected.count(it) != 0)
            selected.push_back(it);
    if (box != nullptr)
        box->rows->BeginReset();
    // The treap is rebuilt by appending the rows in their sorted order.
    items_->rows_->Clear();
    for (TListItem* it : order)
        items_->rows_->Insert(items_->rows_->Count(), it->impl_.get());
    if (box != nullptr)
        box->rows->EndReset();
    if (w != nullptr) {
        QItemSelection sel;
        // Each selected row spans column 0 to the last column: with 3 columns, 0 to 2. With no
        // columns, last is 0.
        int last = std::max(0, w->ColumnCount() - 1);
        for (TListItem* it : selected) {
            QModelIndex i = w->IndexOf(it);
            sel.select(i, i.siblingAtColumn(last));
        }
        // The qualified call goes past VetoSelectionModel's override, so the restored selection is
        // never vetoed.
        w->selectionModel()->QItemSelectionModel::select(sel, QItemSelectionModel::ClearAndSelect);
        if (focused != nullptr)
            w->selectionModel()->setCurrentIndex(w->IndexOf(focused),
                                                 QItemSelectionModel::NoUpdate);
    }
    sorting_ = false;
}

int TCustomListView::StringWidth(const std::string& text) const {
    // Measured with the control's font.
    return QFontMetrics(ToQFont(*Font())).horizontalAdvance(ToQString(text));
}

bool TCustomListView::CanChange(TListItem* item, TItemChange change) {
    // If the handler leaves allow untouched, the change goes ahead.
    bool allow = true;
    OnChanging(this, item, change, allow);
    return allow;
}

void TCustomListView::Change(TListItem* item, TItemChange change) {
    OnChange(this, item, change);
}

void TCustomListView::ColClick(TListColumn* column) {
    OnColumnClick(this, column);
}

LRESULT TCustomListView::DialogCode() const {
    // Asks for the arrow keys and typed characters, so dialog navigation leaves them to the list.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void TCustomListView::FontChanged() {
    TWinControl::FontChanged();
    // The header font is set here only once the view exists; ViewMade sets it when the view is
    // made.
    if (ListViewWidget* w = MadeViewOf(this))
        w->header()->setFont(ToQFont(*Font()));
}

void TCustomListView::WndProc(TMessage& m) {
    TWinControl::WndProc(m);
}

} // namespace nuv
