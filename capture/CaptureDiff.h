// Compares two layout captures (the JSON of include/nuv/CaptureTool.h) control by control, so
// that a layout change between two versions of a dialog, or between its Traditional and its
// Simplified Chinese interface, reads as a short list.
//
// Controls are matched by component name, qualified by their owner's where the form does not
// own them ("sp04.edBegin"); an unnamed control by its parent's name, its class and its place
// among the unnamed controls of that class under that parent ("sp04/TLabel#2"). The form
// itself is "(form)". A control is
//   moved      when its left or top within its parent changed (its children, which moved with
//              it, are not listed),
//   resized    when its width or height changed,
//   caption    when its caption changed (the form's too),
//   added      when only the second capture has it,
//   missing    when only the first has it.
#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <vector>

namespace nuv::capture {

struct Difference {
    enum class Kind { Moved, Resized, Caption, Added, Missing };
    Kind kind;
    QString control; // the name the control is matched by
    QString before;  // "(10,20)", "100x20" or the caption; empty for added
    QString after;   // likewise; empty for missing
};

// A capture that is not the JSON of a layout.
class CaptureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The differences from a to b: in the order of a's controls, then the added ones in b's order.
// Raises CaptureError when either text is not a layout capture (what names which).
std::vector<Difference> DiffCaptures(const QByteArray& a, const QByteArray& b);

// One line per difference: kind, control and what changed, separated by tabs
// ("moved\tlbl01\t(10,20) -> (12,20)").
QString FormatDifference(const Difference& d);

const char* KindName(Difference::Kind kind);

} // namespace nuv::capture
