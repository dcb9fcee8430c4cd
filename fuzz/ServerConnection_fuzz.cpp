// Whole client connections against the application server: a TReportServer runs in this process
// on a loopback port with a small installation (registry file, TarvelS.ini, ERP database), and
// each input is one client that connects, sends its bytes in chunks and leaves. The server must
// answer every whole frame it was sent with one well-formed reply, end the connection after a
// broken frame, never stall, and afterwards still serve a fresh client.
//
// The input:
//   byte 0   how the rest is sent: bits 0-1 = 3 sends it as it is (raw bytes); otherwise it is
//            cut at every FrameBreak and each piece goes as one frame with its own length in
//            front, so that hostile CBOR reaches the handler. Bit 2: the client leaves right
//            after sending, without waiting for the answers.
//   byte 1   the size of the chunks in which the bytes are written (ChunkSizes)
//   the rest the bytes or the frame bodies
// gen_ServerConnection_seeds.py writes the seed corpus in this form.
#include "acceptor/ReportServer.h"
#include "ServerConfig.h"
#include "ServerContext.h"
#include "store/SqliteJobStore.h"

#include "platform/WireFormat.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace nuv;

namespace {

// The bytes that separate the frame bodies of a framed input.
constexpr char FrameBreak[] = "\x1f\x1e\x1f";
constexpr std::size_t FrameBreakSize = sizeof FrameBreak - 1;
constexpr int ChunkSizes[] = {1, 2, 3, 7, 16, 61, 512, 1 << 20};
// What a client may wait for an answer, far above the milliseconds an answer takes.
constexpr int AnswerBudgetMs = 5000;
// The jobs stored before the server starts again on an empty queue, so that the queue does not
// grow with the run.
constexpr std::int64_t JobsPerServer = 500;

[[noreturn]] void Fail(const std::string& what) {
    // stderr may be closed (-close_fd_mask=2 keeps the server's log out of the run's output).
    std::printf("ServerConnection: %s\n", what.c_str());
    std::fflush(stdout);
    std::abort();
}

// The ERP tables the server object reads: MARY may run KELT58, JOHN may not, OLD is inactive.
void CreateErp(const std::string& file) {
    SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(R"sql(
CREATE TABLE users (user_code TEXT PRIMARY KEY, user_name TEXT NOT NULL,
                    user_group TEXT NOT NULL, company_code TEXT NOT NULL,
                    active TEXT NOT NULL DEFAULT 'Y');
CREATE TABLE user_rights (user_code TEXT NOT NULL, program_code TEXT NOT NULL,
                          rights TEXT NOT NULL, PRIMARY KEY (user_code, program_code));
CREATE TABLE ADMMB (MB001 TEXT PRIMARY KEY, MB002 TEXT NOT NULL, MB003 TEXT NOT NULL);
INSERT INTO users VALUES ('MARY', 'Mary, Sales', 'SALES1', 'NUV01', 'Y'),
    ('JOHN', 'John', 'SALES1', 'NUV01', 'Y'), ('OLD', 'Old', 'SALES1', 'NUV01', 'N');
INSERT INTO user_rights VALUES ('MARY', 'KELT58', 'YYYYYYYN'), ('JOHN', 'KELT58', 'NNNNYYNN'),
    ('OLD', '*', 'YYYYYYYY');
INSERT INTO ADMMB VALUES ('KELT58', 'Shipping schedule', 'KEL');
)sql");
}

void WriteFile(const QString& path, const std::string& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(text.data(), qsizetype(text.size())) != qsizetype(text.size()))
        Fail("cannot write " + path.toStdString());
}

// The installation in a temporary folder; NUV_REGISTRY points at its registry file.
struct Installation {
    QTemporaryDir dir;
    TServerConfig config;

    Installation() {
        if (!dir.isValid())
            Fail("no temporary folder");
        const std::string base = dir.path().toStdString() + "/App/";
        QDir().mkpath(QString::fromStdString(base + "Data"));
        CreateErp(base + "Data/erp.db");
        WriteFile(QString::fromStdString(base + "TarvelS.ini"),
                  "[DBPasswordCtrl]\r\nServerPort=0\r\n[ReportCounter]\r\nErpDatabase=" + base +
                      "Data/erp.db\r\nFrameTimeout=1\r\n");
        const std::string registry = dir.path().toStdString() + "/registry.reg";
        WriteFile(QString::fromStdString(registry),
                  "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\NUV\\Tarvel]\r\n"
                  "\"ServerPath\"=\"" +
                      base + "\"\r\n");
        qputenv("NUV_REGISTRY", QByteArray::fromStdString(registry));
        config = TServerConfig::Load();
    }
};

// A server with an empty job queue in memory (no runner: jobs are only stored).
struct Server {
    std::shared_ptr<TServerContext> context;
    TReportServer server;
    std::int64_t lastJob = 0;

    explicit Server(const TServerConfig& config)
        : context(std::make_shared<TServerContext>(
              config, std::make_shared<TSqliteJobStore>(":memory:"))),
          server(context, nullptr) {
        server.Listen("127.0.0.1", 0);
    }
};

// What the run keeps from one input to the next; made once, in LLVMFuzzerInitialize.
struct Run {
    QCoreApplication app;
    Installation install;
    std::unique_ptr<Server> server = std::make_unique<Server>(install.config);

    Run(int& argc, char** argv) : app(argc, argv) {}
};
Run* run = nullptr;

// Runs the event loop until done() holds or ms have passed; whether done() holds.
bool Pump(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    QTimer wake; // ends the wait below when nothing else happens
    wake.start(ms);
    while (!done()) {
        if (clock.hasExpired(ms))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// One client: its socket and the answers it read.
class Client {
public:
    explicit Client(int port) {
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { Read(); });
        QObject::connect(&socket_, &QTcpSocket::disconnected, [this] {
            if (socket_.isOpen())
                Read();
            closed_ = true;
        });
        socket_.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (!Pump([this] { return socket_.state() == QAbstractSocket::ConnectedState; },
                  AnswerBudgetMs))
            Fail("the server accepts no connection");
        // Every chunk goes out at once, not after the answer to the one before.
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    void Write(const char* data, std::size_t n) {
        socket_.write(data, qint64(n));
        socket_.flush();
    }
    void Leave() { socket_.abort(); }
    bool Closed() const { return closed_; }
    const std::vector<WireReply>& Replies() const { return replies_; }

private:
    void Read() {
        reader_.Append(socket_.readAll());
        try {
            while (auto item = reader_.Next())
                replies_.push_back(DecodeReply(*item));
        } catch (const EWireError& e) {
            Fail(std::string("the server sent a broken answer: ") + e.what());
        }
    }

    QTcpSocket socket_;
    TFrameReader reader_;
    std::vector<WireReply> replies_;
    bool closed_ = false;
};

// What the server must do with the bytes: answer each whole frame before the first one whose
// length it refuses, and close the connection at that one.
struct Expected {
    std::size_t answers = 0;
    bool closes = false;
};

Expected Expect(const std::string& bytes, std::uint32_t cap) {
    Expected e;
    std::size_t at = 0;
    while (bytes.size() - at >= 4) {
        const quint32 n = qFromBigEndian<quint32>(bytes.data() + at);
        if (n == 0 || n > cap) {
            e.closes = true;
            break;
        }
        if (bytes.size() - at - 4 < n)
            break;
        ++e.answers;
        at += 4 + n;
    }
    return e;
}

std::string Frame(std::string_view body) {
    char prefix[4];
    qToBigEndian(quint32(body.size()), prefix);
    return std::string(prefix, 4) + std::string(body);
}

std::string Framed(std::string_view rest) {
    std::string out;
    for (;;) {
        const void* hit = memmem(rest.data(), rest.size(), FrameBreak, FrameBreakSize);
        if (!hit)
            return out + Frame(rest);
        const std::size_t n = std::size_t(static_cast<const char*>(hit) - rest.data());
        out += Frame(rest.substr(0, n));
        rest.remove_prefix(n + FrameBreakSize);
    }
}

std::string Body(const QCborValue& item) {
    const QByteArray b = item.toCbor();
    return std::string(b.constData(), std::size_t(b.size()));
}

// A fresh client opens the server object and asks GetPower: the server still serves.
void ExpectServed(int port) {
    static const std::string bytes =
        Frame(Body(EncodeOpen(ReportCounterClassName))) +
        Frame(Body(EncodeCall(
            WireCall{"GetPower", 0, {Variant::ArrayOf({"DEMO", "MARY", "KELT58", ""})}, {}, {}})));
    Client c(port);
    c.Write(bytes.data(), bytes.size());
    if (!Pump([&] { return c.Replies().size() >= 2 || c.Closed(); }, AnswerBudgetMs))
        Fail("a fresh client got no answer");
    if (c.Replies().size() != 2 || !c.Replies()[0].Ok || !c.Replies()[1].Ok)
        Fail("a fresh client was not served: " +
             (c.Replies().empty() ? std::string("no answer") : c.Replies().back().Error));
    const Variant& power = c.Replies()[1].Result;
    if (!power.IsArray() || power.ArrayCount() != 4 || power[power.ArrayLowBound()].ToString() != "Y")
        Fail("GetPower answered something else for MARY");
    c.Leave();
}

// The number of the job an answer reports ("Job 12 accepted: ..."), 0 for other answers.
std::int64_t JobOf(const WireReply& r) {
    if (!r.Ok || r.Result.Type() != VarType::Text)
        return 0;
    const std::string text = r.Result.ToString();
    return text.rfind("Job ", 0) == 0 ? std::atoll(text.c_str() + 4) : 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static Run once(*argc, *argv);
    run = &once;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::uint8_t how = data[0];
    const std::size_t chunk = std::size_t(ChunkSizes[data[1] % std::size(ChunkSizes)]);
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string bytes = (how & 3) == 3 ? std::string(rest) : Framed(rest);
    const bool leaveEarly = how & 4;
    std::unique_ptr<Server>& server = run->server;
    const int port = server->server.Port();
    {
        Client c(port);
        // Each chunk is given its own turn of the event loop, so that the server reads frames
        // in pieces.
        for (std::size_t at = 0; at < bytes.size() && !c.Closed(); at += chunk) {
            c.Write(bytes.data() + at, std::min(chunk, bytes.size() - at));
            QCoreApplication::processEvents();
        }
        if (!leaveEarly) {
            const Expected e = Expect(bytes, run->install.config.FrameCap);
            const bool done = Pump(
                [&] { return c.Closed() || (!e.closes && c.Replies().size() >= e.answers); },
                AnswerBudgetMs);
            if (!done)
                Fail("the server stalled: " + std::to_string(c.Replies().size()) + " of " +
                     std::to_string(e.answers) + " answers" +
                     (e.closes ? " and no close after a refused length" : ""));
            // A refused length gets one error answer more; a body that is not one CBOR item
            // gets its error answer in place of its answer and ends the connection earlier.
            if (c.Replies().size() > e.answers + (e.closes ? 1 : 0))
                Fail("the server gave " + std::to_string(c.Replies().size()) + " answers to " +
                     std::to_string(e.answers) + " frames");
            if (c.Closed() && (c.Replies().empty() || c.Replies().back().Ok))
                Fail("the server closed the connection without an error answer");
        }
        for (const WireReply& r : c.Replies())
            server->lastJob = std::max(server->lastJob, JobOf(r));
        c.Leave();
    }
    ExpectServed(port);
    if (server->lastJob >= JobsPerServer) {
        server.reset();
        server = std::make_unique<Server>(run->install.config);
    }
    // What the server let go of (its sockets, their timers) is deleted before the next input:
    // memory held over from one input to the next sets off libFuzzer's leak check, which is
    // slow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
