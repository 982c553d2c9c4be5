#include "support/TestHttpServer.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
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

QByteArray Response(const TTestHttpServer::TReply &reply)
{
    using TDelivery = TTestHttpServer::TDelivery;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.Status) + ' ' + ReasonPhrase(reply.Status) + "\r\n";
    head += "Content-Type: " + reply.ContentType + "\r\n";
    head += "Connection: close\r\n";
    if (reply.Delivery == TDelivery::Whole)
        head += "Content-Length: " + QByteArray::number(reply.Body.size()) + "\r\n";
    if (reply.Delivery == TDelivery::CutOff)
        head += "Content-Length: " + QByteArray::number(reply.Body.size() + 1000) + "\r\n";
    for (const auto &[name, value] : reply.Headers)
        head += name + ": " + value + "\r\n";
    return head + "\r\n" + reply.Body;
}

} // namespace

// The listening socket and its connections live in this thread's event loop.
class TTestHttpServer::TThread final : public QThread
{
public:
    explicit TThread(TTestHttpServer &owner) : FOwner(owner) {}
    QSemaphore Listening;

protected:
    void run() override
    {
        QTcpServer server; // owns the connections' sockets (their parent)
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
            const QByteArray line = request->left(request->indexOf("\r\n"));
            FOwner.Record(line);
            const TReply reply = FOwner.ReplyFor(line);
            if (reply.Delivery == TDelivery::Never)
                return;
            socket->write(Response(reply));
            socket->disconnectFromHost(); // after the bytes are written
        });
    }

    TTestHttpServer &FOwner;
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

QString TTestHttpServer::Address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(FPort);
}

void TTestHttpServer::Answer(const QString &path, const TReply &reply)
{
    QMutexLocker lock(&FMutex);
    FReplies.insert(path, reply);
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
    // "GET <target> HTTP/1.1": the target's path without the query.
    const QList<QByteArray> parts = requestLine.split(' ');
    const QString path = parts.size() >= 2 ? QUrl(QString::fromLatin1(parts.at(1))).path() : QString();
    QMutexLocker lock(&FMutex);
    return FReplies.value(path, Status(404));
}

void TTestHttpServer::Record(const QByteArray &requestLine)
{
    QMutexLocker lock(&FMutex);
    FRequestLines.append(requestLine);
}
