/*
 * Implements the TCP client behind TSocketConnection. Open works out the endpoint, connects a
 * QTcpSocket held in a SocketChannel, and, when ServerName is set, sends an opening frame before
 * wrapping the channel in a RemoteServer. RemoteServer::Invoke packs each call into a WireCall,
 * sends it through SocketChannel::RoundTrip, unpacks the reply and writes by-reference results
 * back into the caller's arguments. The connection and the server object share the channel and the
 * submission string through shared_ptr. Close therefore drops the socket but not the channel, and
 * later calls on the object fail with a "closed" message. A time-out, a broken connection or a
 * malformed reply each drop the socket before raising EOleError.
 */
#include "platform/SConnect.h"

#include "platform/AsciiText.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QUuid>

#include <atomic>

namespace nuv {

const TSimpleObjectBroker::TServerItem* TSimpleObjectBroker::FirstServer() const {
    // A linear scan that skips disabled entries; an empty list or one with every server disabled
    // gives nullptr.
    for (const TServerItem& s : Servers)
        if (s.Enabled)
            return &s;
    return nullptr;
}

namespace detail {

// One open TCP connection and its frame reader; shared by the connection and the server
// object it handed out, so that the object fails cleanly after the connection was closed.
struct SocketChannel {
    std::unique_ptr<QTcpSocket> socket;
    TFrameReader reader;
    std::string endpoint;
    std::string serverName;
    // Overwritten from TSocketConnection::CallTimeout when Open builds the channel.
    int callTimeout = 60000;

    explicit SocketChannel(std::uint32_t cap) : reader(cap) {}

    // The socket is null after Drop, so a dropped channel reads as closed from then on.
    bool Open() const { return socket && socket->state() == QAbstractSocket::ConnectedState; }

    void Drop() {
        if (socket) {
            // abort closes at once and discards any unsent data, unlike a graceful disconnect, so
            // nothing of a failed call reaches the server later.
            socket->abort();
            socket.reset();
        }
    }

    // Sends one frame and waits for the answering one. what names the call in messages.
    QCborValue RoundTrip(const QCborValue& item, const std::string& what) {
        if (!Open())
            throw EOleError("Cannot call " + what + ": the connection to the application server " +
                            endpoint + " is closed");
        // One deadline covers both writing and reading; each wait gets only the time that is left.
        // A negative CallTimeout gives a deadline that never expires, and the waits then have no
        // limit.
        QDeadlineTimer deadline(callTimeout);
        const QByteArray frame = EncodeFrame(item);
        // Checked before anything is written, so a call that is too large fails while the
        // connection stays usable; the first four bytes of the frame are not counted against the
        // cap.
        if (frame.size() - 4 > qsizetype(reader.Cap()))
            throw EOleError("Cannot call " + what + ": the call is " +
                            std::to_string(frame.size() - 4) + " bytes, more than the limit of " +
                            std::to_string(reader.Cap()));
        socket->write(frame);
        // Writing is buffered by Qt, so this loop blocks until every byte has left;
        // waitForBytesWritten returns false on a time-out or an error.
        while (socket->bytesToWrite() > 0) {
            if (!socket->waitForBytesWritten(int(deadline.remainingTime())))
                Lost(what, deadline);
        }
        for (;;) {
            try {
                // The reader is asked before waiting, so an answer already buffered is returned
                // without blocking; Next yields nothing until a whole frame has arrived.
                if (auto reply = reader.Next())
                    return *reply;
            } catch (const EWireError& e) {
                // After a bad frame the position in the byte stream can no longer be trusted, so
                // the socket is dropped and every later call fails as closed.
                Drop();
                throw EOleError("The application server " + endpoint + " sent a bad answer to " +
                                what + ": " + e.what() + "; the connection was closed");
            }
            // Once the deadline has passed, remainingTime is 0, so the wait returns false at once
            // and Lost reports a time-out.
            if (!socket->waitForReadyRead(int(deadline.remainingTime())))
                Lost(what, deadline);
            reader.Append(socket->readAll());
        }
    }

    [[noreturn]] void Lost(const std::string& what, const QDeadlineTimer& deadline) {
        std::string why;
        // A time-out is told apart from a break by the deadline or by Qt's time-out error. With a
        // CallTimeout of 60000, std::to_string on the double gives "60.000000 s".
        if (deadline.hasExpired() || socket->error() == QAbstractSocket::SocketTimeoutError)
            why =
                "did not answer " + what + " within " + std::to_string(callTimeout / 1000.0) + " s";
        else
            why = "broke off during " + what + " (" + socket->errorString().toStdString() + ")";
        Drop();
        throw EOleError("The connection to the application server " + endpoint + " " + why +
                        "; the connection was closed");
    }
};

// The server object of a connection: every call goes over the wire.
class RemoteServer : public IDispatch {
public:
    RemoteServer(std::shared_ptr<SocketChannel> channel, std::shared_ptr<std::string> submission)
        : channel_(std::move(channel)), submission_(std::move(submission)) {}

    void AddRef() override { refs_.fetch_add(1, std::memory_order_relaxed); }
    void Release() override {
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    int Invoke(std::string_view name, InvokeKind kind, std::span<Variant> args, Variant& result,
               std::string& error) override {
        const std::string what = "'" + std::string(name) + "' of " + channel_->serverName;
        try {
            WireCall call;
            call.Name = std::string(name);
            call.Kind = static_cast<int>(kind);
            for (std::size_t i = 0; i < args.size(); ++i) {
                // The dereferenced value is sent, and ByRef records the argument positions so that
                // the server knows which ones to send back.
                call.Args.push_back(args[i].Deref());
                if (args[i].IsByRef())
                    call.ByRef.push_back(int(i));
            }
            // Only a Method call named Request (any case) carries a submission. An empty shared
            // string gives each call a fresh UUID, and since the string is shared with the
            // connection, SetSubmission takes effect even after Open.
            if (kind == InvokeKind::Method && SameTextAscii(name, "Request"))
                call.Submission =
                    submission_->empty() ? TSocketConnection::NewSubmission() : *submission_;
            const WireReply reply = DecodeReply(channel_->RoundTrip(EncodeCall(call), what));
            if (!reply.Ok) {
                error = reply.Error;
                // A failed reply that carries no code is reported as InvokeException.
                return reply.Code ? reply.Code : InvokeException;
            }
            for (const auto& [i, v] : reply.ByRef)
                if (i >= 0 && std::size_t(i) < args.size() && args[std::size_t(i)].IsByRef())
                    args[std::size_t(i)].Deref() = v;
            result = reply.Result;
            return InvokeOk;
        } catch (const EOleError& e) {
            error = e.what();
            return e.ErrorCode();
        } catch (const Exception& e) {
            error = "Cannot call " + what + ": " + e.what();
            return InvokeException;
        }
    }

private:
    ~RemoteServer() override = default;
    std::atomic<int> refs_{1};
    std::shared_ptr<SocketChannel> channel_;
    std::shared_ptr<std::string> submission_; // the connection's; empty: a new name each call
};

} // namespace detail

namespace {

struct ServerAddress {
    std::string host;
    int port;
};

// Where a connection goes: its address, else its host, at its port; with neither set, the first
// server of its broker.
ServerAddress ServerOf(const TSocketConnection& c) {
    // Address wins over Host, and Port is taken from the connection. Only when both names are
    // empty does the broker's first enabled server supply host and port together.
    ServerAddress to{!c.Address.empty() ? c.Address : c.Host, c.Port};
    if (to.host.empty() && c.ObjectBroker)
        if (const auto* s = c.ObjectBroker->FirstServer()) {
            to.host = s->ComputerName;
            to.port = s->Port;
        }
    return to;
}

} // namespace

TSocketConnection::TSocketConnection() = default;

TSocketConnection::~TSocketConnection() {
    Close();
}

std::string TSocketConnection::Endpoint() const {
    const auto [host, port] = ServerOf(*this);
    return host + ":" + std::to_string(port);
}

bool TSocketConnection::Connected() const {
    // channel_ is null after Close, so a closed connection reports false without touching a
    // socket.
    return channel_ && channel_->Open();
}

void TSocketConnection::Open() {
    if (Connected())
        return;
    // Clears a channel whose socket has broken, so the new connection starts from a clean state.
    Close();
    const auto [host, port] = ServerOf(*this);
    const std::string endpoint = host + ":" + std::to_string(port);
    if (host.empty())
        throw EOleError("Cannot connect to the application server: no address or host is set");
    if (port <= 0 || port > 65535)
        throw EOleError("Cannot connect to the application server " + endpoint +
                        ": the port is out of range");

    // The channel is built in a local and stored in channel_ only after every step has succeeded,
    // so a failed Open leaves the connection closed and the half-made socket is destroyed with ch.
    auto ch = std::make_shared<detail::SocketChannel>(FrameCap);
    ch->endpoint = endpoint;
    ch->serverName = ServerName.empty() ? "the application server" : ServerName;
    ch->callTimeout = CallTimeout;
    ch->socket = std::make_unique<QTcpSocket>();
    ch->socket->connectToHost(QString::fromStdString(host), quint16(port));
    if (!ch->socket->waitForConnected(ConnectTimeout)) {
        std::string why = ch->socket->error() == QAbstractSocket::SocketTimeoutError
                              ? "no answer within " + std::to_string(ConnectTimeout / 1000.0) + " s"
                              : ch->socket->errorString().toStdString();
        throw EOleError("Cannot connect to the application server " + endpoint + ": " + why);
    }
    // Turns off Nagle's algorithm so each small request frame goes out at once instead of waiting
    // to be coalesced.
    ch->socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Without a ServerName no opening frame is sent, and AppServer and GetServer then return
    // nothing even while connected.
    if (!ServerName.empty()) {
        const WireReply r = DecodeReply(ch->RoundTrip(EncodeOpen(ServerName), "the opening"));
        if (!r.Ok) {
            ch->Drop();
            throw EOleError("The application server " + endpoint + " cannot serve " + ServerName +
                                ": " + r.Error,
                            r.Code ? r.Code : InvokeException);
        }
    }
    channel_ = std::move(ch);
    // The object shares this channel and submission string, which is how a later Close or
    // SetSubmission reaches it.
    server_ = DispatchPtr::Adopt(new detail::RemoteServer(channel_, submission_));
}

void TSocketConnection::Close() {
    // Copies of the object already handed out keep the channel alive; Drop below makes their calls
    // fail as closed.
    server_.Reset();
    if (channel_) {
        channel_->Drop();
        channel_.reset();
    }
}

// Written through the shared string, so a RemoteServer already handed out uses the new id on its
// next Request.
void TSocketConnection::SetSubmission(std::string id) {
    *submission_ = std::move(id);
}

std::string TSocketConnection::NewSubmission() {
    // A random (version 4) UUID as 36 characters without braces.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

Variant TSocketConnection::AppServer() const {
    // Returns an empty Variant unless the connection is up and a server object was opened by name.
    return Connected() && !ServerName.empty() ? Variant(server_) : Variant();
}

DispatchPtr TSocketConnection::GetServer() const {
    return Connected() && !ServerName.empty() ? server_ : DispatchPtr();
}

} // namespace nuv
