// reportcounterd over real TCP on loopback: the dialog's road through both branches, bad
// frames and stalled clients, concurrent clients, and a clean stop on SIGTERM.
#include "ServerFixture.h"

#include "acceptor/ReportServer.h"
#include "runner/JobRunner.h"
#include "store/SqliteJobStore.h"

#include "platform/SConnect.h"
#include "platform/WireFormat.h"
#include "support/LibStrs.h"
#include "support/NUVLIB.h"

#include <QCborArray>
#include <QCborMap>
#include <QTcpSocket>
#include <QtEndian>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

using namespace nuv;
using namespace nuv::test;

namespace {

// What the dialog does to reach its server: the local address creates the server class
// in-process, any other connects the socket connection and takes its server object.
DispatchPtr ConnectServer(TSocketConnection& c) {
    if (IsLocalHost(c.Address))
        return CreateOleObject(c.ServerName);
    c.Open();
    return c.GetServer();
}

TEST(DialogRoad, BothBranchesCarryTheRequestToAJobItsRunAndItsOutput) {
    Installation install;
    Daemon daemon;
    const struct {
        const char* name;
        const char* address;
    } branches[] = {{"in-process", "127.0.0.1"}, {"TCP", "localhost"}};
    for (const auto& b : branches) {
        SCOPED_TRACE(b.name);
        TSocketConnection conn;
        conn.Address = b.address;
        conn.Port = daemon.Port();
        conn.ServerName = ReportCounterClassName;
        DispatchPtr server = ConnectServer(conn);
        ASSERT_TRUE(server);
        EXPECT_EQ(conn.Connected(), std::string(b.address) != "127.0.0.1");

        Variant power = OleCall(server, "GetPower", {Row({"DEMO", "MARY", "KELT58", ""})});
        EXPECT_EQ(GetDelimitedField(power[1].ToString(), ",", 1), "SALES1");

        RequestOptions bad;
        bad.user = "JOHN";
        EXPECT_EQ(OleCall(server, "Request", {MakeRequest(bad)}).ToString(), "ERROR");
        EXPECT_NE(OleGet(server, "ErrorDescript").ToString().find("no right"), std::string::npos);

        const std::string reply = OleCall(server, "Request", {MakeRequest()}).ToString();
        ASSERT_EQ(reply.rfind("Job ", 0), 0u) << reply;
        const std::int64_t id = std::stoll(reply.substr(4));

        const auto runs = WaitForRun(install.QueueFile(), id);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].Status, RunDone) << runs[0].Message;
        EXPECT_NE(ReadFile(runs[0].Output).find("Items selected: 2"), std::string::npos);

        std::string jobs;
        EXPECT_EQ(RunTool({"jobs"}, &jobs), 0);
        EXPECT_NE(jobs.find(std::to_string(id) + " "), std::string::npos) << jobs;
        EXPECT_NE(jobs.find("done"), std::string::npos) << jobs;
    }
    EXPECT_EQ(daemon.Stop(), 0);
}

// --- a raw client for frames the connection class would never send ---------------------------

class RawClient {
public:
    explicit RawClient(int port) {
        socket_.connectToHost("127.0.0.1", quint16(port));
        EXPECT_TRUE(socket_.waitForConnected(5000));
    }
    void Send(const QByteArray& bytes) {
        socket_.write(bytes);
        while (socket_.bytesToWrite() > 0 && socket_.waitForBytesWritten(5000)) {
        }
    }
    // Writes without reading what comes meanwhile, as a client streaming a frame's body does.
    void Stream(const QByteArray& bytes) {
        socket_.write(bytes);
        socket_.flush();
    }
    // The next frame's item, or nothing when the connection ended first.
    std::optional<QCborValue> Receive(int ms = 10000) {
        for (;;) {
            if (auto item = reader_.Next())
                return item;
            if (!socket_.waitForReadyRead(ms))
                return std::nullopt;
            reader_.Append(socket_.readAll());
        }
    }
    bool ClosedByServer(int ms = 10000) {
        return socket_.state() == QAbstractSocket::UnconnectedState ||
               socket_.waitForDisconnected(ms);
    }

private:
    QTcpSocket socket_;
    TFrameReader reader_;
};

std::string ErrorOf(const std::optional<QCborValue>& item) {
    if (!item)
        return "(no answer)";
    WireReply r = DecodeReply(*item);
    return r.Ok ? "(no error)" : r.Error;
}

QByteArray Prefix(quint32 n) {
    QByteArray b(4, Qt::Uninitialized);
    qToBigEndian(n, b.data());
    return b;
}

class BadClients : public ::testing::Test {
protected:
    Installation install{1}; // frames must be completed within 1 s
    Daemon daemon;

    // Another client, served normally while the bad one misbehaves.
    void ExpectOthersServed() {
        TSocketConnection c;
        c.Address = "127.0.0.1";
        c.Port = daemon.Port();
        c.ServerName = ReportCounterClassName;
        c.Open();
        Variant power = OleCall(c.GetServer(), "GetPower", {Row({"DEMO", "DS", "KELT58", ""})});
        EXPECT_EQ(power[0].ToString(), "Y");
    }
};

TEST_F(BadClients, BrokenFramesGetAnErrorAndTheConnectionEnds) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* error;
        int following = 0; // pieces of 64 KiB the client sends after the frame, one by one
    } cases[] = {
        {"oversize", Prefix(0x7fffffff), "exceeds the limit"},
        {"empty", Prefix(0), "empty frame"},
        {"not CBOR", Prefix(2) + QByteArray("\xff\xff", 2), "valid CBOR"},
        {"two items", Prefix(2) + QByteArray("\x01\x02", 2), "more than one"},
        // The client is still sending when the server gives up on it: the error answer must
        // reach it all the same, not be lost in a reset of the connection.
        {"oversize, its body following", Prefix(0x7fffffff), "exceeds the limit", 16},
        {"not CBOR, more following", Prefix(2) + QByteArray("\xff\xff", 2), "valid CBOR", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient bad(daemon.Port());
        bad.Send(c.bytes);
        for (int i = 0; i < c.following; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            bad.Stream(QByteArray(64 * 1024, 'x'));
        }
        EXPECT_NE(ErrorOf(bad.Receive()).find(c.error), std::string::npos);
        EXPECT_TRUE(bad.ClosedByServer());
        ExpectOthersServed();
    }
}

TEST_F(BadClients, StalledFrameEndsThatConnectionOnly) {
    RawClient stalled(daemon.Port());
    stalled.Send(Prefix(100) + QByteArray("\xa1", 1)); // 5 of 104 bytes, then nothing
    ExpectOthersServed();
    EXPECT_NE(ErrorOf(stalled.Receive(5000)).find("not completed within 1 s"), std::string::npos);
    EXPECT_TRUE(stalled.ClosedByServer());
}

TEST_F(BadClients, WrongMessagesGetAnErrorAndTheConnectionStays) {
    RawClient c(daemon.Port());
    const struct {
        const char* name;
        QCborValue item;
        const char* error;
    } cases[] = {
        {"array instead of map", QCborArray{1}, "must be a CBOR map"},
        {"call before open",
         EncodeCall(WireCall{"GetPower", 0, {Row({"DEMO", "DS", "KELT58", ""})}, {}, {}}),
         "No server object is open"},
        {"unknown server", EncodeOpen("Other.Server"), "not 'Other.Server'"},
        {"member name not text", QCborMap{{"call", 1}, {"kind", 0}, {"args", QCborArray{}}},
         "no text \"call\""},
        {"integer beyond 32 bits",
         QCborMap{{"call", "GetPower"}, {"kind", 0}, {"args", QCborArray{qint64(1) << 40}}},
         "does not fit"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c.Send(EncodeFrame(k.item));
        EXPECT_NE(ErrorOf(c.Receive()).find(k.error), std::string::npos);
    }
    // Still connected: a frame sent byte by byte opens the server object and is answered.
    for (char b : EncodeFrame(EncodeOpen(ReportCounterClassName)))
        c.Send(QByteArray(1, b));
    auto opened = c.Receive();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(DecodeReply(*opened).Ok);
    c.Send(EncodeFrame(EncodeCall(WireCall{"Nothing", 0, {}, {}, {}})));
    EXPECT_NE(ErrorOf(c.Receive()).find("not supported"), std::string::npos);
}

// A Variant array as it travels, with bounds and elements given as they are on the wire.
QCborValue WireArray(QCborArray bounds, QCborArray items) {
    return QCborValue(QCborTag(WireTagArray), QCborArray{bounds, items});
}

QCborValue CallWith(const char* member, const QCborValue& arg) {
    return QCborMap{{"call", member}, {"kind", 0}, {"args", QCborArray{arg}}};
}

// Frames of about 40 bytes whose array bounds once ended the daemon (an empty first dimension
// beside a second beyond the element cap; a bound at the top of the 32-bit range, whose
// stepping overflowed). Before and after an open, as a call argument and inside a request's
// condition: each is answered, the connection stays, and the daemon serves others.
TEST_F(BadClients, ArrayBoundsThatOnceEndedTheDaemonAreAnsweredAndItStaysUp) {
    const QCborValue emptyBesideHuge =
        WireArray(QCborArray{0, -1, 0, qint64(MaxVariantArrayElements) * 2}, QCborArray{});
    const QCborValue topBound = WireArray(QCborArray{2147483647, 2147483647}, QCborArray{"x"});
    const QCborValue topBound2 =
        WireArray(QCborArray{2147483647, 2147483647, 2147483646, 2147483647},
                  QCborArray{"x", "y"});
    const struct {
        const char* name;
        bool open; // send an open first
        QCborValue item;
        const char* error; // part of the error text; empty: any answer will do
    } cases[] = {
        {"empty beside huge, before open", false, CallWith("GetPower", emptyBesideHuge),
         "along one dimension"},
        {"top bound, before open", false, CallWith("GetPower", topBound), "No server object"},
        {"empty beside huge, after open", true, CallWith("GetPower", emptyBesideHuge),
         "along one dimension"},
        {"top bound to GetPower", true, CallWith("GetPower", topBound), ""},
        {"two top bounds to GetPower", true, CallWith("GetPower", topBound2), ""},
        {"top bound as the request", true, CallWith("Request", topBound), ""},
        {"top bound to a condition-set call", true, CallWith("GetUserDEFOption", topBound), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(daemon.Port());
        if (c.open) {
            client.Send(EncodeFrame(EncodeOpen(ReportCounterClassName)));
            auto opened = client.Receive();
            ASSERT_TRUE(opened);
            ASSERT_TRUE(DecodeReply(*opened).Ok);
        }
        client.Send(EncodeFrame(c.item));
        const auto answer = client.Receive();
        ASSERT_TRUE(answer) << "no answer";
        if (*c.error) {
            EXPECT_NE(ErrorOf(answer).find(c.error), std::string::npos) << ErrorOf(answer);
        }
        ASSERT_TRUE(daemon.Running());
        // The connection stays usable.
        client.Send(EncodeFrame(EncodeCall(WireCall{"Nothing", 0, {}, {}, {}})));
        EXPECT_TRUE(client.Receive());
        ExpectOthersServed();
    }
    // A request holding such an array among its conditions is checked, not crashed on.
    TSocketConnection c;
    c.Address = "127.0.0.1";
    c.Port = daemon.Port();
    c.ServerName = ReportCounterClassName;
    c.Open();
    Variant request = MakeRequest();
    Variant top = Variant::CreateArray({ArrayBounds{2147483647, 2147483647}});
    top.Element(2147483647) = "x";
    request[2][1] = top;
    OleCall(c.GetServer(), "Request", {request});
    EXPECT_TRUE(daemon.Running());
    EXPECT_EQ(daemon.Stop(), 0);
}

// Eight clients at once: every request gets its own job number and every one is stored.
// What clients may hold is bounded: connections from one address and in all, silent
// connections, and the bytes of unfinished frames of all connections together. Each limit
// answers the client it refuses with an error that says why and closes it; everyone else is
// served.
TEST(ClientLimits, EachLimitRefusesWithAReasonAndOthersAreServed) {
    // The server learns of closed connections as their closes arrive: a client is served
    // within a moment of them.
    const auto served = [](int port) {
        for (int attempt = 0;; ++attempt) {
            try {
                TSocketConnection c;
                c.Address = "127.0.0.1";
                c.Port = port;
                c.ServerName = ReportCounterClassName;
                c.Open();
                Variant power =
                    OleCall(c.GetServer(), "GetPower", {Row({"DEMO", "DS", "KELT58", ""})});
                return power[0].ToString() == "Y";
            } catch (const EOleError& e) {
                if (attempt == 100)
                    throw;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    };
    const struct {
        const char* name;
        const char* setting;
        int kept;                    // connections opened first and kept open
        QByteArray keptSend;         // what each kept connection sends
        QByteArray lastSend;         // what the last connection sends
        const char* lastError;       // the error the last connection gets
        bool othersAfterKeptClose;   // a client is served once the kept ones close
    } cases[] = {
        {"one address past its share", "MaxConnectionsPerPeer=3", 3, {}, {},
         "connections from 127.0.0.1, as many as it takes from one address", true},
        {"the server past its total", "MaxConnections=2", 2, {}, {},
         "2 connections, as many as it takes", true},
        {"silent past the idle time-out", "IdleTimeout=1", 0, {}, {}, "idle for 1 s", false},
        {"unfinished frames past the budget", "MaxBufferedBytes=200000", 1,
         Prefix(1000000) + QByteArray(80000, 'x'), Prefix(1000000) + QByteArray(150000, 'x'),
         "bytes of unfinished frames", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation install;
        install.AddServerSetting(c.setting);
        Daemon daemon;
        std::vector<std::unique_ptr<RawClient>> kept;
        for (int i = 0; i < c.kept; ++i) {
            kept.push_back(std::make_unique<RawClient>(daemon.Port()));
            if (!c.keptSend.isEmpty())
                kept.back()->Stream(c.keptSend);
        }
        if (c.kept > 0)
            EXPECT_FALSE(kept.back()->Receive(300)) << "the kept connections are not refused";
        RawClient last(daemon.Port());
        if (!c.lastSend.isEmpty())
            last.Stream(c.lastSend);
        EXPECT_NE(ErrorOf(last.Receive()).find(c.lastError), std::string::npos)
            << ErrorOf(last.Receive(0));
        EXPECT_TRUE(last.ClosedByServer());
        if (c.othersAfterKeptClose)
            kept.clear();
        EXPECT_TRUE(served(daemon.Port()));
        EXPECT_TRUE(daemon.Running());
    }
}

// A big request (50,000 list codes, 1 MB) is read and checked beside the event loop:
// a small call sent after it by another client is answered first, and the big one is then
// accepted and stored whole.
TEST(BigRequests, AreCheckedWhileOthersAreServed) {
    Installation install;
    Daemon daemon;
    RequestOptions later;
    later.runMode = 2;
    later.runAt = Now() + 30; // stored, not run during the test
    Variant request = MakeRequest(later);
    std::vector<Variant> list{Variant(std::string(1, '\x05'))};
    for (int i = 0; i < 50000; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "C%06d", i);
        list.push_back(Row({code, "客戶"}));
    }
    request[2][6] = Variant::ArrayOf(list);
    const QByteArray big =
        EncodeFrame(EncodeCall(WireCall{"Request", int(InvokeKind::Method), {request}, {}, {}}));
    ASSERT_GE(big.size(), TReportServer::AsideFrameBytes);

    RawClient bigClient(daemon.Port());
    bigClient.Send(EncodeFrame(EncodeOpen(ReportCounterClassName)));
    ASSERT_TRUE(bigClient.Receive());
    RawClient small(daemon.Port());
    small.Send(EncodeFrame(EncodeOpen(ReportCounterClassName)));
    ASSERT_TRUE(small.Receive());

    bigClient.Send(big);
    // The big frame is in the server's hands (a megabyte over loopback) before the small call
    // leaves; its reading and checking take far longer.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    small.Send(EncodeFrame(EncodeCall(
        WireCall{"GetPower", int(InvokeKind::Method), {Row({"DEMO", "DS", "KELT58", ""})}, {}, {}})));
    const auto power = small.Receive();
    ASSERT_TRUE(power);
    EXPECT_EQ(DecodeReply(*power).Result[0].ToString(), "Y");
    // The big request's answer is not in yet when the small call's is.
    EXPECT_FALSE(bigClient.Receive(0)) << "the big request held up the other client";
    const auto answer = bigClient.Receive(60000);
    ASSERT_TRUE(answer);
    const std::string reply = DecodeReply(*answer).Result.ToString();
    ASSERT_EQ(reply.rfind("Job ", 0), 0u) << reply;
    TSqliteJobStore store(install.QueueFile());
    const auto job = store.GetJob(std::stoll(reply.substr(4)));
    ASSERT_TRUE(job);
    EXPECT_GT(job->Request.size(), std::size_t(big.size()) * 9 / 10) << "stored whole";
    EXPECT_EQ(daemon.Stop(), 0);
}

TEST(ConcurrentClients, EveryAnsweredJobIsInTheQueue) {
    Installation install;
    Daemon daemon;
    constexpr int clients = 8, each = 10;
    std::vector<std::vector<std::int64_t>> ids(clients);
    std::vector<std::thread> threads;
    for (int t = 0; t < clients; ++t)
        threads.emplace_back([&, t] {
            TSocketConnection c;
            c.Address = "127.0.0.1";
            c.Port = daemon.Port();
            c.ServerName = ReportCounterClassName;
            c.Open();
            RequestOptions o;
            o.runMode = 2;
            o.runAt = Now() + 30; // not run during the test
            for (int i = 0; i < each; ++i) {
                std::string reply = OleCall(c.GetServer(), "Request", {MakeRequest(o)}).ToString();
                if (reply.rfind("Job ", 0) == 0)
                    ids[std::size_t(t)].push_back(std::stoll(reply.substr(4)));
            }
        });
    for (auto& t : threads)
        t.join();
    std::set<std::int64_t> all;
    for (const auto& v : ids)
        all.insert(v.begin(), v.end());
    EXPECT_EQ(all.size(), std::size_t(clients * each));
    TSqliteJobStore store(install.QueueFile());
    for (std::int64_t id : all)
        EXPECT_TRUE(store.GetJob(id)) << id;
    EXPECT_EQ(daemon.Stop(), 0);
}

// A request sent again under its submission's name (its first answer was lost) is answered with
// the first job's number and stored once, over another connection too; the name is the user's
// own, so another user's request under the same name is a job of its own, and a call without a
// name set gets a new one each time.
TEST(Submissions, ARequestSentAgainUnderItsNameIsOneJob) {
    Installation install;
    Daemon daemon;
    const auto submit = [&](const std::string& name, const std::string& user) {
        TSocketConnection c;
        c.Address = "127.0.0.1";
        c.Port = daemon.Port();
        c.ServerName = ReportCounterClassName;
        c.SetSubmission(name);
        c.Open();
        RequestOptions o;
        o.user = user;
        o.runMode = 2;
        o.runAt = Now() + 30; // not run during the test
        const std::string reply = OleCall(c.GetServer(), "Request", {MakeRequest(o)}).ToString();
        EXPECT_EQ(reply.rfind("Job ", 0), 0u) << reply;
        return reply;
    };
    const std::string first = submit("a1-b2", "MARY");
    EXPECT_EQ(submit("a1-b2", "MARY"), first) << "the same answer, the same job";
    const std::string other = submit("a1-b2", "DS");
    EXPECT_NE(other, first);
    const std::string unnamed1 = submit("", "MARY"), unnamed2 = submit("", "MARY");
    EXPECT_NE(unnamed1, unnamed2);
    TSqliteJobStore store(install.QueueFile());
    EXPECT_EQ(store.ListJobs().size(), 4u);
    EXPECT_EQ(daemon.Stop(), 0);
}

TEST(DaemonCommands, RunDueRefusesWhileTheDaemonRunsAndWorksAfterIt) {
    Installation install;
    auto context = install.Context();
    DispatchPtr obj = MakeAutoObject<TdmReportCounter>(context);
    ASSERT_EQ(OleCall(obj, "Request", {MakeRequest()}).ToString().rfind("Job ", 0), 0u);
    std::string out;
    {
        TRunnerLock held(install.QueueFile()); // as a running daemon holds it
        EXPECT_NE(RunTool({"run-due"}, &out), 0);
        EXPECT_NE(out.find("Another runner"), std::string::npos) << out;
    }
    EXPECT_EQ(RunTool({"run-due"}, &out), 0) << out;
    EXPECT_NE(out.find("1 runs, 0 failed"), std::string::npos) << out;
    EXPECT_EQ(RunTool({"jobs"}, &out), 0);
    EXPECT_NE(out.find("done"), std::string::npos) << out;
}

// The job store is the one the configuration names; a name the server does not have stops it at
// start with a sentence that says which it has, instead of a daemon that cannot store a job.
TEST(DaemonCommands, AJobStoreTheServerDoesNotHaveStopsItAtStart) {
    std::string out;
    {
        Installation install;
        install.AddServerSetting("QueueStore=SQLite");
        EXPECT_EQ(RunTool({"jobs"}, &out), 0) << "the name is read without case: " << out;
    }
    Installation install;
    install.AddServerSetting("QueueStore=cassandra");
    EXPECT_NE(RunTool({"serve"}, &out), 0);
    EXPECT_NE(out.find("The job store 'cassandra' is not one this server has; QueueStore may be: "
                       "sqlite"),
              std::string::npos)
        << out;
}

// A daemon started over a run that a crash cut off listens first and repeats the run after, and
// what it writes (its log, its folders) is its user's alone, with the usual umask 022.
TEST(DaemonStart, ListensFirstRepeatsTheCutOffRunAfterAndKeepsItsFilesPrivate) {
    ScopedUmask usual(022);
    Installation install;
    std::int64_t id = 0;
    std::int64_t cut = 0;
    {
        auto context = install.Context();
        DispatchPtr obj = MakeAutoObject<TdmReportCounter>(context);
        const std::string reply = OleCall(obj, "Request", {MakeRequest()}).ToString();
        ASSERT_EQ(reply.rfind("Job ", 0), 0u) << reply;
        id = std::stoll(reply.substr(4));
        const auto job = context->Store().GetJob(id);
        cut = context->Store().BeginRun(id, job->NextRun, NowText(), 0);
    }
    const std::string log = AlertLogFileName("ReportCounterD", "D");
    ASSERT_FALSE(log.empty());
    std::filesystem::remove(log);
    {
        Daemon daemon;
        // The repeat is made on the daemon's loop once it listens: wait for it.
        TSqliteJobStore store(install.QueueFile());
        for (int i = 0; i < 200 && store.Runs(id).size() < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto runs = store.Runs(id);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[1].RerunOf, cut);
        EXPECT_EQ(runs[1].Status, RunDone) << runs[1].Message;
        EXPECT_EQ(ModeOf(runs[1].Output), 0600);
        EXPECT_EQ(daemon.Stop(), 0);
    }
    const std::string text = ReadFile(log);
    const auto listening = text.find("listening on");
    const auto repeated = text.find("1 interrupted runs found; repeated 1");
    ASSERT_NE(listening, std::string::npos) << text;
    ASSERT_NE(repeated, std::string::npos) << text;
    EXPECT_LT(listening, repeated) << text;
    EXPECT_EQ(ModeOf(log), 0600);
    EXPECT_EQ(ModeOf(std::filesystem::path(log).parent_path().string()), 0700);
}

} // namespace
