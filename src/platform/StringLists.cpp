// TStrings, the abstract list of strings with objects (text, comma text, name=value lines),
// and TStringList, the list kept in memory (sorted or not, owning its objects or not).
#include "platform/Classes.h"

#include <algorithm>

namespace nuv {

using namespace uitext;

// ---------------------------------------------------------------------------------------------
// TStrings

const TClassInfo& TStrings::StaticClassInfo() {
    // Built once on first use and chained to TPersistent's info as its parent.
    static const TClassInfo info("TStrings", &TPersistent::StaticClassInfo());
    return info;
}

void TStrings::Put(int index, const std::string& s) {
    // The object is read before Delete, because Delete in a list that owns its objects may free
    // it; InsertObject then puts the same pointer back at the same index.
    TObject* o = GetObject(index);
    Delete(index);
    InsertObject(index, s, o);
}

// The base list keeps no objects: reads give nullptr and PutObject drops the pointer, so the
// *Object methods only store objects in lists that override both.
TObject* TStrings::GetObject(int) const {
    return nullptr;
}
void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(const std::string& s) {
    // The new string goes at the end, so its index is the old count: in a list of 3 it lands at 3.
    int i = Count();
    Insert(i, s);
    return i;
}

int TStrings::AddObject(const std::string& s, TObject* object) {
    // Uses the index that Add returns, which in a sorted list may be anywhere, so the object lands
    // beside its string.
    int i = Add(s);
    PutObject(i, object);
    return i;
}

void TStrings::InsertObject(int index, const std::string& s, TObject* object) {
    Insert(index, s);
    PutObject(index, object);
}

void TStrings::AddStrings(const TStrings* strings) {
    // A null source adds nothing; the update bracket turns the per-item notices into one pair.
    if (strings == nullptr)
        return;
    BeginUpdate();
    for (int i = 0; i < strings->Count(); ++i)
        AddObject(strings->Get(i), strings->GetObject(i));
    EndUpdate();
}

void TStrings::Exchange(int a, int b) {
    // Both strings and objects are copied first, because Put replaces an entry by deleting and
    // re-inserting it.
    std::string sa = Get(a), sb = Get(b);
    TObject *oa = GetObject(a), *ob = GetObject(b);
    BeginUpdate();
    Put(a, sb);
    PutObject(a, ob);
    Put(b, sa);
    PutObject(b, oa);
    EndUpdate();
}

void TStrings::Move(int from, int to) {
    // Moving to the same index returns before the update bracket, so no change notices are sent.
    if (from == to)
        return;
    std::string s = Get(from);
    TObject* o = GetObject(from);
    BeginUpdate();
    Delete(from);
    InsertObject(to, s, o);
    EndUpdate();
}

int TStrings::CompareStrings(const std::string& a, const std::string& b) const {
    // The base list compares without regard to case; TStringList overrides this to honour its
    // case-sensitive setting.
    return CompareText(a, b);
}

int TStrings::IndexOf(const std::string& s) const {
    // A linear scan using CompareStrings, so in the base list "abc" finds "ABC"; the first match
    // is returned.
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), s) == 0)
            return i;
    return -1;
}

int TStrings::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i) {
        std::string line = Get(i);
        auto eq = line.find('=');
        // The name is the text before the first '='; lines with no '=' never match, and "a=b=c"
        // has name "a".
        if (eq != std::string::npos && CompareStrings(line.substr(0, eq), name) == 0)
            return i;
    }
    return -1;
}

int TStrings::IndexOfObject(TObject* object) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == object)
            return i;
    return -1;
}

std::string TStrings::Text() const {
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        r += Get(i);
        // Each line, the last one included, is followed by CR LF, so a one-line list gives "a\r\n"
        // and an empty list gives "".
        r += "\r\n";
    }
    return r;
}

void TStrings::SetText(const std::string& text) {
    BeginUpdate();
    Clear();
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        // A line ends at CR, LF or CR LF; "a\r\nb\n" gives ["a","b"], with no empty item for the
        // final break, while "\n\n" gives two empty items.
        while (j < text.size() && text[j] != '\r' && text[j] != '\n')
            ++j;
        Add(text.substr(i, j - i));
        if (j < text.size() && text[j] == '\r')
            ++j;
        if (j < text.size() && text[j] == '\n')
            ++j;
        i = j;
    }
    EndUpdate();
}

std::string TStrings::CommaText() const {
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        if (i > 0)
            r += ',';
        std::string s = Get(i);
        // Empty strings and those containing a blank, comma, quote or tab are quoted, and inner
        // quotes are doubled: ["a b","x",""] gives "\"a b\",x,\"\"".
        bool quote = s.empty() || s.find_first_of(" ,\"\t") != std::string::npos;
        if (!quote) {
            r += s;
            continue;
        }
        r += '"';
        for (char c : s) {
            if (c == '"')
                r += '"';
            r += c;
        }
        r += '"';
    }
    return r;
}

void TStrings::SetCommaText(const std::string& text) {
    BeginUpdate();
    Clear();
    std::size_t i = 0;
    auto skipBlanks = [&] {
        // Every byte up to and including the space counts as a blank, so control characters around
        // items are skipped too.
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ')
            ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        std::string item;
        if (text[i] == '"') {
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    // A doubled quote inside quotes stands for one quote; a single quote closes
                    // the item, and an unclosed item runs to the end of the text.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // An unquoted item stops at a comma or a blank, so "a b" parses as two items, "a" and
            // "b".
            while (i < text.size() && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ')
                item += text[i++];
        }
        Add(item);
        skipBlanks();
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipBlanks();
            // A comma at the very end adds an empty last item, so "a," gives ["a",""].
            if (i >= text.size())
                Add("");
        }
    }
    EndUpdate();
}

std::string TStrings::Names(int index) const {
    std::string line = Get(index);
    auto eq = line.find('=');
    // Returns an empty string for a line without '=', the same as for an empty name.
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStrings::Values(const std::string& name) const {
    int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

std::string TStrings::ValueFromIndex(int index) const {
    std::string line = Get(index);
    auto eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

void TStrings::SetValue(const std::string& name, const std::string& value) {
    int i = IndexOfName(name);
    // An empty value removes the name's line if present and never adds "name="; otherwise the line
    // is replaced or appended.
    if (value.empty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    if (i < 0)
        Add(name + "=" + value);
    else
        Put(i, name + "=" + value);
}

void TStrings::BeginUpdate() {
    // Update calls nest: only the first BeginUpdate and the matching last EndUpdate reach
    // SetUpdateState.
    if (updateCount_++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, since the count never goes below
    // zero.
    if (updateCount_ > 0 && --updateCount_ == 0)
        SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::Assign(TPersistent* source) {
    if (auto* src = dynamic_cast<TStrings*>(source)) {
        // Assigning a list to itself returns at once; clearing first would otherwise empty the
        // source before it is copied.
        if (src == this)
            return;
        BeginUpdate();
        Clear();
        AddStrings(src);
        EndUpdate();
        return;
    }
    // A null source only clears this list; any other type goes to TPersistent::Assign.
    if (source == nullptr) {
        Clear();
        return;
    }
    TPersistent::Assign(source);
}

bool TStrings::Equals(const TStrings* other) const {
    // Compares exactly and case-sensitively with !=, whatever CompareStrings does, and ignores the
    // objects.
    if (other == nullptr || other->Count() != Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != other->Get(i))
            return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// TStringList

const TClassInfo& TStringList::StaticClassInfo() {
    static const TClassInfo info("TStringList", &TStrings::StaticClassInfo());
    return info;
}

TStringList::~TStringList() {
    // Owned objects are freed with Free; a null entry is skipped.
    if (ownsObjects_)
        for (Item& it : items_)
            if (it.object != nullptr)
                it.object->Free();
}

void TStringList::CheckIndex(int index, bool allowEnd) const {
    // allowEnd lets Insert use index == Count to append; every other access needs 0 <= index <
    // Count.
    if (index < 0 || index > Count() || (!allowEnd && index == Count()))
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

std::string TStringList::Get(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].s;
}

void TStringList::Put(int index, const std::string& s) {
    // A sorted list refuses writes at a given position, since they could break the order that Find
    // relies on.
    if (sorted_)
        throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(index);
    Changing();
    items_[static_cast<std::size_t>(index)].s = s;
    Changed();
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].object;
}

void TStringList::PutObject(int index, TObject* object) {
    CheckIndex(index);
    Changing();
    items_[static_cast<std::size_t>(index)].object = object;
    Changed();
}

void TStringList::Insert(int index, const std::string& s) {
    if (sorted_)
        throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(index, true);
    Changing();
    items_.insert(items_.begin() + index, Item{s, nullptr});
    Changed();
}

int TStringList::Add(const std::string& s) {
    if (!sorted_) {
        int i = Count();
        Insert(i, s);
        return i;
    }
    int index = 0;
    // Find leaves index at the insertion point; with dupAccept a duplicate goes in before its
    // equal entries.
    if (Find(s, index)) {
        if (duplicates_ == dupIgnore)
            return index;
        if (duplicates_ == dupError)
            throw EStringListError("String list does not allow duplicates");
    }
    Changing();
    items_.insert(items_.begin() + index, Item{s, nullptr});
    Changed();
    return index;
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    TObject* o = items_[static_cast<std::size_t>(index)].object;
    // The entry is erased before its object is freed, so the list no longer points at the object
    // while Free runs.
    items_.erase(items_.begin() + index);
    if (ownsObjects_ && o != nullptr)
        o->Free();
    Changed();
}

void TStringList::Clear() {
    if (items_.empty())
        return;
    Changing();
    std::vector<Item> old;
    // Swapping into a local empties the list before any object is freed, so code run by Free sees
    // an empty list.
    old.swap(items_);
    if (ownsObjects_)
        for (Item& it : old)
            if (it.object != nullptr)
                it.object->Free();
    Changed();
}

int TStringList::CompareStrings(const std::string& a, const std::string& b) const {
    if (caseSensitive_)
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return CompareText(a, b);
}

int TStringList::IndexOf(const std::string& s) const {
    if (!sorted_)
        return TStrings::IndexOf(s);
    int index = 0;
    return Find(s, index) ? index : -1;
}

bool TStringList::Find(const std::string& s, int& index) const {
    // A binary search that relies on the list being sorted with CompareStrings. Looking for "bb"
    // in ["a","b","c"] goes lo 0→2, then hi 2→1, ending at index 2, the place to insert.
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = CompareStrings(items_[static_cast<std::size_t>(mid)].s, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Without dupAccept, setting lo to mid ends the loop with index on this match.
                // With dupAccept the search keeps going left and ends on the first of the equal
                // entries.
                if (duplicates_ != dupAccept)
                    lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

void TStringList::SetSorted(bool value) {
    if (sorted_ == value)
        return;
    if (value)
        Sort();
    sorted_ = value;
}

void TStringList::SetCaseSensitive(bool value) {
    if (caseSensitive_ == value)
        return;
    caseSensitive_ = value;
    // A change of case rule changes the order, so a sorted list is sorted again under the new
    // rule.
    if (sorted_)
        Sort();
}

void TStringList::Sort() {
    Changing();
    // A stable sort keeps entries that compare equal (for example "A" and "a" without case) in
    // their current relative order.
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return CompareStrings(a.s, b.s) < 0; });
    Changed();
}

void TStringList::CustomSort(const std::function<int(TStringList*, int, int)>& compare) {
    // A sorted list or one with fewer than two items is left alone and no notices are sent.
    if (sorted_ || Count() < 2)
        return;
    Changing();
    // Sort a permutation with the caller's comparison on the current positions.
    std::vector<int> order(items_.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // The comparison receives original indexes; items_ stays untouched until the swap, so Get(a)
    // and Get(b) inside it read the unsorted list.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return compare(this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (int i : order)
        sorted.push_back(items_[static_cast<std::size_t>(i)]);
    items_.swap(sorted);
    Changed();
}

void TStringList::Changed() {
    // Inside an update bracket the per-change notices are held back; SetUpdateState sends one of
    // each at its ends instead.
    if (UpdateCount() == 0)
        OnChange(this);
}

void TStringList::Changing() {
    if (UpdateCount() == 0)
        OnChanging(this);
}

void TStringList::SetUpdateState(bool updating) {
    // OnChanging fires when the outermost update begins and OnChange when it ends.
    if (updating)
        OnChanging(this);
    else
        OnChange(this);
}

} // namespace nuv
