/*
 * Builds and parses the array forms of selection-panel values, and joins and splits separator
 * records. ToVariant writes a list as a zero-based array of zero-based row arrays. ReadPanelValue
 * reverses that for arrays with any lower bound: it first copies the elements through Elements, so
 * the rest of the code indexes them from 0. HasPanelMark is the gate. ReadPanelValue returns
 * nothing for a value without a mark, and throws EPanelValue only when a marked value has the
 * wrong shape. JoinRecord and SplitRecord undo each other for fields that do not contain the
 * separator.
 */
#include "request/ConditionValue.h"

#include <cstdint>

namespace nuv {

namespace {

Variant ZeroBased(const std::vector<Variant>& items) {
    // The bounds run from 0 to size - 1, so three items land at indexes 0, 1 and 2.
    Variant a = Variant::CreateArray({ArrayBounds{0, static_cast<int>(items.size()) - 1}});
    for (std::size_t i = 0; i < items.size(); ++i)
        a[static_cast<int>(i)] = items[i];
    return a;
}

// The elements of a one-dimensional array from its lower bound on. Indexes are stepped in 64
// bits: a high bound of 2147483647 must not overflow.
std::vector<Variant> Elements(const Variant& v) {
    std::vector<Variant> out;
    // When the high bound is below the low bound the loop never runs and the result is empty.
    for (std::int64_t k = v.ArrayLowBound(); k <= v.ArrayHighBound(); ++k)
        out.push_back(v[static_cast<int>(k)]);
    return out;
}

std::string Quoted(const Variant& v) {
    const std::string s = v.ToString();
    // An empty bound reads as open, so Begin "A" with an empty End describes as "range 'A' ..
    // (open)".
    return s.empty() ? std::string("(open)") : "'" + s + "'";
}

} // namespace

TPanelValue TPanelValue::Range(std::string begin, std::string end) {
    TPanelValue p;
    p.Kind = PanelKind::Range;
    p.Begin = std::move(begin);
    p.End = std::move(end);
    return p;
}

// Every cell is stored as a text Variant, so a list built here always passes AllTexts.
TPanelValue TPanelValue::List(const std::vector<std::vector<std::string>>& rows) {
    TPanelValue p;
    p.Kind = PanelKind::List;
    for (const auto& r : rows) {
        std::vector<Variant> cells;
        for (const std::string& c : r)
            cells.emplace_back(c);
        p.Rows.push_back(std::move(cells));
    }
    return p;
}

// Rows without cells are skipped, so there can be fewer codes than Rows.
std::vector<std::string> TPanelValue::Codes() const {
    std::vector<std::string> codes;
    for (const auto& r : Rows)
        if (!r.empty())
            codes.push_back(r.front().ToString());
    return codes;
}

// A range checks only its two bounds. A list checks every cell, its caption included, and a list
// with no rows counts as all texts.
bool TPanelValue::AllTexts() const {
    if (IsRange())
        return Begin.IsText() && End.IsText();
    for (const auto& r : Rows)
        for (const Variant& c : r)
            if (!c.IsText())
                return false;
    return true;
}

Variant TPanelValue::ToVariant() const {
    if (IsRange())
        return Variant::ArrayOf({Variant(RangeMarker), Begin, End});
    // The mark takes index 0 and the rows take 1..n, so two rows give bounds 0..2.
    std::vector<Variant> items{Variant(ListMarker)};
    for (const auto& r : Rows)
        items.push_back(ZeroBased(r));
    return ZeroBased(items);
}

std::string TPanelValue::Describe() const {
    if (IsRange())
        return "range " + Quoted(Begin) + " .. " + Quoted(End);
    std::string s = "list of " + std::to_string(Rows.size()) + ":";
    for (std::size_t k = 0; k < Rows.size(); ++k) {
        // A single space goes before the first row and ", " before each later one. Cells are
        // joined by spaces, which gives "list of 2: A x, B y".
        s += k > 0 ? ", " : " ";
        for (std::size_t c = 0; c < Rows[k].size(); ++c)
            s += (c > 0 ? " " : "") + Rows[k][c].ToString();
    }
    return s;
}

bool HasPanelMark(const Variant& v) {
    // The count is checked first, so reading the element at the lower bound cannot step outside
    // the array.
    if (!v.IsArray() || v.ArrayDimCount() != 1 || v.ArrayCount() < 1)
        return false;
    // Reading at the lower bound rather than at 0 lets host arrays that start at 1 be recognised.
    const Variant& first = v[v.ArrayLowBound()];
    if (!first.IsText())
        return false;
    const std::string mark = first.ToString();
    return mark == RangeMarker || mark == ListMarker;
}

std::optional<TPanelValue> ReadPanelValue(const Variant& v) {
    if (!HasPanelMark(v))
        return std::nullopt;
    std::vector<Variant> items = Elements(v);
    TPanelValue p;
    if (items.front().ToString() == RangeMarker) {
        // Only the exact shape mark, begin, end is accepted; a range with extra elements throws.
        if (items.size() != 3)
            throw EPanelValue("is a range but not [code 4, begin text, end text]");
        p.Kind = PanelKind::Range;
        p.Begin = std::move(items[1]);
        p.End = std::move(items[2]);
        return p;
    }
    p.Kind = PanelKind::List;
    // Starting at 1 skips the mark, so k is the row's ordinal from 1 in the message. A list with
    // only its mark gives no rows and is not an error; the cells themselves are kept as sent,
    // unchecked.
    for (std::size_t k = 1; k < items.size(); ++k) {
        const Variant& row = items[k];
        if (!row.IsArray() || row.ArrayDimCount() != 1)
            throw EPanelValue("is a list whose row " + std::to_string(k) + " is no array");
        p.Rows.push_back(Elements(row));
    }
    return p;
}

std::string JoinRecord(const std::vector<std::string>& fields) {
    std::string out;
    // No fields give an empty text, and a single field comes back unchanged.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += RecordFieldSeparator;
        out += fields[i];
    }
    return out;
}

std::vector<std::string> SplitRecord(std::string_view record) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = record.find(RecordFieldSeparator, start);
        // A count of npos takes the rest of the record. The result always has at least one field:
        // an empty record gives one empty field, and a trailing separator gives an empty last
        // field.
        fields.emplace_back(record.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos)
            return fields;
        start = at + RecordFieldSeparator.size();
    }
}

} // namespace nuv
