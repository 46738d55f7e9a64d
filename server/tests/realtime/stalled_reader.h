#pragma once

// A WebSocket client over a plain POSIX socket that completes the opening handshake and then
// never reads again: it only writes (masked text frames). Its receive buffer and segment size
// are kept small so that what the service sends it piles up in the service rather than in the
// two kernels' buffers.

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rt {

class StalledReader {
public:
    ~StalledReader() {
        if (m_fd >= 0) ::close(m_fd);
    }

    // Connects to 127.0.0.1:`port` and upgrades to a WebSocket on "/ws"; false on failure.
    bool open(quint16 port) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_fd < 0) return false;
        const int receiveBuffer = 1024;
        const int segment = 536;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return false;
        if (!write("GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                   "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                   "Sec-WebSocket-Version: 13\r\n\r\n"))
            return false;
        // Reads the handshake's answer byte by byte, so that nothing after it is taken.
        QByteArray head;
        while (!head.endsWith("\r\n\r\n")) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) != 1) return false;
            char c = 0;
            if (::recv(m_fd, &c, 1, 0) != 1) return false;
            head += c;
        }
        return head.startsWith("HTTP/1.1 101");
    }

    // Sends one text frame; false once the service has cut the connection off.
    bool sendText(const QByteArray& payload) {
        QByteArray frame;
        frame += char(0x81);
        if (payload.size() < 126) {
            frame += char(0x80 | payload.size());
        } else {
            frame += char(0x80 | 126);
            frame += char((payload.size() >> 8) & 0xff);
            frame += char(payload.size() & 0xff);
        }
        const quint32 mask = QRandomGenerator::global()->generate();
        const char key[4] = {char(mask >> 24), char(mask >> 16), char(mask >> 8), char(mask)};
        frame.append(key, 4);
        for (qsizetype i = 0; i < payload.size(); ++i)
            frame += char(payload[i] ^ key[i % 4]);
        return write(frame);
    }

private:
    bool write(const QByteArray& bytes) {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + sent,
                                     static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += n;
        }
        return true;
    }

    int m_fd = -1;
};

} // namespace rt
