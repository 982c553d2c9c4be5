#pragma once

// A small HTTP server for tests, on 127.0.0.1 at a free port, in a thread of
// its own (the downloads under test block the test's thread). Each request is
// answered by the reply set for its path (without the query), 404 when none is;
// a reply can also be bad on purpose: cut off, without a length, chunked, late,
// trickling, or never sent. Large bodies are sent in pieces as the client takes
// them. The server records the request line and headers of every request.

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
        Chunked, // Transfer-Encoding: chunked, pieces of ChunkSize bytes
        Overlong,// Content-Length half the body, then the whole body
        TwoLengths,  // the whole body after two Content-Length headers: its length, then half of it
        LengthTwice, // the whole body after its Content-Length given twice
    };

    struct TReply
    {
        int Status = 200;
        QByteArray Body;
        QByteArray ContentType = "application/octet-stream";
        QList<QPair<QByteArray, QByteArray>> Headers; // more header lines (Location...)
        TDelivery Delivery = TDelivery::Whole;
        int DelayMs = 0;    // the answer starts this late
        int TrickleMs = 0;  // when set, one byte of the response per this many ms
        int ChunkSize = 1000;
    };

    // Starts listening; Port() is 0 when that failed.
    TTestHttpServer();
    ~TTestHttpServer();
    TTestHttpServer(const TTestHttpServer &) = delete;
    TTestHttpServer &operator=(const TTestHttpServer &) = delete;

    // Clears the proxy variables of the environment, so that clients reach the
    // local server directly.
    static void IgnoreProxies();

    quint16 Port() const { return FPort; }
    // "http://127.0.0.1:<port>"
    QString Address() const;

    // The reply to every later request for path ("/addon/vorla2.php"), or for
    // one whole target with its query ("/addon/vorla.php?task=download&file=a"),
    // which wins over its path's reply.
    void Answer(const QString &path, const TReply &reply);
    // While held, requests are read and recorded but not answered; Release
    // sends every answer held back and lets later ones go at once.
    void Hold();
    void Release();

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
    // The request line and every header line of each request, CR LF after
    // each, as received (the empty line that ends the head left out).
    QList<QByteArray> RequestHeads() const;
    // The value of one header of the request numbered index (name in any
    // letter case); empty when absent.
    QByteArray RequestHeader(int index, const QByteArray &name) const;

private:
    class TThread;
    friend class TThread;

    TReply ReplyFor(const QByteArray &requestLine);
    bool Held() const;
    void Record(const QByteArray &head);

    mutable QMutex FMutex;
    QMap<QString, TReply> FReplies;
    QList<QByteArray> FRequestLines;
    QList<QByteArray> FRequestHeads;
    bool FHeld = false;
    quint16 FPort = 0;
    std::unique_ptr<TThread> FThread;
};
