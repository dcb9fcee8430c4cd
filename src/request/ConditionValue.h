// ConditionValue: the forms a condition's value takes inside a request, written by the dialogs
// and read by the host's value files and the server alike.
//
// A selection panel's value is an array whose first element is a one-character mark:
//   range  [RangeMarker, begin, end]                  bounds 0..2
//   list   [ListMarker, row 1, .., row n]             bounds 0..n, each row
//          [caption, sub-item 1, .., sub-item m]      bounds 0..m (the caption is the code)
// A request always starts the array at 0; host values may start it elsewhere, so the reader
// looks for the mark at the array's lower bound.
//
// Flags are the one-character texts "Y" and "N". Small records inside a text are fields joined
// by the character with code 3 (RecordFieldSeparator).
#pragma once

#include <nuv/Exception.h>
#include <nuv/RequestMarkers.h>
#include <nuv/Variant.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuv {

// A value that carries a panel's mark but not the shape that goes with it; the text says what
// is wrong ("is a list whose row 2 is no array").
class EPanelValue : public Exception {
public:
    using Exception::Exception;
};

enum class PanelKind { Range, List };

struct TPanelValue {
    PanelKind Kind = PanelKind::Range;
    Variant Begin, End;                   // a range's bounds, as sent (texts in a request)
    std::vector<std::vector<Variant>> Rows; // a list's rows, as sent

    static TPanelValue Range(std::string begin, std::string end);
    static TPanelValue List(const std::vector<std::vector<std::string>>& rows);

    bool IsRange() const { return Kind == PanelKind::Range; }
    // The codes a list selects: the first cell of each row that has one, as text.
    std::vector<std::string> Codes() const;
    // Whether every bound or cell is a text, as a request's must be.
    bool AllTexts() const;
    // The array form above, with lower bound 0.
    Variant ToVariant() const;
    // "range 'A' .. (open)", "list of 2: A x, B y": how a person reads it in a run's output.
    std::string Describe() const;
};

// Whether v carries a panel's mark at its lower bound.
bool HasPanelMark(const Variant& v);
// v read as a panel value: nothing when it carries no mark; raises EPanelValue when the mark is
// there but the shape is not.
std::optional<TPanelValue> ReadPanelValue(const Variant& v);

// Flags.
inline constexpr std::string_view FlagYes = "Y";
inline constexpr std::string_view FlagNo = "N";
inline std::string FlagText(bool on) {
    return std::string(on ? FlagYes : FlagNo);
}

// Records of fields joined by the character with code 3.
inline constexpr std::string_view RecordFieldSeparator{"\x03", 1};
std::string JoinRecord(const std::vector<std::string>& fields);
std::vector<std::string> SplitRecord(std::string_view record);

} // namespace nuv
