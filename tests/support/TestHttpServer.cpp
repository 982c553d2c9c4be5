#include "support/TestHttpServer.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

QByteArray ChunkedBody(const QByteArray &body, int chunkSize)
{
    QByteArray wire;
    for (qsizetype at = 0; at < body.size(); at += chunkSize) {
        const QByteArray piece = body.mid(at, chunkSize);
        wire += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return wire + "0\r\n\r\n";
}

QByteArray ResponseHead(const TTestHttpServer::TReply &reply)
{
    using TDelivery = TTestHttpServer::TDelivery;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.Status) + ' ' + ReasonPhrase(reply.Status) + "\r\n";
    head += "Content-Type: " + reply.ContentType + "\r\n";
    head += "Connection: close\r\n";
    const QByteArray length = "Content-Length: " + QByteArray::number(reply.Body.size()) + "\r\n";
    if (reply.Delivery == TDelivery::Whole)
        head += length;
    if (reply.Delivery == TDelivery::LengthTwice)
        head += length + length;
    if (reply.Delivery == TDelivery::TwoLengths)
        head += length + "Content-Length: " + QByteArray::number(reply.Body.size() / 2) + "\r\n";
    if (reply.Delivery == TDelivery::CutOff)
        head += "Content-Length: " + QByteArray::number(reply.Body.size() + 1000) + "\r\n";
    if (reply.Delivery == TDelivery::Overlong)
        head += "Content-Length: " + QByteArray::number(reply.Body.size() / 2) + "\r\n";
    if (reply.Delivery == TDelivery::Chunked)
        head += "Transfer-Encoding: chunked\r\n";
    for (const auto &[name, value] : reply.Headers)
        head += name + ": " + value + "\r\n";
    return head + "\r\n";
}

// Sends one response in pieces, as the socket takes them; closes at the end.
// Parented to the socket, it goes with it.
class TSender final : public QObject
{
public:
    TSender(QTcpSocket *socket, const TTestHttpServer::TReply &reply)
        : QObject(socket), FSocket(socket), FHead(ResponseHead(reply)),
          FBody(reply.Delivery == TTestHttpServer::TDelivery::Chunked ? ChunkedBody(reply.Body, reply.ChunkSize)
                                                                     : reply.Body),
          FTrickleMs(reply.TrickleMs)
    {
        QTimer::singleShot(reply.DelayMs, this, [this] { Begin(); });
    }

private:
    static constexpr qint64 Piece = 256 * 1024;

    qint64 Total() const { return FHead.size() + FBody.size(); }
    const char *At(qint64 offset) const
    {
        return offset < FHead.size() ? FHead.constData() + offset : FBody.constData() + (offset - FHead.size());
    }
    qint64 RunLength(qint64 offset) const
    {
        return offset < FHead.size() ? FHead.size() - offset : Total() - offset;
    }

    void Begin()
    {
        if (FTrickleMs > 0) {
            auto *timer = new QTimer(this); // parented: goes with the sender
            connect(timer, &QTimer::timeout, this, [this, timer] {
                if (FOffset >= Total()) {
                    timer->stop();
                    FSocket->disconnectFromHost();
                    return;
                }
                FSocket->write(At(FOffset), 1);
                ++FOffset;
            });
            timer->start(FTrickleMs);
            return;
        }
        connect(FSocket, &QTcpSocket::bytesWritten, this, [this] { Pump(); });
        Pump();
    }

    void Pump()
    {
        while (FOffset < Total() && FSocket->bytesToWrite() < Piece) {
            const qint64 n = qMin(Piece, RunLength(FOffset));
            FSocket->write(At(FOffset), n);
            FOffset += n;
        }
        if (FOffset >= Total() && !FClosing) {
            FClosing = true;
            FSocket->disconnectFromHost(); // after the bytes are written
        }
    }

    QTcpSocket *FSocket;
    const QByteArray FHead;
    const QByteArray FBody;
    const int FTrickleMs;
    qint64 FOffset = 0;
    bool FClosing = false;
};

} // namespace

// The listening socket and its connections live in this thread's event loop.
class TTestHttpServer::TThread final : public QThread
{
public:
    explicit TThread(TTestHttpServer &owner) : FOwner(owner) {}
    QSemaphore Listening;

    // Sends the answers held back (on the server's thread).
    void ReleaseHeld()
    {
        QMetaObject::invokeMethod(FContext, [this] {
            for (const auto &[socket, reply] : std::as_const(FHeldAnswers)) {
                if (socket)
                    new TSender(socket, reply); // parented to the socket
            }
            FHeldAnswers.clear();
        });
    }

protected:
    void run() override
    {
        QTcpServer server; // owns the connections' sockets (their parent)
        FContext = &server;
        if (server.listen(QHostAddress::LocalHost, 0))
            FOwner.FPort = server.serverPort();
        Listening.release();
        if (FOwner.FPort == 0)
            return;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                Serve(socket);
        });
        exec();
    }

private:
    void Serve(QTcpSocket *socket)
    {
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            if (request->contains("\r\n\r\n"))
                return; // answered already
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            const QByteArray head = request->left(request->indexOf("\r\n\r\n") + 2);
            const QByteArray line = request->left(request->indexOf("\r\n"));
            FOwner.Record(head);
            const TReply reply = FOwner.ReplyFor(line);
            if (reply.Delivery == TDelivery::Never)
                return;
            if (FOwner.Held()) {
                FHeldAnswers.append({QPointer<QTcpSocket>(socket), reply});
                return;
            }
            new TSender(socket, reply); // parented to the socket
        });
    }

    TTestHttpServer &FOwner;
    QObject *FContext = nullptr;
    QList<QPair<QPointer<QTcpSocket>, TReply>> FHeldAnswers; // on the server's thread only
};

TTestHttpServer::TTestHttpServer() : FThread(std::make_unique<TThread>(*this))
{
    FThread->start();
    FThread->Listening.acquire();
}

TTestHttpServer::~TTestHttpServer()
{
    FThread->quit();
    FThread->wait();
}

void TTestHttpServer::IgnoreProxies()
{
    for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        qunsetenv(name);
}

QString TTestHttpServer::Address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(FPort);
}

void TTestHttpServer::Answer(const QString &path, const TReply &reply)
{
    QMutexLocker lock(&FMutex);
    FReplies.insert(path, reply);
}

void TTestHttpServer::Hold()
{
    QMutexLocker lock(&FMutex);
    FHeld = true;
}

void TTestHttpServer::Release()
{
    {
        QMutexLocker lock(&FMutex);
        FHeld = false;
    }
    FThread->ReleaseHeld();
}

bool TTestHttpServer::Held() const
{
    QMutexLocker lock(&FMutex);
    return FHeld;
}

void TTestHttpServer::ServeWordSound(const QByteArray &mp3)
{
    Answer(QStringLiteral("/addon/vorla2.php"), Mp3(mp3));
}

TTestHttpServer::TReply TTestHttpServer::Mp3(const QByteArray &bytes)
{
    TReply reply;
    reply.Body = bytes;
    reply.ContentType = "audio/mpeg";
    return reply;
}

TTestHttpServer::TReply TTestHttpServer::Status(int status, const QByteArray &body)
{
    TReply reply;
    reply.Status = status;
    reply.Body = body;
    reply.ContentType = "text/plain";
    return reply;
}

TTestHttpServer::TReply TTestHttpServer::HtmlPage()
{
    TReply reply;
    reply.Body = "<!DOCTYPE html><html><body><p>Hosting account suspended</p></body></html>\n";
    reply.ContentType = "text/html; charset=utf-8";
    return reply;
}

TTestHttpServer::TReply TTestHttpServer::Redirect(const QString &location)
{
    TReply reply = Status(302, QByteArray());
    reply.Headers.append({"Location", location.toUtf8()});
    return reply;
}

QList<QByteArray> TTestHttpServer::RequestLines() const
{
    QMutexLocker lock(&FMutex);
    return FRequestLines;
}

TTestHttpServer::TReply TTestHttpServer::ReplyFor(const QByteArray &requestLine)
{
    // "GET <target> HTTP/1.1": a reply set for the whole target (path and query) first,
    // then the one for its path without the query.
    const QList<QByteArray> parts = requestLine.split(' ');
    const QString target = parts.size() >= 2 ? QString::fromLatin1(parts.at(1)) : QString();
    const QString path = QUrl(target).path();
    QMutexLocker lock(&FMutex);
    if (const auto exact = FReplies.constFind(target); exact != FReplies.constEnd())
        return *exact;
    return FReplies.value(path, Status(404));
}

void TTestHttpServer::Record(const QByteArray &head)
{
    QMutexLocker lock(&FMutex);
    FRequestLines.append(head.left(head.indexOf("\r\n")));
    FRequestHeads.append(head);
}

QList<QByteArray> TTestHttpServer::RequestHeads() const
{
    QMutexLocker lock(&FMutex);
    return FRequestHeads;
}

QByteArray TTestHttpServer::RequestHeader(int index, const QByteArray &name) const
{
    const QList<QByteArray> heads = RequestHeads();
    if (index < 0 || index >= heads.size())
        return {};
    for (const QByteArray &line : heads.at(index).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}
