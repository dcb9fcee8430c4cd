// The report server's speed, each figure beside its baseline measured in the same run:
//
//   BM_Request                one "Request" over loopback to reportcounterd, answered after
//                             its durable commit
//   BM_BareRoundTripAndCommit a bare loopback round trip of a request-sized message plus one
//                             durable SQLite commit (WAL, synchronous=FULL) of that size: the
//                             floor a durable remote call cannot go below
//   BM_Clients8/group         accepted requests per second from 8 concurrent clients
//   BM_Clients8/each          the same with one commit per request (reportcounterd
//                             --commit-each yes)
//   BM_RoundTripUnderAttack   one client's "GetPower" round trip while other clients attack
//                             the server: /0 nobody (the baseline), /1 broken frames without
//                             end, /2 20 connections each holding a partial 16 MiB frame, /3 500
//                             idle connections, /4 big requests (50,000 list codes) one after
//                             another, /5 bursts of 200 connections
//
//   server_bench [benchmark arguments]
#include "../tests/server/ServerFixture.h"

#include "platform/SConnect.h"
#include "platform/WireFormat.h"

#include <benchmark/benchmark.h>

#include <QtEndian>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <atomic>
#include <thread>

using namespace nuv;
using namespace nuv::test;

namespace {

Variant TimedRequest() {
    RequestOptions o;
    o.runMode = 2;
    o.runAt = Now() + 30; // not run while measuring
    return MakeRequest(o);
}

void BM_Request(benchmark::State& state) {
    Installation install;
    Daemon daemon;
    TSocketConnection c;
    c.Address = "127.0.0.1";
    c.Port = daemon.Port();
    c.ServerName = ReportCounterClassName;
    c.Open();
    const Variant request = TimedRequest();
    for (auto _ : state) {
        std::string reply = OleCall(c.GetServer(), "Request", {request}).ToString();
        if (reply.rfind("Job ", 0) != 0)
            state.SkipWithError(reply.c_str());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Request)->UseRealTime()->Unit(benchmark::kMicrosecond);

// --- the floor: a bare loopback round trip and a durable commit --------------------------------

int Listener(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 1);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

void NoDelay(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

bool ReadAll(int fd, char* p, std::size_t n) {
    while (n) {
        ssize_t r = ::read(fd, p, n);
        if (r <= 0)
            return false;
        p += r;
        n -= std::size_t(r);
    }
    return true;
}

void BM_BareRoundTripAndCommit(benchmark::State& state) {
    const QByteArray frame = EncodeFrame(EncodeCall(WireCall{"Request", 0, {TimedRequest()}, {}, {}}));
    const std::size_t size = std::size_t(frame.size());
    int port = 0;
    const int lfd = Listener(port);
    std::thread echo([lfd, size] {
        int fd = ::accept(lfd, nullptr, nullptr);
        NoDelay(fd);
        std::vector<char> buf(size);
        while (ReadAll(fd, buf.data(), size))
            if (::write(fd, "ok", 2) != 2)
                break;
        ::close(fd);
    });
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    NoDelay(fd);

    TempDir dir;
    SQLite::Database db(dir / "commit.db", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("PRAGMA synchronous=FULL");
    db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, request BLOB)");
    SQLite::Statement ins(db, "INSERT INTO t(request) VALUES(?)");
    char reply[2];
    for (auto _ : state) {
        if (::write(fd, frame.constData(), size) != ssize_t(size) || !ReadAll(fd, reply, 2))
            state.SkipWithError("echo failed");
        SQLite::Transaction t(db);
        ins.bind(1, frame.constData(), int(size));
        ins.exec();
        ins.reset();
        t.commit();
    }
    ::close(fd);
    echo.join();
    ::close(lfd);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareRoundTripAndCommit)->UseRealTime()->Unit(benchmark::kMicrosecond);

// --- throughput of 8 clients ------------------------------------------------------------------

void Clients8(benchmark::State& state, bool commitEach) {
    Installation install;
    Daemon daemon(commitEach ? std::vector<std::string>{"--commit-each", "yes"}
                             : std::vector<std::string>{});
    constexpr int clients = 8;
    const int perClient = int(state.range(0));
    const Variant request = TimedRequest();
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int t = 0; t < clients; ++t)
            threads.emplace_back([&] {
                TSocketConnection c;
                c.Address = "127.0.0.1";
                c.Port = daemon.Port();
                c.ServerName = ReportCounterClassName;
                c.Open();
                for (int i = 0; i < perClient; ++i)
                    OleCall(c.GetServer(), "Request", {request});
            });
        for (auto& t : threads)
            t.join();
    }
    state.SetItemsProcessed(state.iterations() * clients * perClient);
}
void BM_Clients8_group(benchmark::State& state) {
    Clients8(state, false);
}
void BM_Clients8_each(benchmark::State& state) {
    Clients8(state, true);
}
BENCHMARK(BM_Clients8_group)->Arg(50)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clients8_each)->Arg(50)->UseRealTime()->Unit(benchmark::kMillisecond);

// --- a client's round trip while others attack ----------------------------------------------

QByteArray Prefix(quint32 n) {
    QByteArray b(4, Qt::Uninitialized);
    qToBigEndian(n, b.data());
    return b;
}

// A socket to the daemon written with plain system calls, so that the attack threads need no
// Qt event loop.
int ConnectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void WriteAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.constData() + done, std::size_t(bytes.size() - done),
                                 MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += n;
    }
}

const char* const AttackNames[] = {"nobody", "broken frames", "partial 16 MiB frames",
                                   "500 idle connections", "big requests",
                                   "bursts of 200 connections"};

void BM_RoundTripUnderAttack(benchmark::State& state) {
    const int attack = int(state.range(0));
    state.SetLabel(AttackNames[attack]);
    Installation install;
    // All clients here come from 127.0.0.1, the attackers as the measuring client: they are let
    // in past the share of one address, so that the measuring client gets its connection and
    // what is measured is the server's work with the attackers.
    install.AddServerSetting("MaxConnectionsPerPeer=1000");
    Daemon daemon;
    const int port = daemon.Port();
    std::atomic<bool> stop{false};
    std::vector<std::thread> attackers;
    std::vector<int> held;
    if (attack == 1) {
        attackers.emplace_back([&] {
            while (!stop) {
                const int fd = ConnectTo(port);
                WriteAll(fd, Prefix(2) + QByteArray("\xff\xff", 2));
                ::close(fd);
            }
        });
    } else if (attack == 2) {
        for (int i = 0; i < 20; ++i)
            if (const int fd = ConnectTo(port); fd >= 0) {
                WriteAll(fd, Prefix(16u << 20) + QByteArray(4 << 20, 'x'));
                held.push_back(fd);
            }
    } else if (attack == 3) {
        for (int i = 0; i < 500; ++i)
            if (const int fd = ConnectTo(port); fd >= 0)
                held.push_back(fd);
    } else if (attack == 4) {
        Variant request = TimedRequest();
        std::vector<Variant> list{Variant(std::string(1, '\x05'))};
        for (int i = 0; i < 50000; ++i)
            list.push_back(Row({"C" + std::to_string(100000 + i), "客戶"}));
        request[2][6] = Variant::ArrayOf(list);
        attackers.emplace_back([&, request] {
            TSocketConnection c;
            c.Address = "127.0.0.1";
            c.Port = port;
            c.ServerName = ReportCounterClassName;
            c.CallTimeout = 600000;
            c.Open();
            while (!stop)
                OleCall(c.GetServer(), "Request", {request});
        });
    } else if (attack == 5) {
        attackers.emplace_back([&] {
            while (!stop) {
                std::vector<int> burst;
                for (int i = 0; i < 200; ++i)
                    burst.push_back(ConnectTo(port));
                for (int fd : burst)
                    if (fd >= 0)
                        ::close(fd);
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    TSocketConnection c;
    c.Address = "127.0.0.1";
    c.Port = port;
    c.ServerName = ReportCounterClassName;
    c.Open();
    const Variant args = Row({"DEMO", "DS", "KELT58", ""});
    for (auto _ : state) {
        if (OleCall(c.GetServer(), "GetPower", {args})[0].ToString() != "Y")
            state.SkipWithError("GetPower was not answered");
    }
    stop = true;
    c.Close();
    for (int fd : held)
        ::close(fd);
    for (auto& t : attackers)
        t.join();
}
BENCHMARK(BM_RoundTripUnderAttack)->DenseRange(0, 5)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
