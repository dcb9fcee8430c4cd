/*
 * Reads the periodic page's controls. Text is parsed as a signed whole number, and spin values are
 * checked and clamped. Changing-date rules and the fields of stored lines are built from those
 * readings.
 */
#include "forms/PeriodFields.h"

#include "platform/AsciiText.h"
#include "platform/DateTime.h"
#include "support/LibStrs.h"
#include "ui/StdCtrls.h"
#include "ui/Spin.h"

#include <algorithm>
#include <string_view>

namespace nuv::periodfields {

bool ReadWhole(const std::string& text, int& value) {
    std::string_view s = TrimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // At most nine digits keep v * 10 + digit within int, so 999999999 is the largest magnitude
    // accepted. For example, " -42 " trims to "-42" and gives -42, while "+" or "1e3" gives false.
    if (s.empty() || s.size() > 9)
        return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

int SpinNumber(const TSpinEdit* edit) {
    int v = 0;
    if (!ReadWhole(edit->Text(), v))
        throw Exception("'" + edit->Text() + "' in " + edit->Name() + " is not a number");
    // Equal bounds are taken as no range, so the typed value is kept. Otherwise 150 in an edit of
    // 1..99 becomes 99.
    if (edit->MinValue() != edit->MaxValue())
        v = std::clamp(v, edit->MinValue(), edit->MaxValue());
    return v;
}

std::string SpinText(const TSpinEdit* edit) {
    return std::to_string(SpinNumber(edit));
}

int ExitNumber(const std::string& text) {
    int v = 0;
    return ReadWhole(text, v) ? v : 0;
}

std::string RuleNumber(const TSpinEdit* edit) {
    int v = ExitNumber(edit->Text());
    return std::to_string(std::clamp(v, edit->MinValue(), edit->MaxValue()));
}

bool IsDate8(const std::string& text) {
    // A converted value of 0 is taken to mean the text is no date.
    return text.size() == 8 && DateFromYYYYMMDD(text) != 0;
}

int SelectedIndex(const TComboBox* box) {
    const int i = box->ItemIndex();
    if (i < 0)
        throw Exception(box->Name() + " has nothing chosen");
    return i;
}

DateMoveRule RuleOf(const TCheckBox* check, const TSpinEdit* count, const TComboBox* unit,
                    const TComboBox* mode, const TSpinEdit* days) {
    DateMoveRule r;
    r.Moves = check->Checked();
    r.Count = RuleNumber(count);
    // An ItemIndex of -1 (nothing chosen) is stored as the first item rather than raising as
    // SelectedIndex does.
    r.Unit = std::max(0, unit->ItemIndex());
    r.Mode = std::max(0, mode->ItemIndex());
    r.Days = RuleNumber(days);
    return r;
}

std::string Field(const std::string& line, int k) {
    return GetDelimitedField(line, DynamicFieldSeparator, k);
}

int FieldIndex(const std::string& line, int k) {
    int v = 0;
    return ReadWhole(Field(line, k), v) ? v : 0;
}

} // namespace nuv::periodfields
