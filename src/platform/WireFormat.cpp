/*
 * Converts Variants to and from tagged CBOR, wraps each CBOR item in a length-prefixed frame, and
 * builds and checks the open, call and reply maps carried in those frames. Sending runs
 * EncodeOpen, EncodeCall or EncodeReply, then VariantToCbor for each value, then EncodeFrame.
 * Receiving runs Append, NextBody (length against the cap), ReadBody (value count, depth, one
 * well-formed item), DecodeRequest or DecodeReply, and CborToVariant. Every broken rule is raised
 * as EWireError through Fail. Both recursive walks carry a depth so Variant arrays stop at
 * MaxWireNesting. TFrameReader keeps the received bytes and a read position between calls; the
 * other functions keep no state.
 */
#include "platform/WireFormat.h"

#include <algorithm>

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>
#include <QtEndian>

#include <limits>

namespace nuv {

namespace {

// Names a CBOR value's kind for error texts only. True and False both read as "Boolean", and Qt's
// extended types (URL, UUID and the like) all fall to the default.
const char* CborKindName(const QCborValue& c) {
    switch (c.type()) {
    case QCborValue::Integer:
        return "integer";
    case QCborValue::ByteArray:
        return "byte string";
    case QCborValue::String:
        return "text string";
    case QCborValue::Array:
        return "array";
    case QCborValue::Map:
        return "map";
    case QCborValue::Tag:
        return "tag";
    case QCborValue::SimpleType:
        return "simple value";
    case QCborValue::False:
    case QCborValue::True:
        return "Boolean";
    case QCborValue::Null:
        return "null";
    case QCborValue::Undefined:
        return "undefined";
    case QCborValue::Double:
        return "floating point number";
    default:
        return "extended type";
    }
}

// Marked noreturn so the switch cases below can end in Fail without a return or break.
[[noreturn]] void Fail(const std::string& what) {
    throw EWireError(what);
}

// Depth counts only Variant-array levels, not CBOR containers. Deref means a by-reference Variant
// sends its target's value.
QCborValue Encode(const Variant& v, int depth) {
    const Variant& d = v.Deref();
    switch (d.Type()) {
    case VarType::Empty:
        return QCborValue(QCborSimpleType::Undefined);
    case VarType::Null:
        return QCborValue(nullptr);
    case VarType::Boolean:
        return QCborValue(d.ToBool());
    case VarType::Integer:
        return QCborValue(qint64(d.ToInt()));
    case VarType::Double:
        return QCborValue(d.ToDouble());
    case VarType::Date:
        // A date travels as its double wrapped in WireTagDate, so the decoder can tell it from a
        // plain double.
        return QCborValue(QCborTag(WireTagDate), QCborValue(d.ToDate()));
    case VarType::Text:
        return QCborValue(QString::fromStdString(d.ToString()));
    case VarType::ByteText: {
        const std::string b = d.Bytes();
        // The body is the two-element array [code page, raw bytes], which is the exact shape
        // Decode demands back.
        return QCborValue(
            QCborTag(WireTagByteText),
            QCborArray{qint64(d.CodePage()), QByteArray(b.data(), qsizetype(b.size()))});
    }
    case VarType::Dispatch:
        Fail("An automation object cannot be sent to the application server");
    case VarType::Array: {
        // Checked before recursing, so an over-deep array fails here rather than being sent and
        // rejected by the peer.
        if (depth >= MaxWireNesting)
            Fail("Variant arrays nested deeper than " + std::to_string(MaxWireNesting) +
                 " levels cannot be sent");
        const VariantArray* a = d.Array();
        QCborArray bounds;
        // Bounds are flattened to [low1, high1, low2, high2], which Decode reads back in pairs.
        for (const ArrayBounds& b : a->bounds) {
            bounds.append(b.low);
            bounds.append(b.high);
        }
        QCborArray items;
        for (const Variant& e : a->items)
            items.append(Encode(e, depth + 1));
        return QCborValue(QCborTag(WireTagArray), QCborArray{bounds, items});
    }
    case VarType::ByRef:
        // Breaks out to the failure below: a reference that Deref did not resolve has no wire
        // form.
        break;
    }
    Fail("A Variant of an unknown kind cannot be sent");
}

// Rejects a non-integer bound and any integer outside int. For example, 2147483648 fails, while
// 2147483647 passes and must later be handled without overflow.
int BoundOf(const QCborValue& c) {
    if (!c.isInteger() || c.toInteger() < std::numeric_limits<int>::min() ||
        c.toInteger() > std::numeric_limits<int>::max())
        Fail("An array bound is not a 32-bit integer");
    return int(c.toInteger());
}

Variant Decode(const QCborValue& c, int depth) {
    switch (c.type()) {
    case QCborValue::Undefined:
        return Variant();
    case QCborValue::Null:
        return Variant::MakeNull();
    case QCborValue::False:
        return Variant(false);
    case QCborValue::True:
        return Variant(true);
    case QCborValue::Integer: {
        // CBOR integers reach 64 bits, but a Variant integer is 32 bits. For example, 2147483648
        // fails and -2147483648 passes.
        qint64 i = c.toInteger();
        if (i < std::numeric_limits<std::int32_t>::min() ||
            i > std::numeric_limits<std::int32_t>::max())
            Fail("The integer " + std::to_string(i) + " does not fit in 32 bits");
        return Variant(int(i));
    }
    case QCborValue::Double:
        return Variant(c.toDouble());
    case QCborValue::String:
        return Variant(c.toString().toStdString());
    case QCborValue::Tag:
        break;
    default:
        // Byte strings, maps, arrays and simple values have no untagged Variant form and are
        // rejected here.
        Fail(std::string("A value cannot be a CBOR ") + CborKindName(c));
    }
    const quint64 tag = quint64(c.tag());
    const QCborValue body = c.taggedValue();
    if (tag == WireTagDate) {
        if (!body.isDouble() && !body.isInteger())
            Fail(std::string("A date must hold a number, not a CBOR ") + CborKindName(body));
        // An integer body is accepted too and widened to double, so whole-day dates may be sent
        // compactly.
        return Variant::FromDate(body.isDouble() ? body.toDouble() : double(body.toInteger()));
    }
    if (tag == WireTagByteText) {
        // toArray yields an empty array for a non-array, so the isArray test below is what rejects
        // that case.
        const QCborArray parts = body.toArray();
        if (!body.isArray() || parts.size() != 2 || !parts[0].isInteger() ||
            !parts[1].isByteArray())
            Fail("A byte text must be [code page, byte string]");
        const qint64 cp = parts[0].toInteger();
        // A code page must fit in 16 bits; negatives and values above 65535 fail before the
        // Variant is built.
        if (cp < 0 || cp > 65535)
            Fail("The code page " + std::to_string(cp) + " of a byte text is out of range");
        const QByteArray bytes = parts[1].toByteArray();
        return Variant::FromBytes(std::string(bytes.constData(), std::size_t(bytes.size())),
                                  int(cp));
    }
    if (tag == WireTagArray) {
        // The same cap the encoder applies, so anything the decoder accepts could have been
        // encoded.
        if (depth >= MaxWireNesting)
            Fail("Variant arrays are nested deeper than " + std::to_string(MaxWireNesting) +
                 " levels");
        const QCborArray parts = body.toArray();
        if (!body.isArray() || parts.size() != 2 || !parts[0].isArray() || !parts[1].isArray())
            Fail("An array must be [bounds, elements]");
        const QCborArray b = parts[0].toArray();
        const QCborArray items = parts[1].toArray();
        // Two entries give one dimension and four give two; any other count, including zero, is
        // refused.
        if (b.size() != 2 && b.size() != 4)
            Fail("An array must have one or two dimensions");
        // Each dimension is checked on its own before the product: an empty dimension makes the
        // product 0 whatever the other holds, and every bound must still be one that a Variant
        // can hold. The product is formed only of dimensions within the cap, so it cannot
        // overflow.
        std::vector<ArrayBounds> dims;
        std::int64_t count = 1;
        bool dimensionTooLong = false;
        for (qsizetype i = 0; i < b.size(); i += 2) {
            ArrayBounds ab{BoundOf(b[i]), BoundOf(b[i + 1])};
            // Computed in 64 bits because high - low + 1 can exceed int. For example, low
            // -2147483648 and high 2147483647 give 4294967296. n = 0 means an empty dimension
            // (high = low - 1).
            const std::int64_t n = std::int64_t(ab.high) - ab.low + 1;
            if (n < 0)
                Fail("An array's high bound is below its low bound minus one");
            if (n > MaxVariantArrayElements)
                dimensionTooLong = true;
            else
                count *= n;
            dims.push_back(ab);
        }
        if (dimensionTooLong) {
            // A nonzero count means every other dimension is non-empty, so the bounds truly ask
            // for too many elements. A zero count means some dimension is empty, and only the
            // over-long dimension is reported.
            if (count != 0)
                Fail("An array's bounds give more than " + std::to_string(MaxVariantArrayElements) +
                     " elements but it holds " + std::to_string(items.size()));
            Fail("An array may hold at most " + std::to_string(MaxVariantArrayElements) +
                 " elements along one dimension");
        }
        // The element count must match the bounds exactly. For example, bounds [1,3,0,1] give 3*2
        // = 6 and need six elements.
        if (count != items.size())
            Fail("An array's bounds give " + std::to_string(count) + " elements but it holds " +
                 std::to_string(items.size()));
        // Reached only with count equal to the number of elements received, so the frame already
        // carried them all.
        if (count > MaxVariantArrayElements)
            Fail("An array may hold at most " + std::to_string(MaxVariantArrayElements) +
                 " elements");
        Variant out;
        try {
            // CreateArray's own Exception is rewrapped so callers only ever see EWireError.
            out = Variant::CreateArray(dims);
        } catch (const Exception& e) {
            Fail(std::string("An array cannot be made: ") + e.what());
        }
        // Elements come with the first index varying fastest. Each index is computed from the
        // element's position, never by stepping past the high bound (a bound of 2147483647
        // would overflow).
        const std::int64_t n0 = std::int64_t(dims[0].high) - dims[0].low + 1;
        for (qsizetype k = 0; k < items.size(); ++k) {
            // With bounds [1,3,0,1], n0 = 3. Element k = 4 lands at i = 1 + 4 % 3 = 2 and second
            // index 0 + 4 / 3 = 1.
            const int i = int(dims[0].low + std::int64_t(k) % n0);
            if (dims.size() == 1)
                out.Element(i) = Decode(items[k], depth + 1);
            else
                out.Element(i, int(dims[1].low + std::int64_t(k) / n0)) =
                    Decode(items[k], depth + 1);
        }
        return out;
    }
    // Any tag other than the three wire tags is refused, even around an otherwise valid value.
    Fail("Unknown CBOR tag " + std::to_string(tag));
}

// A missing key gives an undefined value, so absence and a non-text value fail alike, naming the
// key and the message.
std::string TextField(const QCborMap& m, const char* key, const char* what) {
    const QCborValue v = m.value(QLatin1StringView(key));
    if (!v.isString())
        Fail(std::string(what) + " has no text \"" + key + "\"");
    return v.toString().toStdString();
}

} // namespace

QCborValue VariantToCbor(const Variant& v) {
    // Both entry points start the Variant-array depth at 0.
    return Encode(v, 0);
}

Variant CborToVariant(const QCborValue& c) {
    return Decode(c, 0);
}

QByteArray EncodeFrame(const QCborValue& item) {
    const QByteArray body = item.toCbor();
    // The four uninitialised bytes are overwritten at once by the body length, big-endian.
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), out.data());
    out.append(body);
    return out;
}

namespace {

// Counts the frame body's values without building them; raises EWireError when there are more
// than its size allows or containers nest too deep. A malformed body is left for the reading
// proper to report.
void CheckValueCount(const QByteArray& body) {
    // For example, a 1,048,576-byte body allows max(524288, 262144) = 524288 values, while any
    // body under 524288 bytes is allowed the flat 262144.
    const qsizetype allowed = std::max(body.size() / WireBytesPerValue, FreeWireValues);
    // Walks the body with the stream reader, so no QCborValue is built while counting.
    QCborStreamReader r(body);
    qsizetype values = 0;
    while (r.lastError() == QCborError::NoError) {
        // At the end of a container, leave it and carry on in its parent. At top level, or if
        // leaving fails, the walk ends.
        if (!r.hasNext()) {
            if (r.containerDepth() == 0 || !r.leaveContainer())
                break;
            continue;
        }
        // Every item counts once, containers included, and a whole text or byte string counts as
        // one value.
        if (++values > allowed)
            Fail("A frame of " + std::to_string(body.size()) + " bytes holds more than " +
                 std::to_string(allowed) + " values (one for every " +
                 std::to_string(WireBytesPerValue) + " bytes at most)");
        if (r.isContainer()) {
            if (r.containerDepth() >= MaxWireContainerDepth)
                Fail("A frame's values nest deeper than " +
                     std::to_string(MaxWireContainerDepth) + " levels");
            // Any stream error simply ends the count; ReadBody then reports the malformed CBOR
            // with its offset.
            if (!r.enterContainer())
                break;
        } else if (!r.next()) {
            break;
        }
    }
}

} // namespace

// nullopt means only that more bytes are needed; every error arrives as EWireError from NextBody
// or ReadBody.
std::optional<QCborValue> TFrameReader::Next() {
    const auto body = NextBody();
    if (!body)
        return std::nullopt;
    return ReadBody(*body);
}

std::optional<QByteArray> TFrameReader::NextBody() {
    if (Pending() < 4)
        return std::nullopt;
    // The length is read and checked before the body has arrived, so an oversized or zero length
    // fails after only four bytes.
    const quint32 n = qFromBigEndian<quint32>(buffer_.constData() + pos_);
    if (n == 0)
        Fail("An empty frame was received");
    if (n > cap_)
        Fail("A frame of " + std::to_string(n) + " bytes exceeds the limit of " +
             std::to_string(cap_) + " bytes");
    // The length stays unconsumed until the whole body is in, so the next call re-reads the same
    // prefix.
    if (Pending() < qsizetype(n) + 4)
        return std::nullopt;
    const QByteArray body = buffer_.mid(pos_ + 4, n);
    pos_ += qsizetype(n) + 4;
    // Consumed bytes are dropped at once when nothing follows. Otherwise they are dropped only
    // after more than 65536 have piled up, so a partial frame behind them is not shifted after
    // every frame.
    if (pos_ == buffer_.size()) {
        buffer_.clear();
        pos_ = 0;
    } else if (pos_ > 65536) {
        buffer_.remove(0, pos_);
        pos_ = 0;
    }
    return body;
}

QCborValue TFrameReader::ReadBody(const QByteArray& body) {
    // Counting first rejects a body of many tiny values before fromCbor builds them all in memory.
    CheckValueCount(body);
    QCborStreamReader reader(body);
    const QCborValue item = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError)
        Fail("A frame does not hold valid CBOR: " + reader.lastError().toString().toStdString() +
             " (at byte " + std::to_string(reader.currentOffset()) + ")");
    // The reader stops after the first item; anything after it makes the frame malformed.
    if (reader.currentOffset() != body.size())
        Fail("A frame holds more than one CBOR item");
    return item;
}

QCborValue EncodeOpen(const std::string& serverName) {
    QCborMap m;
    // The server name travels as the map's only entry; DecodeRequest reads just this key for an
    // open.
    m.insert(QLatin1StringView("open"), QString::fromStdString(serverName));
    return m;
}

QCborValue EncodeCall(const WireCall& call) {
    QCborMap m;
    m.insert(QLatin1StringView("call"), QString::fromStdString(call.Name));
    // Kind is sent as stored; DecodeRequest accepts only 0, 1 or 2.
    m.insert(QLatin1StringView("kind"), call.Kind);
    QCborArray args;
    for (const Variant& a : call.Args)
        args.append(VariantToCbor(a));
    m.insert(QLatin1StringView("args"), args);
    QCborArray refs;
    for (int i : call.ByRef)
        refs.append(i);
    // byref is always written, even when empty; the decoder also accepts a call without it.
    m.insert(QLatin1StringView("byref"), refs);
    // Left out when empty, because DecodeRequest refuses a submission key that holds empty text.
    if (!call.Submission.empty())
        m.insert(QLatin1StringView("submission"), QString::fromStdString(call.Submission));
    return m;
}

QCborValue EncodeReply(const WireReply& reply) {
    QCborMap m;
    // An error reply carries only the text and code; Result and ByRef are not sent.
    if (!reply.Ok) {
        m.insert(QLatin1StringView("error"), QString::fromStdString(reply.Error));
        m.insert(QLatin1StringView("code"), reply.Code);
        return m;
    }
    m.insert(QLatin1StringView("result"), VariantToCbor(reply.Result));
    QCborArray refs;
    for (const auto& [i, v] : reply.ByRef)
        refs.append(QCborArray{i, VariantToCbor(v)});
    m.insert(QLatin1StringView("byref"), refs);
    return m;
}

WireRequest DecodeRequest(const QCborValue& item) {
    if (!item.isMap())
        Fail(std::string("A request must be a CBOR map, not a ") + CborKindName(item));
    const QCborMap m = item.toMap();
    WireRequest r;
    // An "open" key decides the request on its own; any other keys beside it are ignored.
    if (m.contains(QLatin1StringView("open"))) {
        r.IsOpen = true;
        r.ServerName = TextField(m, "open", "An open request");
        return r;
    }
    r.Call.Name = TextField(m, "call", "A call");
    const QCborValue kind = m.value(QLatin1StringView("kind"));
    if (!kind.isInteger() || kind.toInteger() < 0 || kind.toInteger() > 2)
        Fail("A call's \"kind\" must be 0, 1 or 2");
    r.Call.Kind = int(kind.toInteger());
    const QCborValue args = m.value(QLatin1StringView("args"));
    if (!args.isArray())
        Fail("A call's \"args\" must be an array");
    // Arguments are decoded before byref so each index can be checked against the argument count.
    for (const QCborValue& a : args.toArray())
        r.Call.Args.push_back(CborToVariant(a));
    const QCborValue refs = m.value(QLatin1StringView("byref"));
    if (!refs.isUndefined()) {
        if (!refs.isArray())
            Fail("A call's \"byref\" must be an array");
        for (const QCborValue& i : refs.toArray()) {
            // With two arguments only indexes 0 and 1 pass. A repeated index is accepted and
            // stored twice.
            if (!i.isInteger() || i.toInteger() < 0 || i.toInteger() >= qint64(r.Call.Args.size()))
                Fail("A call's \"byref\" names an argument it does not have");
            r.Call.ByRef.push_back(int(i.toInteger()));
        }
    }
    if (m.contains(QLatin1StringView("submission"))) {
        r.Call.Submission = TextField(m, "submission", "A call");
        const std::string& id = r.Call.Submission;
        // Only ASCII letters, digits and '-' pass; any UTF-8 byte above 127 is refused.
        const bool plain = std::all_of(id.begin(), id.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                   c == '-';
        });
        // all_of is true for an empty string, hence the separate empty test.
        if (id.empty() || id.size() > MaxSubmissionLength || !plain)
            Fail("A call's \"submission\" must be 1 to " + std::to_string(MaxSubmissionLength) +
                 " letters, digits or '-'");
    }
    return r;
}

WireReply DecodeReply(const QCborValue& item) {
    if (!item.isMap())
        Fail(std::string("A reply must be a CBOR map, not a ") + CborKindName(item));
    const QCborMap m = item.toMap();
    WireReply r;
    // An "error" key takes precedence over any "result" present in the same map.
    if (m.contains(QLatin1StringView("error"))) {
        r.Ok = false;
        r.Error = TextField(m, "error", "An error reply");
        const QCborValue code = m.value(QLatin1StringView("code"));
        // A missing or non-integer code is replaced by this fixed value, so an error reply always
        // has a code.
        r.Code = code.isInteger() ? int(code.toInteger()) : int(0x80004005);
        return r;
    }
    if (!m.contains(QLatin1StringView("result")))
        Fail("A reply has neither \"result\" nor \"error\"");
    r.Result = CborToVariant(m.value(QLatin1StringView("result")));
    const QCborValue refs = m.value(QLatin1StringView("byref"));
    // A missing or non-array byref is taken as no by-reference values rather than an error.
    if (refs.isArray()) {
        for (const QCborValue& p : refs.toArray()) {
            const QCborArray pair = p.toArray();
            if (!p.isArray() || pair.size() != 2 || !pair[0].isInteger())
                Fail("A reply's \"byref\" entries must be [index, value]");
            r.ByRef.emplace_back(int(pair[0].toInteger()), CborToVariant(pair[1]));
        }
    }
    return r;
}

} // namespace nuv
