#pragma once
// A small HTTP/1.0 server on a free loopback port, run by the test thread's events: it serves the
// pages a test gives it by path, answers 404 for the rest, and keeps every path asked for.

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

class HttpTestServer : public QObject {
 public:
  struct Page {
    QByteArray body;
    int status = 200;
    bool withLength = true;        // false: the body ends where the connection closes
    QByteArray extraHeaders;       // whole header lines, each ended by CRLF
    qint64 dropAfter = -1;         // the connection is cut after this many bytes of the body
  };

  bool Start() {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
    return server_.listen(QHostAddress::LocalHost, 0);
  }

  // The address as the update server's setting holds it.
  QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
  QString Url(const QString& path) const { return Address() + path; }

  void Serve(const QString& path, const Page& page) { pages_[path] = page; }

  QStringList requested;                              // every path asked for, in order
  std::function<void(const QString& path)> onRequest;  // runs before the answer goes out

 private:
  void Read(QTcpSocket* socket) {
    QByteArray& request = buffers_[socket];
    request += socket->readAll();
    const qsizetype end = request.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    buffers_.remove(socket);
    const QString path = QString::fromUtf8(words.value(1));
    requested << path;
    if (onRequest) onRequest(path);
    const Page page = pages_.value(path, Page{"not found", 404});
    QByteArray head = "HTTP/1.0 " + QByteArray::number(page.status) +
                      (page.status == 200 ? " OK" : " Not Found") + "\r\nContent-Type: application/octet-stream\r\n";
    if (page.withLength) head += "Content-Length: " + QByteArray::number(page.body.size()) + "\r\n";
    head += page.extraHeaders + "\r\n";
    socket->write(head);
    socket->write(page.dropAfter < 0 ? page.body : page.body.left(page.dropAfter));
    if (page.dropAfter >= 0) {
      socket->flush();
      socket->abort();
      socket->deleteLater();
      return;
    }
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  QHash<QString, Page> pages_;
  QHash<QTcpSocket*, QByteArray> buffers_;
};
