// How the periodic page of TfrmBaseOpt reads its fields: numbers as the spin edits give them,
// chosen items, and the changing-date rules and their stored lines. Shared by the page's
// handlers and the building of its schedule; not for use outside the run-options forms.
#pragma once

#include "request/ScheduleRules.h"

#include <string>

namespace nuv {

class TCheckBox;
class TComboBox;
class TSpinEdit;

namespace periodfields {

// A whole number with an optional sign; false for anything else (an emptied field among them).
bool ReadWhole(const std::string& text, int& value);
// The number of a spin edit as the schedule uses it: what the user typed, brought into the
// edit's range as the edit itself does when the focus leaves it (the schedule may be read before
// that happens). A text that is no number raises, so that nothing is built from it.
int SpinNumber(const TSpinEdit* edit);
std::string SpinText(const TSpinEdit* edit);
// A field's text read the way the exit rules read it: trimmed, a non-number counting as 0.
int ExitNumber(const std::string& text);
// A changing-date count or days value as an entry stores it: a number within the edit's range,
// a non-number counting as 0 (as the edit shows it once the focus leaves it).
std::string RuleNumber(const TSpinEdit* edit);
// A real date written "YYYYMMDD" (an empty text is none).
bool IsDate8(const std::string& text);
// The chosen item's index; raises when nothing is chosen.
int SelectedIndex(const TComboBox* box);
// The rule of one changing-date group as its controls stand.
DateMoveRule RuleOf(const TCheckBox* check, const TSpinEdit* count, const TComboBox* unit,
                    const TComboBox* mode, const TSpinEdit* days);
// Field k of a changing-date line, and the same read as a whole number (0 when it is none).
std::string Field(const std::string& line, int k);
int FieldIndex(const std::string& line, int k);

} // namespace periodfields
} // namespace nuv
