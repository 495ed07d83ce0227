/*
 * Moves bytes between one client socket and two buffers. Poll receives a chunk and queues a
 * completion on the server; the completion appends the chunk to input_ and looks for a line feed,
 * and the server later calls RunLine to decode the line and pass it on. Receiving stays off while
 * a line waits and resumes in ResumeReceiving. Replies go out through Send and TrySend, and
 * another completion erases what the socket took. Since consumed_, scanned_, lineEnd_ and
 * handedOver_ are positions in these buffers, erasing bytes must adjust them in the same step.
 */
#include "devtools/console/AServerSession.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>

#include "devtools/console/AServer.h"
#include "devtools/console/ConsoleText.h"
#include "engine/log/Log.h"

namespace ADebugger {

namespace {

bool WouldBlock(int err) {
    return err == EAGAIN || err == EWOULDBLOCK || err == EINTR;
}

}  // namespace

AServerSession::AServerSession(const std::shared_ptr<AServer>& server, int socket, int id)
    : server_(server),
      socket_(socket),
      id_(id),
      input_(ReserveInputBufSize),
      output_(ReserveOutputBufSize),
      chunk_(InputSize),
      adoptedAt_(Clock::now()),
      lastReceiveAt_(adoptedAt_) {}

AServerSession::~AServerSession() {
    // Not Close(): shared_from_this() cannot be used once the last reference is gone.
    CloseThis();
}

void AServerSession::Start() {
    BeginReceive();
}

void AServerSession::Close() {
    if (std::shared_ptr<AServer> server = server_.lock())
        server->CloseSession(shared_from_this());
    else
        CloseThis();
}

void AServerSession::CloseThis() {
    if (socket_ < 0) return;
    ::close(socket_);
    // With -1 set, IsOpen() is false, so completions still queued for this session return without
    // touching the buffers.
    socket_ = -1;
    receiving_ = sending_ = sendWaiting_ = lineReady_ = false;
    handedOver_ = 0;
}

void AServerSession::Push(Aio::IoAction action) {
    if (std::shared_ptr<AServer> server = server_.lock()) server->Push(std::move(action));
}

int AServerSession::Send(const std::string& info) {
    if (!IsOpen()) return 0;
    const std::string frame = FrameReply(info);
    const std::shared_ptr<AServer> server = server_.lock();
    const std::size_t most = server ? server->limits().maxOutputBytes : ConsoleLimits{}.maxOutputBytes;
    // output_ still holds bytes the socket took whose completion has not run, so they count too.
    // With a limit of 100 and 90 bytes held, a 10-byte frame fits and an 11-byte frame closes the
    // connection.
    if (static_cast<std::size_t>(output_.Count()) + frame.size() > most) {
        CloseForLimit("its unsent output", most);
        return 0;
    }
    output_.Append(std::span(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()));
    if (!sending_) BeginSend();
    return 0;
}

void AServerSession::Flush() {
    while (IsOpen() && output_.Count() > handedOver_) {
        const ssize_t n =
            ::send(socket_, output_.Data() + handedOver_,
                   static_cast<std::size_t>(output_.Count() - handedOver_), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) return;
        handedOver_ += static_cast<int>(n);
        // One completion per send, each erasing its own n bytes from the front.
        Push([self = shared_from_this(), n] { self->SentSomethingInMainThread(static_cast<int>(n)); });
    }
}

void AServerSession::BeginReceive() {
    if (IsOpen()) receiving_ = true;
}

void AServerSession::ReceivedSomethingInMainThread(int received) {
    if (!IsOpen()) return;
    // Zero means the peer ended its side. Earlier lines have already run, as no receive is pending
    // while one waits; an unfinished tail is dropped.
    if (received <= 0) {
        Close();
        return;
    }
    lastReceiveAt_ = Clock::now();
    input_.Append(std::span<const std::uint8_t>(chunk_.data(), static_cast<std::size_t>(received)));
    if (FindLine()) return;  // the server runs it in its share of a frame
    ResumeReceiving();
}

bool AServerSession::FindLine() {
    const std::shared_ptr<AServer> server = server_.lock();
    if (!server) return false;
    const std::size_t most = server->limits().maxLineBytes;
    // Starts past bytes already searched. For "ab\ncd\n" the first LF is at 2, so the next search
    // begins at 3 and finds 5.
    const std::optional<std::size_t> lf = FindLineFeed(input_.Valid(), std::max(consumed_, scanned_));
    if (!lf) {
        scanned_ = static_cast<std::size_t>(input_.Count());
        return false;
    }
    if (*lf - consumed_ > most) {
        CloseForLimit("a line", most);
        return false;
    }
    lineEnd_ = *lf;
    scanned_ = *lf + 1;
    lineReady_ = true;
    return true;
}

void AServerSession::RunLine() {
    if (!IsOpen() || !lineReady_) return;
    const std::shared_ptr<AServer> server = server_.lock();
    if (!server) return;
    const std::span<const std::uint8_t> valid = input_.Valid();
    const std::string line = DecodeLine(valid.subspan(consumed_, lineEnd_ - consumed_));
    // The position moves on before the handler runs, so a nested call cannot run this line twice.
    consumed_ = lineEnd_ + 1;
    lineReady_ = false;
    lastReceiveAt_ = Clock::now();  // a client whose lines still wait is not idle
    // Keeps the session alive if the handler closes it and the server drops its reference.
    const SessionPtr self = shared_from_this();
    server->ClientRecvLine(self, line);
    // Checked twice: the handler may close the connection, and so may FindLine, which returns
    // false for an overlong line.
    if (!IsOpen() || FindLine() || !IsOpen()) return;
    ResumeReceiving();
}

void AServerSession::ResumeReceiving() {
    const std::shared_ptr<AServer> server = server_.lock();
    if (!server) return;
    // What follows the last LF waits for the receive that ends it.
    const std::size_t most = server->limits().maxLineBytes;
    if (static_cast<std::size_t>(input_.Count()) - consumed_ > most) {
        CloseForLimit("a line", most);
        return;
    }
    if (consumed_ > 0) input_.EraseAndCompact(static_cast<int>(consumed_), ReserveInputBufSize);
    consumed_ = 0;
    // The tail left has no LF. With 12 of 20 bytes consumed, 8 remain and the next search starts
    // at 8.
    scanned_ = static_cast<std::size_t>(input_.Count());
    BeginReceive();
}

void AServerSession::BeginSend() {
    if (!IsOpen() || output_.Count() <= handedOver_) return;
    sending_ = true;
    TrySend();
}

void AServerSession::TrySend() {
    // Flush may have handed over everything while this send was waiting.
    if (output_.Count() <= handedOver_) {
        sendWaiting_ = false;
        return;
    }
    const ssize_t n =
        ::send(socket_, output_.Data() + handedOver_, static_cast<std::size_t>(output_.Count() - handedOver_),
               MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
        sendWaiting_ = false;
        handedOver_ += static_cast<int>(n);
        Push([self = shared_from_this(), n] { self->SentSomethingInMainThread(static_cast<int>(n)); });
    } else if (n == 0 || WouldBlock(errno)) {
        sendWaiting_ = true;
    } else {
        Close();
    }
}

void AServerSession::SentSomethingInMainThread(int sent) {
    if (!IsOpen()) return;
    output_.EraseAndCompact(sent, ReserveOutputBufSize);
    handedOver_ -= sent;
    // If TrySend gave the socket 60 bytes and Flush 40, the first completion leaves 40 and
    // returns; the second reaches 0 and ends the send.
    if (handedOver_ > 0) return;  // a later completion ends the send
    sending_ = false;
    if (output_.Count() > 0) BeginSend();
}

bool AServerSession::Poll() {
    bool progress = false;
    if (IsOpen() && sendWaiting_) {
        TrySend();
        progress = !sendWaiting_;
    }
    if (IsOpen() && receiving_) {
        const ssize_t r = ::recv(socket_, chunk_.data(), chunk_.size(), MSG_DONTWAIT);
        if (r >= 0) {
            // Cleared before the push, so no other receive overwrites chunk_ until the completion
            // has copied it.
            receiving_ = false;
            Push(
                [self = shared_from_this(), r] { self->ReceivedSomethingInMainThread(static_cast<int>(r)); });
            progress = true;
        } else if (!WouldBlock(errno)) {
            receiving_ = false;
            Push([self = shared_from_this()] { self->Close(); });
            progress = true;
        }
    }
    return progress;
}

void AServerSession::CloseForLimit(const char* what, std::size_t most) {
    // Closing first keeps this connection out of any broadcast of the warning. The caller must
    // hold a reference, because id_ is read afterwards.
    Close();
    engine::Log::Warning("console: closed connection " + std::to_string(id_) + ": " + what + " passed " +
                         std::to_string(most) + " bytes");
}

}  // namespace ADebugger
