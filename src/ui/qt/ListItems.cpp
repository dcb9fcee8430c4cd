// The rows of a list view: TListItem and TListItems, kept in a TRowTreap and announced to the
// rows' model of the list's widget.
#include "ui/qt/ListViewWidgets.h"

namespace nuv {

using namespace listview;

// ---------------------------------------------------------------------------------------------
// Rows

const TClassInfo& TListItem::StaticClassInfo() {
    static const TClassInfo info("TListItem", &TPersistent::StaticClassInfo());
    return info;
}

// The row owns its subitem list and its impl; impl->item points back at the row because the treap
// holds only impls, and Item() gets the row back through it.
TListItem::TListItem(TListItems* owner)
    : owner_(owner), subItems_(std::make_unique<TStringList>()),
      impl_(std::make_unique<TListItemImpl>()) {
    impl_->item = this;
    // Any change to the subitems redraws this row in the view; a row not in a list view does
    // nothing.
    subItems_->OnChange = TNotifyEvent([this](TObject*) {
        if (TCustomListView* lv = ListView())
            lv->SyncRow(this);
    });
}

TListItem::~TListItem() {
    // The handler captures this, so it is dropped before the row's members start going away.
    subItems_->OnChange = nullptr;
    // A row freed while still in its list leaves the list first.
    if (owner_ != nullptr && impl_->linked)
        owner_->Unlink(this);
}

TCustomListView* TListItem::ListView() const {
    return owner_ != nullptr ? owner_->Owner() : nullptr;
}

TStrings* TListItem::SubItems() const {
    return subItems_.get();
}
void TListItem::SetSubItems(TStrings* v) {
    subItems_->Assign(v);
}

void TListItem::SetCaption(const std::string& v) {
    // An unchanged caption fires no events and causes no sort.
    if (caption_ == v)
        return;
    TCustomListView* lv = ListView();
    // OnChanging may veto the edit; a row with no list view has nobody to ask and simply stores
    // the caption.
    if (lv != nullptr && !TListViewAccess::CanChange(lv, this, ctText))
        return;
    caption_ = v;
    if (lv == nullptr)
        return;
    lv->SyncRow(this);
    TListViewAccess::Change(lv, this, ctText);
    // A new caption can move the row when the list sorts by text, so the whole list is sorted
    // again.
    if (lv->SortType() == stText || lv->SortType() == stBoth)
        lv->AlphaSort();
}

bool TListItem::Selected() const {
    // MadeViewOf never creates the view, so before the view exists no row reads as selected.
    ListViewWidget* w = MadeViewOf(ListView());
    if (w == nullptr || !impl_->linked)
        return false;
    return w->selectionModel()->isSelected(w->IndexOf(this));
}

void TListItem::SetSelected(bool v) {
    // Selecting makes the view if needed (ViewOf); deselecting only uses a view that already
    // exists, since without one nothing is selected.
    ListViewWidget* w = v ? ViewOf(ListView()) : MadeViewOf(ListView());
    if (w == nullptr || !impl_->linked)
        return;
    QModelIndex i = w->IndexOf(this);
    // The Rows flag widens the selection from this cell to every column of the row.
    w->selectionModel()->select(i,
                                (v ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                    QItemSelectionModel::Rows);
}

bool TListItem::Focused() const {
    ListViewWidget* w = MadeViewOf(ListView());
    if (w == nullptr || !impl_->linked)
        return false;
    QModelIndex cur = w->currentIndex();
    return cur.isValid() && cur.row() == Index();
}

void TListItem::SetFocused(bool v) {
    ListViewWidget* w = v ? ViewOf(ListView()) : MadeViewOf(ListView());
    if (w == nullptr || !impl_->linked)
        return;
    if (v)
        w->selectionModel()->setCurrentIndex(w->IndexOf(this), QItemSelectionModel::NoUpdate);
    else if (Focused())
        w->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

int TListItem::Index() const {
    return owner_ != nullptr ? owner_->IndexOf(this) : -1;
}

void TListItem::Delete() {
    if (owner_ != nullptr)
        owner_->Delete(Index());
}

void TListItem::MakeVisible(bool) {
    ListViewWidget* w = ViewOf(ListView());
    if (w != nullptr && impl_->linked)
        w->scrollTo(w->IndexOf(this));
}

void TListItem::Assign(TPersistent* source) {
    // The caption goes through SetCaption, so a target row in a list view asks OnChanging and may
    // re-sort; the subitem copy redraws it through OnChange.
    if (auto* it = dynamic_cast<TListItem*>(source)) {
        SetCaption(it->caption_);
        subItems_->Assign(it->subItems_.get());
        data_ = it->data_;
        return;
    }
    TPersistent::Assign(source);
}

const TClassInfo& TListItems::StaticClassInfo() {
    static const TClassInfo info("TListItems", &TPersistent::StaticClassInfo());
    return info;
}

TListItems::TListItems(TCustomListView* owner)
    : owner_(owner), rows_(std::make_unique<TListRows>()) {}

TListItems::~TListItems() {
    // The rows are collected first because the treap is cleared before they are freed.
    std::vector<TListItem*> all = All();
    ListViewBox* w = BoxOf(owner_);
    // Clearing inside a model reset lets the view drop all its indexes at once.
    if (w != nullptr)
        w->rows->BeginReset();
    rows_->Clear();
    if (w != nullptr)
        w->rows->EndReset();
    for (TListItem* it : all) {
        // owner_ is cleared before Free so the row's destructor does not try to unlink from this
        // list.
        it->owner_ = nullptr;
        it->Free();
    }
}

int TListItems::Count() const {
    return rows_->Count();
}

std::vector<TListItem*> TListItems::All() const {
    return rows_->All();
}

TListItem* TListItems::Add() {
    return Insert(Count());
}

TListItem* TListItems::Insert(int index) {
    // Out-of-range positions are clamped: with 3 rows, Insert(-2) puts the row first and Insert(9)
    // puts it at 3, the same as Add.
    index = std::clamp(index, 0, Count());
    auto* it = new TListItem(this);
    ListViewBox* w = BoxOf(owner_);
    if (w == nullptr) {
        rows_->Insert(index, it->impl_.get());
        return it;
    }
    // While sorting_ is set, VetoSelectionModel::select does not ask OnChanging about selection
    // shifts caused by the insert.
    owner_->sorting_ = true;
    w->rows->BeginInsert(index);
    rows_->Insert(index, it->impl_.get());
    w->rows->EndInsert();
    owner_->sorting_ = false;
    // The new row is empty and the view reads it when it shows it: only the columns sized to
    // their texts need a look.
    owner_->FitTextColumns();
    return it;
}

TListItem* TListItems::Item(int index) const {
    if (index < 0 || index >= Count())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    return rows_->At(index)->item;
}

int TListItems::IndexOf(const TListItem* item) const {
    // A row belongs here only if it names this list as owner and is still linked; otherwise the
    // result is -1.
    if (item == nullptr || item->owner_ != this || !item->impl_->linked)
        return -1;
    return rows_->IndexOf(item->impl_.get());
}

// Takes the row out of the list (and the view) without freeing it.
void TListItems::Unlink(TListItem* item) {
    int index = IndexOf(item);
    if (index < 0)
        return;
    ListViewBox* w = BoxOf(owner_);
    if (w == nullptr) {
        rows_->Erase(index);
        return;
    }
    // The old value is restored rather than set to false, so a caller that had set sorting_ still
    // has it after the removal.
    bool wasSorting = owner_->sorting_;
    owner_->sorting_ = true;
    w->rows->BeginRemove(index);
    rows_->Erase(index);
    w->rows->EndRemove();
    owner_->sorting_ = wasSorting;
}

void TListItems::Delete(int index) {
    TListItem* it = Item(index);
    Unlink(it);
    // As in the destructor, owner_ is dropped first so the freed row's destructor skips Unlink.
    it->owner_ = nullptr;
    it->Free();
}

void TListItems::Clear() {
    BeginUpdate();
    // Deleting from the end means the loop never shifts the index of a row it has not yet reached.
    while (Count() > 0)
        Delete(Count() - 1);
    EndUpdate();
}

void TListItems::BeginUpdate() {
    // Nested calls are counted: only the outermost BeginUpdate stops painting, and only the last
    // matching EndUpdate resumes it. An EndUpdate with no pending BeginUpdate is ignored.
    if (updateCount_++ == 0)
        if (ListViewWidget* w = MadeViewOf(owner_))
            w->setUpdatesEnabled(false);
}

void TListItems::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0)
        if (ListViewWidget* w = MadeViewOf(owner_))
            w->setUpdatesEnabled(true);
}

void TListItems::Assign(TPersistent* source) {
    if (auto* src = dynamic_cast<TListItems*>(source)) {
        // Assigning a list to itself would clear the source before copying it, so it returns at
        // once.
        if (src == this)
            return;
        BeginUpdate();
        Clear();
        // Each source row is appended first and then filled, so its caption goes through the new
        // row's SetCaption.
        for (TListItem* it : src->All())
            Add()->Assign(it);
        EndUpdate();
        return;
    }
    TPersistent::Assign(source);
}

} // namespace nuv
