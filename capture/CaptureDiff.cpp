/*
 * Turns two layout captures in JSON into keyed control lists and compares them key by key.
 * ControlsOf puts the form first under "(form)", then every control in document order.
 * DiffCaptures indexes the second list by key and walks the first, reporting missing, moved,
 * resized and caption changes, then reports the second list's leftover keys as added.
 * FormatDifference renders each difference as a tab-separated line, using KindName for the first
 * field.
 */
#include "CaptureDiff.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace nuv::capture {

namespace {

// One control of a capture: the key it is matched by and its JSON object as captured.
struct Control {
    QString key;
    QJsonObject o;
};

// which ("first" or "second") only names the capture in error text. Unnamed keys count per
// parent/class pair in document order, so reordering unnamed siblings of one class changes which
// key each one gets.
std::vector<Control> ControlsOf(const QByteArray& json, const char* which) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (doc.isNull())
        throw CaptureError(std::string("the ") + which + " capture is no JSON: " +
                           error.errorString().toStdString() + " at byte " +
                           std::to_string(error.offset));
    const QJsonObject root = doc.object();
    if (!root.value("form").isObject() || !root.value("controls").isArray())
        throw CaptureError(std::string("the ") + which +
                           " capture is no layout: it lacks \"form\" or \"controls\"");
    std::vector<Control> controls;
    controls.push_back({"(form)", root.value("form").toObject()});
    QHash<QString, int> unnamed; // parent/class -> how many so far
    for (const QJsonValue& v : root.value("controls").toArray()) {
        const QJsonObject o = v.toObject();
        QString key = o.value("name").toString();
        // Only a control that has both a name and an owner gets a qualified key; a name without an
        // owner stays bare.
        if (!key.isEmpty() && !o.value("owner").toString().isEmpty())
            key = o.value("owner").toString() + "." + key;
        if (key.isEmpty()) {
            const QString kind = o.value("parent").toString() + "/" + o.value("class").toString();
            key = kind + "#" + QString::number(++unnamed[kind]);
        }
        controls.push_back({key, o});
    }
    return controls;
}

// Missing or non-numeric values format as 0; for example, left 10 and top 20 with "(%1,%2)" give
// "(10,20)".
QString Pair(const QJsonObject& o, const char* a, const char* b, const char* format) {
    return QString::fromLatin1(format)
        .arg(o.value(a).toInt())
        .arg(o.value(b).toInt());
}

} // namespace

const char* KindName(Difference::Kind kind) {
    switch (kind) {
    case Difference::Kind::Moved: return "moved";
    case Difference::Kind::Resized: return "resized";
    case Difference::Kind::Caption: return "caption";
    case Difference::Kind::Added: return "added";
    case Difference::Kind::Missing: return "missing";
    }
    return "?";
}

std::vector<Difference> DiffCaptures(const QByteArray& a, const QByteArray& b) {
    const std::vector<Control> before = ControlsOf(a, "first");
    const std::vector<Control> after = ControlsOf(b, "second");
    // The pointers point into after, which outlives byKey. With duplicate keys, insert keeps the
    // last control of the second capture.
    QHash<QString, const QJsonObject*> byKey;
    for (const Control& c : after)
        byKey.insert(c.key, &c.o);
    QHash<QString, bool> seen;

    std::vector<Difference> out;
    for (const Control& c : before) {
        seen.insert(c.key, true);
        const QJsonObject* other = byKey.value(c.key, nullptr);
        if (other == nullptr) {
            out.push_back({Difference::Kind::Missing, c.key, c.o.value("class").toString(), {}});
            continue;
        }
        // The form's own position is never reported, only its size and caption.
        const bool isForm = c.key == "(form)";
        if (!isForm && (c.o.value("left") != other->value("left") ||
                        c.o.value("top") != other->value("top")))
            out.push_back({Difference::Kind::Moved, c.key, Pair(c.o, "left", "top", "(%1,%2)"),
                           Pair(*other, "left", "top", "(%1,%2)")});
        // A field present in one capture and absent in the other counts as changed.
        if (c.o.value("width") != other->value("width") ||
            c.o.value("height") != other->value("height"))
            out.push_back({Difference::Kind::Resized, c.key, Pair(c.o, "width", "height", "%1x%2"),
                           Pair(*other, "width", "height", "%1x%2")});
        if (c.o.value("caption") != other->value("caption"))
            out.push_back({Difference::Kind::Caption, c.key, c.o.value("caption").toString(),
                           other->value("caption").toString()});
    }
    // Any key of the first capture was marked in seen above, so only keys the first lacks land
    // here.
    for (const Control& c : after)
        if (!seen.contains(c.key))
            out.push_back({Difference::Kind::Added, c.key, {}, c.o.value("class").toString()});
    return out;
}

QString FormatDifference(const Difference& d) {
    QString line = QString::fromLatin1(KindName(d.kind)) + "\t" + d.control + "\t";
    switch (d.kind) {
    case Difference::Kind::Added: return line + d.after;
    case Difference::Kind::Missing: return line + d.before;
    case Difference::Kind::Caption: return line + "\"" + d.before + "\" -> \"" + d.after + "\"";
    // Moved and Resized both end here, for example "resized\t(form)\t400x300 -> 420x300".
    default: return line + d.before + " -> " + d.after;
    }
}

} // namespace nuv::capture
