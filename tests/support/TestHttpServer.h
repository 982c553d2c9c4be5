#pragma once

// A small HTTP server for tests, on 127.0.0.1 at a free port, in a thread of
// its own (the downloads under test block the test's thread). Each request is
// answered by the reply set for its path (without the query), 404 when none is;
// a reply can also be bad on purpose: cut off, without a length, or never sent.
// The server records the request line of every request it got.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>

#include <memory>

class TTestHttpServer
{
public:
    enum class TDelivery {
        Whole,   // Content-Length and the whole body
        NoLength,// the body without Content-Length, ended by closing the connection
        CutOff,  // Content-Length larger than the body sent, then the connection closes
        Never,   // reads the request and never answers (the client's time-out ends it)
    };

    struct TReply
    {
        int Status = 200;
        QByteArray Body;
        QByteArray ContentType = "application/octet-stream";
        QList<QPair<QByteArray, QByteArray>> Headers; // more header lines (Location...)
        TDelivery Delivery = TDelivery::Whole;
    };

    // Starts listening; Port() is 0 when that failed.
    TTestHttpServer();
    ~TTestHttpServer();
    TTestHttpServer(const TTestHttpServer &) = delete;
    TTestHttpServer &operator=(const TTestHttpServer &) = delete;

    quint16 Port() const { return FPort; }
    // "http://127.0.0.1:<port>"
    QString Address() const;

    // The reply to every later request for path ("/addon/vorla2.php").
    void Answer(const QString &path, const TReply &reply);
    // The word-sound script answering with these mp3 bytes.
    void ServeWordSound(const QByteArray &mp3);

    // Replies of the common kinds.
    static TReply Mp3(const QByteArray &bytes);
    static TReply Status(int status, const QByteArray &body = QByteArray("Not Found"));
    static TReply HtmlPage();
    static TReply Redirect(const QString &location);

    // "GET /addon/vorla2.php?accent=us&... HTTP/1.1", in the order received.
    QList<QByteArray> RequestLines() const;
    int RequestCount() const { return int(RequestLines().size()); }

private:
    class TThread;
    friend class TThread;

    TReply ReplyFor(const QByteArray &requestLine);
    void Record(const QByteArray &requestLine);

    mutable QMutex FMutex;
    QMap<QString, TReply> FReplies;
    QList<QByteArray> FRequestLines;
    quint16 FPort = 0;
    std::unique_ptr<TThread> FThread;
};
