/*
 * Tests the wire format and the socket connection built on it: Variant values are turned into
 * CBOR, framed with a length prefix, read back by TFrameReader and turned into Variants again. The
 * first group checks that each Variant kind survives that round trip and that any CBOR form, frame
 * or value count outside the allowed table is refused with an EWireError. Requests (an opening or
 * a call) and replies are encoded and decoded as CBOR maps, including by-reference arguments and
 * submission names. The last group drives TSocketConnection against local TCP servers that refuse,
 * stay silent or answer in a thread.
 */
#include "platform/WireFormat.h"

#include <QCborArray>
#include <QCborMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include "platform/LateBinding.h"
#include "platform/SConnect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

using namespace nuv;

namespace {

// Builds a one-dimensional array whose low bound is 1 and fills it in list order, so three items
// give bounds 1..3; an empty list gives bounds 1..0.
Variant Lower1(std::initializer_list<Variant> items) {
    Variant a = Variant::CreateArray({ArrayBounds{1, int(items.size())}});
    int i = 1;
    for (const Variant& v : items)
        a[i++] = v;
    return a;
}

// Two rows (0..1) by three columns (0..2): row 0 holds the texts "Sys001" to "Sys003" and row 1
// the integers 0, 1 and 2. Replies and server threads rebuild it so that the received value can be
// compared with SameAs.
Variant Table2x3() {
    Variant t = Variant::CreateArray({ArrayBounds{0, 1}, ArrayBounds{0, 2}});
    for (int j = 0; j <= 2; ++j) {
        t.Element(0, j) = "Sys00" + std::to_string(j + 1);
        t.Element(1, j) = j;
    }
    return t;
}

struct RoundTripCase {
    const char* name;
    Variant value;
};

// Every kind survives a frame exactly: kind, value, code page, bounds and dimensions.
TEST(WireFormat, EveryVariantKindCrossesAFrameUnchanged) {
    // Nests a text holding a control character, a list ending in null and a list holding an
    // unassigned value, so that each kind must keep its identity one level down.
    Variant nested = Variant::ArrayOf({std::string(1, '\x05'),
                                       Variant::ArrayOf({"A001", "Bolt", Variant::MakeNull()}),
                                       Variant::ArrayOf({Variant(), 3})});
    const RoundTripCase cases[] = {
        {"unassigned", Variant()},
        {"null", Variant::MakeNull()},
        {"true", Variant(true)},
        {"false", Variant(false)},
        {"int max", Variant(2147483647)},
        {"int min", Variant(int(-2147483647 - 1))},
        {"double", Variant(-0.125)},
        {"date with time", Variant::FromDate(46363.3375)},
        {"no date", Variant::FromDate(0)},
        {"unicode text", Variant("報表 Kelt58 ✓")},
        {"empty text", Variant("")},
        {"byte text 950", Variant::FromBytes("\xb3\xf8\xaa\xed", 950)},
        {"byte text with NUL", Variant::FromBytes(std::string("a\0b", 3), 936)},
        {"lower bound 1", Lower1({"KELT58", 14, Variant::FromDate(46363.5)})},
        {"negative bounds", Variant::CreateArray({ArrayBounds{-2, 0}})},
        {"empty array", Variant::CreateArray({ArrayBounds{1, 0}})},
        {"two dimensions", Table2x3()},
        {"nested list value", nested},
    };
    // Each case takes the full path of a frame: encode, append to a fresh reader, take exactly one
    // item, decode. Pending() of 0 shows the reader consumed the whole frame with nothing left
    // over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFrameReader reader;
        reader.Append(EncodeFrame(VariantToCbor(c.value)));
        auto item = reader.Next();
        ASSERT_TRUE(item);
        Variant back = CborToVariant(*item);
        EXPECT_TRUE(back.SameAs(c.value)) << back.TypeName() << " " << back.ToString();
        EXPECT_EQ(reader.Pending(), 0);
    }
}

TEST(WireFormat, NullAndUnassignedStayApartInsideArrays) {
    // Elements are read at 0 and 1, so ArrayOf builds a zero-based array.
    Variant a = Variant::ArrayOf({Variant(), Variant::MakeNull()});
    Variant back = CborToVariant(VariantToCbor(a));
    EXPECT_TRUE(back[0].IsEmpty());
    EXPECT_TRUE(back[1].IsNull());
}

TEST(WireFormat, ByReferenceVariantTravelsAsItsTarget) {
    Variant target = Lower1({"x"});
    // The decoded value compares equal to the target itself, so the reference is not kept on the
    // wire; only the value it points to travels.
    Variant ref = Variant::ByRef(target);
    EXPECT_TRUE(CborToVariant(VariantToCbor(ref)).SameAs(target));
}

TEST(WireFormat, AutomationObjectCannotBeSent) {
    class Obj : public TAutoObject {};
    // A Variant holding an automation object has no wire form, and encoding throws rather than
    // sending something.
    Variant v(MakeAutoObject<Obj>());
    EXPECT_THROW(VariantToCbor(v), EWireError);
}

// Wraps a body in a CBOR tag; the wire marks dates, byte texts and arrays with tags.
QCborValue Tagged(quint64 tag, QCborValue body) {
    return QCborValue(QCborTag(tag), body);
}

struct BadValueCase {
    const char* name;
    QCborValue item;
    const char* message; // part of the error text
};

// Every CBOR form outside the table is refused with a text that names the fault.
TEST(WireFormat, ValuesOutsideTheTableAreRefused) {
    // Starts with a one-element tagged array whose bounds are 0..0, then wraps it MaxWireNesting
    // more times, each level being an array whose only element is the level before. That gives
    // MaxWireNesting + 1 levels, one more than the limit.
    QCborValue deep = Tagged(WireTagArray, QCborArray{QCborArray{0, 0}, QCborArray{1}});
    for (int i = 0; i < MaxWireNesting; ++i)
        deep = Tagged(WireTagArray, QCborArray{QCborArray{0, 0}, QCborArray{deep}});
    // An array body is a list of low/high bound pairs followed by the elements. Six bounds make
    // three dimensions. 0..1999999999 claims two billion elements while holding one. 0..65535
    // twice claims 65536 × 65536 = 4,294,967,296 elements, a product that needs more than 32 bits,
    // and is still refused by comparing it with the 2 held. 1 << 31 is 2147483648, one past the
    // largest int.
    const BadValueCase cases[] = {
        {"map", QCborMap{{1, 2}}, "map"},
        {"bare byte string", QCborValue(QByteArray("ab")), "byte string"},
        {"bare array", QCborArray{1, 2}, "array"},
        {"integer above 32 bits", QCborValue(qint64(1) << 31), "does not fit"},
        {"unknown tag", Tagged(55899, 1), "Unknown CBOR tag"},
        {"date of text", Tagged(WireTagDate, "2026-12-07"), "date"},
        {"byte text without code page", Tagged(WireTagByteText, QCborArray{QByteArray("x")}),
         "byte text"},
        {"byte text code page out of range",
         Tagged(WireTagByteText, QCborArray{70000, QByteArray("x")}), "code page"},
        {"three dimensions",
         Tagged(WireTagArray, QCborArray{QCborArray{0, 0, 0, 0, 0, 0}, QCborArray{1}}),
         "dimensions"},
        {"bounds claim more than it holds",
         Tagged(WireTagArray, QCborArray{QCborArray{0, 1999999999}, QCborArray{1}}), "holds 1"},
        {"two dimensions claim more than they hold",
         Tagged(WireTagArray, QCborArray{QCborArray{0, 65535, 0, 65535}, QCborArray{1, 2}}),
         "holds 2"},
        {"high below low", Tagged(WireTagArray, QCborArray{QCborArray{5, 2}, QCborArray{}}),
         "high bound"},
        {"bound is text", Tagged(WireTagArray, QCborArray{QCborArray{"0", 0}, QCborArray{1}}),
         "32-bit"},
        {"too deeply nested", deep, "nested deeper"},
    };
    // Decoding without a throw counts as a failure; a throw passes only when its text contains the
    // expected part.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            CborToVariant(c.item);
            ADD_FAILURE() << "accepted";
        } catch (const EWireError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Bounds at the edges of the 32-bit range decode to exactly those bounds; a dimension beyond
// the element cap is refused even when the other dimension is empty.
TEST(WireFormat, ArrayBoundsAtTheEdgesOfTheirRange) {
    // Bounds top..top describe a single element (top - top + 1 = 1), placed at index top.
    const int top = std::numeric_limits<int>::max();
    Variant one = CborToVariant(Tagged(WireTagArray, QCborArray{QCborArray{top, top}, QCborArray{7}}));
    EXPECT_EQ(one.ArrayLowBound(), top);
    EXPECT_EQ(one.Element(top).ToInt(), 7);
    // The first dimension top-1..top has two entries and the second top..top has one, so 2 × 1 = 2
    // elements, matching the two held.
    Variant two = CborToVariant(Tagged(
        WireTagArray, QCborArray{QCborArray{top - 1, top, top, top}, QCborArray{1, 2}}));
    EXPECT_EQ(two.Element(top - 1, top).ToInt(), 1);
    EXPECT_EQ(two.Element(top, top).ToInt(), 2);
    const int bottom = std::numeric_limits<int>::min();
    // Bounds bottom..bottom+1 hold two elements, and the second of them sits at bottom + 1.
    Variant low = CborToVariant(
        Tagged(WireTagArray, QCborArray{QCborArray{bottom, bottom + 1}, QCborArray{1, 2}}));
    EXPECT_EQ(low.Element(bottom + 1).ToInt(), 2);

    // In each case one dimension is empty (0..-1), so the total is zero. The other dimension holds
    // MaxVariantArrayElements + 1 entries or spans the whole int range (2^32 entries). The refusal
    // must therefore come from the check on each dimension alone.
    for (const QCborArray& bounds :
         {QCborArray{0, -1, 0, qint64(MaxVariantArrayElements)},
          QCborArray{0, qint64(MaxVariantArrayElements), 0, -1},
          QCborArray{bottom, top, 0, -1}}) {
        SCOPED_TRACE(QCborValue(bounds).toDiagnosticNotation().toStdString());
        try {
            CborToVariant(Tagged(WireTagArray, QCborArray{bounds, QCborArray{}}));
            ADD_FAILURE() << "accepted";
        } catch (const EWireError& e) {
            EXPECT_NE(std::string(e.what()).find("along one dimension"), std::string::npos)
                << e.what();
        }
    }
}

// A frame begins with its length as four big-endian bytes; 1025 gives 00 00 04 01.
QByteArray LengthPrefix(quint32 n) {
    QByteArray b(4, Qt::Uninitialized);
    qToBigEndian(n, b.data());
    return b;
}

TEST(WireFormat, OversizeFrameIsRefusedFromItsLengthAlone) {
    // Only the four length bytes are appended, so the cap of 1024 must be enforced before any of
    // the body arrives.
    TFrameReader reader(1024);
    reader.Append(LengthPrefix(1025));
    try {
        reader.Next();
        FAIL() << "accepted";
    } catch (const EWireError& e) {
        EXPECT_NE(std::string(e.what()).find("exceeds the limit of 1024"), std::string::npos);
    }
}

TEST(WireFormat, MalformedFramesAreRefused) {
    // 0x83 announces an array of three with only two items following. 0x01 0x02 are two complete
    // integers in one frame. 0x62 opens a two-byte text whose bytes c3 28 are not valid UTF-8.
    // 0x9b declares an array length in the next eight bytes, near 2^63, inside a 9-byte frame.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty frame", LengthPrefix(0)},
        {"truncated item", LengthPrefix(3) + QByteArray("\x83\x01\x02", 3)},
        {"two items in one frame", LengthPrefix(2) + QByteArray("\x01\x02", 2)},
        {"invalid UTF-8 text", LengthPrefix(3) + QByteArray("\x62\xc3\x28", 3)},
        {"absurd declared array length",
         LengthPrefix(9) + QByteArray("\x9b\x7f\xff\xff\xff\xff\xff\xff\xff", 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFrameReader reader;
        reader.Append(c.bytes);
        EXPECT_THROW(reader.Next(), EWireError);
    }
    // CBOR nested far deeper than any value may be: refused without exhausting the stack.
    {
        // Each 0x81 opens a one-element array, so the final integer sits 200,000 levels deep.
        const QByteArray deep = QByteArray(200000, '\x81') + QByteArray(1, '\x01');
        TFrameReader reader;
        reader.Append(LengthPrefix(quint32(deep.size())) + deep);
        EXPECT_THROW(reader.Next(), EWireError);
    }
}

// A frame cannot grow a hundredfold when it is read: a frame of one-byte values is refused by
// their count before any is built, while a big real request (300,000 list codes) and small
// frames of tiny values go through.
TEST(WireFormat, AFrameHoldsNoMoreValuesThanItsSizeAllows) {
    const auto nulls = [](qsizetype n) {
        // An array of n nulls: the array's head (0x9a and a 32-bit count), then n bytes 0xf6.
        QByteArray body(5, '\0');
        body[0] = char(0x9a);
        qToBigEndian<quint32>(quint32(n), body.data() + 1);
        return body + QByteArray(n, char(0xf6));
    };
    // Each code is "C" followed by six zero-padded digits (C000000 to C299999) and is paired with
    // a two-character name.
    QCborArray codes;
    for (int i = 0; i < 300000; ++i)
        codes.append(QCborArray{QString("C%1").arg(i, 6, 10, QChar('0')), QString("客戶")});
    // The boundary between accepted and refused lies between FreeWireValues - 1 and FreeWireValues
    // + 10 nulls. The 300,000 pairs are a large frame that must still pass.
    const struct {
        const char* name;
        QByteArray body;
        bool refused;
    } cases[] = {
        {"4 MiB of nulls", nulls(4 << 20), true},
        {"one value for every byte past the free count", nulls(FreeWireValues + 10), true},
        {"the free count of nulls", nulls(FreeWireValues - 1), false},
        {"300,000 list codes", QCborValue(codes).toCbor(), false},
        {"containers nested past the limit",
         QByteArray(MaxWireContainerDepth + 1, '\x81') + QByteArray(1, '\x01'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reader uses the default cap, so the frame-size limit here is the one real
        // connections use.
        TFrameReader reader(DefaultFrameCap);
        reader.Append(LengthPrefix(quint32(c.body.size())) + c.body);
        if (c.refused) {
            EXPECT_THROW(reader.Next(), EWireError);
        } else {
            const auto item = reader.Next();
            ASSERT_TRUE(item);
            EXPECT_TRUE(item->isArray());
        }
    }
}

// A frame that arrives byte by byte is whole only with its last byte, and the next frame
// behind it is read as well.
TEST(WireFormat, FramesArrivingByteByByteAreReassembled) {
    // A call named "Request" of kind 0, with two arguments and argument index 1 (the null) marked
    // by-reference, and no submission.
    WireCall call{"Request", 0, {Lower1({"KELT58"}), Variant::MakeNull()}, {1}, {}};
    QByteArray bytes = EncodeFrame(EncodeCall(call)) + EncodeFrame(EncodeOpen("X.Y"));
    TFrameReader reader;
    std::vector<QCborValue> got;
    // Each byte is appended on its own. Next yields nothing until a frame is whole, and the inner
    // loop drains every complete frame, so both frames come out in order.
    for (char b : bytes) {
        reader.Append(&b, 1);
        while (auto item = reader.Next())
            got.push_back(*item);
    }
    ASSERT_EQ(got.size(), 2u);
    WireRequest first = DecodeRequest(got[0]);
    EXPECT_FALSE(first.IsOpen);
    EXPECT_EQ(first.Call.Name, "Request");
    EXPECT_TRUE(first.Call.Args[0].SameAs(call.Args[0]));
    EXPECT_EQ(first.Call.ByRef, std::vector<int>{1});
    WireRequest second = DecodeRequest(got[1]);
    EXPECT_TRUE(second.IsOpen);
    EXPECT_EQ(second.ServerName, "X.Y");
}

TEST(WireFormat, RepliesCarryResultByReferenceValuesOrError) {
    WireReply ok;
    ok.Result = "Job 12";
    ok.ByRef = {{2, Table2x3()}};
    // A successful reply carries its result and (argument index, new value) pairs for by-reference
    // arguments.
    WireReply back = DecodeReply(EncodeReply(ok));
    EXPECT_TRUE(back.Ok);
    EXPECT_EQ(back.Result.ToString(), "Job 12");
    ASSERT_EQ(back.ByRef.size(), 1u);
    EXPECT_EQ(back.ByRef[0].first, 2);
    EXPECT_TRUE(back.ByRef[0].second.SameAs(Table2x3()));

    WireReply err;
    err.Ok = false;
    err.Error = "Method 'Nope' not supported";
    // An error reply carries both the text and the invoke code, and both must survive decoding.
    err.Code = InvokeUnknownName;
    back = DecodeReply(EncodeReply(err));
    EXPECT_FALSE(back.Ok);
    EXPECT_EQ(back.Error, err.Error);
    EXPECT_EQ(back.Code, InvokeUnknownName);
}

TEST(WireFormat, CallsWithBadShapeAreRefused) {
    // Each shape is refused: a bare text, a call name that is a number, an unknown kind 7, a
    // missing argument list, and a by-reference index 1 past a single argument. The rest are
    // submission names that are not text, are empty, are 65 characters long, or hold a space or a
    // newline.
    const QCborValue cases[] = {
        QCborValue("Request"),
        QCborMap{{"call", 5}},
        QCborMap{{"call", "Request"}, {"kind", 7}, {"args", QCborArray{}}},
        QCborMap{{"call", "Request"}, {"kind", 0}},
        QCborMap{
            {"call", "Request"}, {"kind", 0}, {"args", QCborArray{1}}, {"byref", QCborArray{1}}},
        // A submission name is plain text of letters, digits and '-', 1 to 64 of them.
        QCborMap{{"call", "Request"}, {"kind", 1}, {"args", QCborArray{}}, {"submission", 7}},
        QCborMap{{"call", "Request"}, {"kind", 1}, {"args", QCborArray{}}, {"submission", ""}},
        QCborMap{{"call", "Request"},
                 {"kind", 1},
                 {"args", QCborArray{}},
                 {"submission", QString(65, QChar('a'))}},
        QCborMap{{"call", "Request"}, {"kind", 1}, {"args", QCborArray{}}, {"submission", "a b"}},
        QCborMap{{"call", "Request"}, {"kind", 1}, {"args", QCborArray{}}, {"submission", "a\nb"}},
    };
    for (const QCborValue& c : cases)
        EXPECT_THROW(DecodeRequest(c), EWireError);
}

// A call carries its submission's name when it has one, and none otherwise.
TEST(WireFormat, ASubmissionNameTravelsWithItsCall) {
    // NewSubmission gives a 36-character name, and two calls give different names.
    WireCall call{"Request", 1, {Variant(1)}, {}, TSocketConnection::NewSubmission()};
    EXPECT_EQ(call.Submission.size(), 36u);
    EXPECT_NE(call.Submission, TSocketConnection::NewSubmission());
    EXPECT_EQ(DecodeRequest(EncodeCall(call)).Call.Submission, call.Submission);
    // A name of exactly MaxSubmissionLength characters is the longest that must still decode.
    call.Submission = std::string(MaxSubmissionLength, 'Z');
    EXPECT_EQ(DecodeRequest(EncodeCall(call)).Call.Submission, call.Submission);
    call.Submission.clear();
    // An empty submission leaves the key out of the encoded map entirely.
    EXPECT_FALSE(EncodeCall(call).toMap().contains(QLatin1StringView("submission")));
    EXPECT_TRUE(DecodeRequest(EncodeCall(call)).Call.Submission.empty());
}

// --- the connection's limits ------------------------------------------------------------------

TEST(SocketConnection, RefusedConnectionNamesTheEndpoint) {
    // Listening and then closing yields a free local port on which nothing accepts connections.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int port = probe.serverPort();
    probe.close(); // nothing listens there now
    TSocketConnection c;
    c.Address = "127.0.0.1";
    c.Port = port;
    c.ServerName = "ReportCounterS.dmReportCounter";
    try {
        c.Open();
        FAIL() << "connected";
    } catch (const EOleError& e) {
        // The error text must name the address and port that refused.
        EXPECT_NE(std::string(e.what()).find("127.0.0.1:" + std::to_string(port)),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(c.Connected());
    EXPECT_TRUE(c.AppServer().IsEmpty());
}

// A server that accepts the connection but never answers: the call ends at its time limit
// with a clear error and the connection is closed.
TEST(SocketConnection, SilentServerEndsTheCallAtItsTimeLimit) {
    // The listen queue accepts the connection, so Open gets past connecting and then waits on the
    // opening reply.
    QTcpServer silent; // the kernel completes the handshake; nobody ever reads or answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    TSocketConnection c;
    c.Address = "127.0.0.1";
    c.Port = silent.serverPort();
    // A short limit keeps the test quick; Open itself waits for the opening reply, so it is Open
    // that hits the limit.
    c.CallTimeout = 300;
    try {
        c.ServerName = "ReportCounterS.dmReportCounter";
        c.Open();
        FAIL() << "opened";
    } catch (const EOleError& e) {
        EXPECT_NE(std::string(e.what()).find("did not answer"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(c.Connected());
}

// A server in a thread that answers the opening, then one call: it checks that the call
// carries its by-reference argument and answers a new value for it.
TEST(SocketConnection, ByReferenceArgumentsComeBackOverTheWire) {
    // Same free-port trick; the server thread then listens on that port itself.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const int port = listener.serverPort();
    listener.close();
    std::string seen;
    std::thread server([port, &seen] {
        QTcpServer srv;
        srv.listen(QHostAddress::LocalHost, quint16(port));
        if (!srv.waitForNewConnection(10000))
            return;
        QTcpSocket* s = srv.nextPendingConnection();
        TFrameReader reader;
        // The thread answers two requests, the opening and one call, or gives up after 10 seconds
        // without data.
        for (int answered = 0; answered < 2 && s->waitForReadyRead(10000);) {
            reader.Append(s->readAll());
            while (auto item = reader.Next()) {
                WireRequest req = DecodeRequest(*item);
                WireReply reply;
                // The opening gets an empty successful reply. The call gets true and a new value,
                // Table2x3, for argument 1.
                if (!req.IsOpen) {
                    seen = req.Call.Name + " " + req.Call.Args[1].ToString() + " byref " +
                           std::to_string(req.Call.ByRef.at(0));
                    reply.Result = true;
                    reply.ByRef = {{1, Table2x3()}};
                }
                s->write(EncodeFrame(EncodeReply(reply)));
                s->waitForBytesWritten(10000);
                ++answered;
            }
        }
        // Waiting for the client to disconnect lets the thread end only after c.Close(), so join
        // does not return early.
        s->waitForDisconnected(10000);
    });
    TSocketConnection c;
    c.Address = "127.0.0.1";
    c.Port = port;
    c.ServerName = "Test.Server";
    // The thread may not listen yet: try for a while.
    for (int i = 0; i < 100 && !c.Connected(); ++i) {
        try {
            c.Open();
        } catch (const EOleError&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ASSERT_TRUE(c.Connected());
    Variant table = "before";
    // The table is argument 1, passed by reference; after the call it holds the value the server
    // answered, so the reply's by-reference value is written back into it.
    Variant result = OleCall(c.GetServer(), "GetSysInfo", {"NUV01", Variant::ByRef(table)});
    EXPECT_TRUE(result.ToBool());
    EXPECT_TRUE(table.SameAs(Table2x3()));
    c.Close();
    server.join();
    // seen is written by the server thread and read only after join.
    EXPECT_EQ(seen, "GetSysInfo before byref 1");
}

TEST(SocketConnection, NoAddressIsAClearError) {
    TSocketConnection c;
    TSimpleObjectBroker broker;
    // A broker whose only server has an empty address makes Open throw EOleError.
    broker.Servers.push_back({"", 211, false});
    c.ObjectBroker = &broker;
    EXPECT_THROW(c.Open(), EOleError);
}

} // namespace
