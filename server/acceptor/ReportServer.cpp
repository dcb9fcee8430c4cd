#include "acceptor/ReportServer.h"

#include "platform/AsciiText.h"

#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <sys/socket.h>
#include <utility>

namespace nuv {

namespace {

// How long an abandoned connection may take to close after its error answer.
constexpr int LingerMs = 2000;

// Ends a connection after what was written to it: the sending side is shut once the answer has
// gone out, and what the client still sends is read and dropped until it closes too (or LingerMs
// have passed); only then the socket closes. Closing a socket with unread input resets the
// connection, and a client still sending (the body of an oversize frame, frames behind a broken
// one) would lose the error answer with it.
void Linger(QTcpSocket* sock) {
    QObject::connect(sock, &QTcpSocket::disconnected, sock, &QObject::deleteLater);
    if (sock->state() != QAbstractSocket::ConnectedState) {
        sock->deleteLater();
        return;
    }
    const auto shutWhenSent = [sock] {
        if (sock->bytesToWrite() == 0)
            ::shutdown(int(sock->socketDescriptor()), SHUT_WR);
    };
    QObject::connect(sock, &QTcpSocket::bytesWritten, sock, shutWhenSent);
    QObject::connect(sock, &QTcpSocket::readyRead, sock, [sock] { sock->readAll(); });
    // A timer of the socket's own, which goes with it when the client closes first.
    auto* limit = new QTimer(sock);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, sock, [sock] {
        sock->abort();
        sock->deleteLater();
    });
    limit->start(LingerMs);
    sock->readAll();
    sock->flush();
    shutWhenSent();
}

} // namespace

struct TReportServer::Session {
    QTcpSocket* socket = nullptr; // owned; deleted later by Qt
    TFrameReader reader;
    DispatchPtr object;
    TdmReportCounter* counter = nullptr; // the object, for the group-committed requests
    bool busy = false;                   // a request waits for the commit
    bool closed = false;
    QTimer stall;
    QTimer idle; // runs while the connection waits for its next call
    std::string peer;
    std::string address; // the peer's address without its port, for the limit per address

    explicit Session(std::uint32_t cap) : reader(cap) {}
};

TReportServer::TReportServer(std::shared_ptr<TServerContext> context, TJobRunner* runner)
    : context_(std::move(context)), runner_(runner) {
    QObject::connect(&server_, &QTcpServer::newConnection, [this] { Accept(); });
    runTimer_.setInterval(1000);
    QObject::connect(&runTimer_, &QTimer::timeout, [this] { RunDueJobs(); });
}

TReportServer::~TReportServer() {
    Stop();
}

void TReportServer::Listen(const std::string& address, int port) {
    QHostAddress addr;
    if (!addr.setAddress(QString::fromStdString(address)))
        throw Exception("The listen address '" + address + "' is not an IP address");
    // Bursts of connections wait in the system's queue rather than being refused.
    server_.setListenBacklogSize(context_->Config().ListenBacklog);
    if (!server_.listen(addr, quint16(port)))
        throw Exception("Cannot listen on " + address + ":" + std::to_string(port) + ": " +
                        server_.errorString().toStdString());
    if (runner_)
        runTimer_.start();
}

int TReportServer::Port() const {
    return server_.serverPort();
}

void TReportServer::Stop() {
    runTimer_.stop();
    // Big frames under way finish; what they give back finds its connection closed.
    workers_.waitForDone();
    if (!pending_.empty())
        Flush();
    server_.close();
    for (auto& s : sessions_) {
        s->closed = true;
        s->stall.stop();
        s->idle.stop();
        if (QTcpSocket* sock = std::exchange(s->socket, nullptr)) {
            sock->disconnect();
            sock->flush();
            sock->disconnectFromHost();
            sock->deleteLater();
        }
    }
    sessions_.clear();
}

void TReportServer::RunDueJobs() {
    if (!runner_)
        return;
    try {
        // A few runs at a time, so that clients are answered between them.
        const auto s = runner_->RunDue(NowText(), 8);
        if (s.Failed)
            ServerLog(std::to_string(s.Failed) + " of " + std::to_string(s.Runs) +
                      " runs failed; see \"reportcounterd jobs\"");
        if (s.More && !runQueued_) {
            runQueued_ = true;
            QTimer::singleShot(0, &server_, [this] {
                runQueued_ = false;
                RunDueJobs();
            });
        }
    } catch (const std::exception& e) {
        ServerLog(std::string("The runner stopped: ") + e.what());
    }
}

void TReportServer::Accept() {
    const TServerConfig& config = context_->Config();
    while (QTcpSocket* sock = server_.nextPendingConnection()) {
        const std::string address = sock->peerAddress().toString().toStdString();
        const std::string peer = address + ":" + std::to_string(sock->peerPort());
        const auto fromPeer = std::count_if(sessions_.begin(), sessions_.end(),
                                            [&](const auto& o) { return o->address == address; });
        if (sessions_.size() >= std::size_t(config.MaxConnections) ||
            fromPeer >= config.MaxConnectionsPerPeer) {
            // Answered, so that the client can say why, and closed.
            const std::string why =
                fromPeer >= config.MaxConnectionsPerPeer
                    ? "The server has " + std::to_string(fromPeer) + " connections from " +
                          address + ", as many as it takes from one address"
                    : "The server has " + std::to_string(sessions_.size()) +
                          " connections, as many as it takes";
            ServerLogLimited("connection refused", "Connection " + peer + " refused: " + why);
            WireReply err;
            err.Ok = false;
            err.Error = why + "; the connection is closed";
            err.Code = InvokeException;
            sock->write(EncodeFrame(EncodeReply(err)));
            Linger(sock);
            continue;
        }
        auto s = std::make_shared<Session>(config.FrameCap);
        s->socket = sock;
        s->peer = peer;
        s->address = address;
        sock->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        s->stall.setSingleShot(true);
        s->idle.setSingleShot(true);
        std::weak_ptr<Session> weak = s;
        QObject::connect(&s->idle, &QTimer::timeout, [this, weak] {
            if (auto p = weak.lock())
                Abandon(p, "The connection was idle for " +
                               std::to_string(context_->Config().IdleTimeoutMs / 1000) + " s");
        });
        s->idle.start(config.IdleTimeoutMs);
        QObject::connect(&s->stall, &QTimer::timeout, [this, weak] {
            if (auto p = weak.lock())
                Abandon(p, "A frame was not completed within " +
                               std::to_string(context_->Config().FrameTimeoutMs / 1000) + " s");
        });
        QObject::connect(sock, &QTcpSocket::readyRead, [this, weak] {
            if (auto p = weak.lock())
                Feed(p);
        });
        QObject::connect(sock, &QTcpSocket::disconnected, [this, weak] {
            if (auto p = weak.lock()) {
                p->closed = true;
                p->stall.stop();
                p->idle.stop();
                if (p->socket) {
                    p->socket->deleteLater();
                    p->socket = nullptr;
                }
                std::erase(sessions_, p);
            }
        });
        sessions_.push_back(std::move(s));
    }
}

void TReportServer::Feed(const std::shared_ptr<Session>& s) {
    if (s->closed || !s->socket)
        return;
    s->reader.Append(s->socket->readAll());
    KeepToBufferBudget();
    if (!s->closed)
        Process(s);
}

void TReportServer::KeepToBufferBudget() {
    const std::int64_t budget = context_->Config().MaxBufferedBytes;
    for (;;) {
        std::int64_t total = 0;
        std::shared_ptr<Session> largest;
        for (const auto& o : sessions_) {
            total += o->reader.Pending();
            if (!largest || o->reader.Pending() > largest->reader.Pending())
                largest = o;
        }
        if (total <= budget || !largest)
            return;
        Abandon(largest, "The server holds " + std::to_string(total) +
                             " bytes of unfinished frames, more than its " +
                             std::to_string(budget) + "; this connection held most of them");
    }
}

void TReportServer::Process(const std::shared_ptr<Session>& s) {
    while (!s->busy && !s->closed) {
        std::optional<QByteArray> body;
        std::optional<QCborValue> item;
        try {
            body = s->reader.NextBody();
            if (!body)
                break;
            if (body->size() >= AsideFrameBytes) {
                HandleAside(s, std::move(*body));
                return;
            }
            item = TFrameReader::ReadBody(*body);
        } catch (const EWireError& e) {
            Abandon(s, e.what());
            return;
        }
        if (!HandleSafely(s, *item))
            return;
    }
    if (s->closed)
        return;
    // A started frame must be completed in time; whole frames waiting behind a request do not
    // count as started.
    if (!s->busy && s->reader.Pending() > 0) {
        if (!s->stall.isActive())
            s->stall.start(context_->Config().FrameTimeoutMs);
    } else {
        s->stall.stop();
    }
    // Waiting for the next call is idling; a frame under way or a request in the commit is not.
    if (!s->busy && s->reader.Pending() == 0)
        s->idle.start(context_->Config().IdleTimeoutMs);
    else
        s->idle.stop();
}

bool TReportServer::HandleSafely(const std::shared_ptr<Session>& s, const QCborValue& item) {
    // A frame that was read whole leaves the stream in step, so a failure while handling it is
    // answered and the connection stays; anything that is not even a standard exception leaves
    // nothing to trust, and the connection goes. Nothing a client sends may leave the event
    // loop by an exception: that would end it and every other client.
    try {
        Handle(s, item);
    } catch (const std::exception& e) {
        WireReply err;
        err.Ok = false;
        err.Error = std::string("The call could not be handled: ") + e.what();
        err.Code = InvokeException;
        Send(s, err);
    } catch (...) {
        Abandon(s, "The call failed in an unknown way");
        return false;
    }
    return true;
}

struct TReportServer::TAside {
    QCborValue item;
    std::string unreadable; // why the frame could not be read: the stream cannot be trusted
    std::optional<TdmReportCounter::TChecked> checked; // a "Request" call, checked
    std::string submission;
};

void TReportServer::HandleAside(const std::shared_ptr<Session>& s, QByteArray body) {
    s->busy = true;
    s->stall.stop();
    s->idle.stop();
    std::weak_ptr<Session> weak = s;
    workers_.start([this, weak, body = std::move(body)] {
        auto aside = std::make_shared<TAside>();
        try {
            aside->item = TFrameReader::ReadBody(body);
            try {
                const WireRequest req = DecodeRequest(aside->item);
                if (!req.IsOpen && UpperAscii(req.Call.Name) == "REQUEST" &&
                    req.Call.Kind == int(InvokeKind::Method) && req.Call.Args.size() == 1) {
                    aside->checked = TdmReportCounter::Check(req.Call.Args[0]);
                    aside->submission = req.Call.Submission;
                }
            } catch (const std::exception&) {
                // Not a well-formed call: Handle answers it on the loop.
            }
        } catch (const std::exception& e) {
            aside->unreadable = e.what();
        } catch (...) {
            aside->unreadable = "The frame could not be read";
        }
        // Back on the event loop; dropped with the server if it is gone by then.
        QMetaObject::invokeMethod(
            &server_,
            [this, weak, aside] {
                if (auto p = weak.lock())
                    Resume(p, *aside);
            },
            Qt::QueuedConnection);
    });
}

void TReportServer::Resume(const std::shared_ptr<Session>& s, TAside& aside) {
    s->busy = false;
    if (s->closed)
        return;
    if (!aside.unreadable.empty()) {
        Abandon(s, aside.unreadable);
        return;
    }
    if (aside.checked && s->object) {
        auto job = s->counter->Admit(*aside.checked);
        if (job) {
            job->Submission = aside.submission;
            Enqueue(s, std::move(*job));
            return;
        }
        WireReply reply;
        reply.Result = "ERROR";
        Send(s, reply);
    } else if (!HandleSafely(s, aside.item)) {
        return;
    }
    Process(s);
}

void TReportServer::Enqueue(const std::shared_ptr<Session>& s, TJobRecord job) {
    pending_.push_back({s, std::move(job)});
    s->busy = true;
    if (CommitEach) {
        Flush();
    } else if (!flushQueued_) {
        flushQueued_ = true;
        QTimer::singleShot(0, &server_, [this] { Flush(); });
    }
}

void TReportServer::Send(const std::shared_ptr<Session>& s, const WireReply& reply) {
    if (s->closed || !s->socket)
        return;
    QByteArray frame;
    try {
        frame = EncodeFrame(EncodeReply(reply));
    } catch (const EWireError& e) {
        WireReply err;
        err.Ok = false;
        err.Error = std::string("The answer cannot be sent: ") + e.what();
        err.Code = InvokeException;
        frame = EncodeFrame(EncodeReply(err));
    }
    s->socket->write(frame);
}

void TReportServer::Abandon(const std::shared_ptr<Session>& s, const std::string& why) {
    // A flood of bad clients must not grow the log without end.
    ServerLogLimited("connection closed", "Connection " + s->peer + " closed: " + why);
    WireReply err;
    err.Ok = false;
    err.Error = why + "; the connection is closed";
    err.Code = InvokeException;
    Send(s, err);
    s->closed = true;
    s->stall.stop();
    s->idle.stop();
    if (QTcpSocket* sock = std::exchange(s->socket, nullptr)) {
        sock->disconnect();
        Linger(sock);
    }
    std::erase(sessions_, s);
}

void TReportServer::Handle(const std::shared_ptr<Session>& s, const QCborValue& item) {
    WireRequest req;
    WireReply reply;
    try {
        req = DecodeRequest(item);
    } catch (const std::exception& e) {
        reply.Ok = false;
        reply.Error = e.what();
        reply.Code = InvokeTypeMismatch;
        Send(s, reply);
        return;
    }
    if (req.IsOpen) {
        if (UpperAscii(req.ServerName) != UpperAscii(ReportCounterClassName)) {
            reply.Ok = false;
            reply.Error = "This server serves " + std::string(ReportCounterClassName) + ", not '" +
                          req.ServerName + "'";
            reply.Code = static_cast<int>(0x800401F3);
        } else if (!s->object) {
            auto* obj = new TdmReportCounter(context_);
            s->counter = obj;
            s->object = DispatchPtr::Adopt(obj);
        }
        Send(s, reply);
        return;
    }
    if (!s->object) {
        reply.Ok = false;
        reply.Error = "No server object is open on this connection";
        reply.Code = static_cast<int>(0x80004003);
        Send(s, reply);
        return;
    }
    WireCall& call = req.Call;
    if (UpperAscii(call.Name) == "REQUEST" && call.Kind == int(InvokeKind::Method) &&
        call.Args.size() == 1) {
        auto job = s->counter->Prepare(call.Args[0]);
        if (!job) {
            reply.Result = "ERROR";
            Send(s, reply);
            return;
        }
        // A request sent again after its answer was lost names the same submission: the store
        // then gives the first job's number instead of a second job.
        job->Submission = call.Submission;
        Enqueue(s, std::move(*job));
        return;
    }
    // Any other call: invoked on the object, by-reference arguments sent back.
    std::vector<Variant> values = std::move(call.Args);
    std::vector<Variant> args(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        args[i] = values[i];
    for (int i : call.ByRef)
        args[std::size_t(i)] = Variant::ByRef(values[std::size_t(i)]);
    std::string error;
    const int rc =
        s->object->Invoke(call.Name, static_cast<InvokeKind>(call.Kind), args, reply.Result, error);
    if (rc != InvokeOk) {
        reply.Ok = false;
        reply.Error = error;
        reply.Code = rc;
    } else {
        for (int i : call.ByRef)
            reply.ByRef.emplace_back(i, values[std::size_t(i)]);
    }
    Send(s, reply);
}

void TReportServer::Flush() {
    flushQueued_ = false;
    std::vector<PendingRequest> batch = std::move(pending_);
    pending_.clear();
    if (batch.empty())
        return;
    std::vector<TJobRecord> jobs;
    jobs.reserve(batch.size());
    for (const auto& p : batch)
        jobs.push_back(p.job);
    std::vector<std::int64_t> ids;
    std::string failure;
    try {
        ids = context_->Store().AddJobs(jobs);
    } catch (const std::exception& e) {
        failure = e.what();
        ServerLog(failure);
    }
    bool runSoon = false;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        auto& s = batch[i].session;
        WireReply reply;
        if (failure.empty()) {
            // A repeated submission is answered as the first one was, from the stored job.
            std::optional<TJobRecord> stored;
            if (!batch[i].job.Submission.empty()) {
                try {
                    stored = context_->Store().GetJob(ids[i]);
                } catch (const std::exception& e) {
                    ServerLog(e.what());
                }
            }
            reply.Result = s->counter->Accepted(stored ? *stored : batch[i].job, ids[i]);
            runSoon = runSoon || batch[i].job.RunMode != 2;
        } else {
            reply.Result = s->counter->Refused(failure);
        }
        s->busy = false;
        Send(s, reply);
    }
    for (auto& p : batch)
        Process(p.session); // frames that arrived behind the request
    if (runSoon && runner_ && !runQueued_) {
        runQueued_ = true;
        QTimer::singleShot(0, &server_, [this] {
            runQueued_ = false;
            RunDueJobs();
        });
    }
}

} // namespace nuv
