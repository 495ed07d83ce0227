#include "net/link/Link.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "engine/app/Settings.h"
#include "net/address/NameResolver.h"

namespace Aio {

// One socket. Its identity is the object, never the descriptor number: the
// number can be reused by the system as soon as it is closed. The descriptor
// is closed exactly once, when the last owner (the link, a connect thread or
// a queued connect result) lets go.
struct Link::Connection {
    explicit Connection(int f) : fd(f) {}
    ~Connection() {
        if (fd >= 0) ::close(fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Ends the conversation at once (the peer sees it, a pending connect
    // gives up) without giving the number back to the system.
    void Shutdown() const { ::shutdown(fd, SHUT_RDWR); }

    const int fd;  // Owned descriptor.
};

namespace {

std::string ErrorText(int error) {
    return std::system_category().message(error);
}

[[noreturn]] void ThrowErrno(int error) {
    throw SocketException(error, ErrorText(error));
}

// One compact size from data[pos..count); false when the bytes are not all
// there yet. The same reading as OctetsStream::UnmarshalSize.
bool ReadCompactSize(const std::uint8_t* data, int count, int& pos, int& value) {
    if (pos >= count) return false;
    const std::uint8_t b = data[pos];
    switch (b & 0xE0) {
        case 0xE0:
            if (count - pos < 5) return false;
            value =
                static_cast<int>((std::uint32_t{data[pos + 1]} << 24) | (std::uint32_t{data[pos + 2]} << 16) |
                                 (std::uint32_t{data[pos + 3]} << 8) | data[pos + 4]);
            pos += 5;
            return true;
        case 0xC0:
            if (count - pos < 4) return false;
            value =
                static_cast<int>(((std::uint32_t{data[pos]} << 24) | (std::uint32_t{data[pos + 1]} << 16) |
                                  (std::uint32_t{data[pos + 2]} << 8) | data[pos + 3]) &
                                 0x3FFFFFFF);
            pos += 4;
            return true;
        case 0xA0:
        case 0x80:
            if (count - pos < 2) return false;
            value = ((data[pos] << 8) | data[pos + 1]) & 0x7FFF;
            pos += 2;
            return true;
        default:
            value = b;
            pos += 1;
            return true;
    }
}

// A frame header read from data[pos..count): the type, the length and
// where the payload starts, or an end of 0 when the header is not all there.
struct CompactHeader {
    int type;    // Protocol type.
    int length;  // Payload length.
    int end;     // Just after the header, or 0.
};

// The longer header forms, out of the cutting loop.
[[gnu::noinline]] CompactHeader ReadCompactHeader(const std::uint8_t* data, int count, int pos) {
    CompactHeader h{0, 0, 0};
    if (!ReadCompactSize(data, count, pos, h.type) || !ReadCompactSize(data, count, pos, h.length)) return h;
    h.end = pos;
    return h;
}

// The header of a frame already cut: it is known to be whole and valid.
inline void ReadCutHeader(const std::uint8_t* data, int end, int& pos, int& type, int& length) {
    type = data[pos];
    length = data[pos + 1];
    if (((type | length) & 0x80) == 0) {
        pos += 2;
        return;
    }
    const CompactHeader h = ReadCompactHeader(data, end, pos);
    type = h.type;
    length = h.length;
    pos = h.end;
}

// The coarse clock is read before every dispatched frame. The system's own
// entry point in the process image answers without the C library's wrapper
// around it; where there is none, the wrapper serves.
using ClockFunction = int (*)(clockid_t, timespec*);
const ClockFunction CoarseClock = [] {
    if (void* image = ::dlopen("linux-vdso.so.1", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD)) {
        if (void* f = ::dlsym(image, "__vdso_clock_gettime")) return reinterpret_cast<ClockFunction>(f);
    }
    return static_cast<ClockFunction>(&::clock_gettime);
}();

// Deleter of the buffers that carry payloads to the callbacks: a buffer
// found kept after its callback counts as delivered until it goes.
struct KeptPayload {
    std::shared_ptr<std::atomic<std::int64_t>> delivered;  // The link's count.
    std::int64_t counted = 0;                              // Bytes added to it; 0 while not kept.
    void operator()(Octets* o) const noexcept {
        if (counted != 0) delivered->fetch_sub(counted, std::memory_order_relaxed);
        delete o;
    }
};

// What the reused stream points at once its buffer went to whoever kept it.
const std::shared_ptr<Octets> kNoPayload = std::make_shared<Octets>();

// Zero-wait readiness test; false also when interrupted.
bool Ready(int fd, short events) {
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, 0);
    if (r < 0) {
        if (errno == EINTR) return false;
        ThrowErrno(errno);
    }
    return r > 0;
}

// The blocking connect of the connect thread; gives 0 or the errno.
int BlockingConnect(int fd, const sockaddr_storage& address, socklen_t length) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) return 0;
    if (errno != EINTR) return errno;
    // Interrupted: the connection goes on by itself; wait for its outcome.
    pollfd p{fd, POLLOUT, 0};
    while (::poll(&p, 1, -1) < 0)
        if (errno != EINTR) return errno;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
}

}  // namespace

int Link::ConfiguredMaxFrameLength() {
    const std::int64_t v = engine::GetSetting<"net.maxFrameLength">();
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, Octets::MaxCapacity));
}

std::int64_t Link::ConfiguredMaxPendingBytes() {
    const std::int64_t v = engine::GetSetting<"net.maxPendingBytes">();
    return std::max<std::int64_t>(v, 0);
}

std::int64_t Link::PendingByteCount() const {
    const int large = _large.active ? _large.headerSize + _large.data->Count() : 0;
    return static_cast<std::int64_t>(_inputBuf.Count() - _inputHead + large) +
           static_cast<std::int64_t>(_protocolBytes.size()) +
           static_cast<std::int64_t>(_protocolStrs.size() * sizeof(PendingFrame));
}

Link::Link(std::string host, int port, int receiveBufferSize, int sendBufferSize, int outputBufferSize)
    : Host(std::move(host)),
      Port(port),
      ReceiveBufferSize(receiveBufferSize),
      SendBufferSize(sendBufferSize),
      OutputBufferSize(outputBufferSize),
      MaxFrameLength(ConfiguredMaxFrameLength()),
      MaxPendingBytes(ConfiguredMaxPendingBytes()),
      _connActionQueue(std::make_shared<ConcurrentQueue<ConnectResult>>()),
      _inputBuf(ReserveInputBufSize),
      _outputBuf(ReserveOutputBufSize),
      _recvo(InputSize),
      _inputSecurity(NullSecurity::Instance),
      _outputSecurity(NullSecurity::Instance) {}

Link::Link(const IPAddress& address, int port, int receiveBufferSize, int sendBufferSize,
           int outputBufferSize)
    : Link(address.ToString(), port, receiveBufferSize, sendBufferSize, outputBufferSize) {
    _hostAddress = address;
}

Link::~Link() {
    Close();
}

void Link::Connect() {
    Close();
    try {
        IPAddress address;
        if (_hostAddress) {
            address = *_hostAddress;
        } else {
            const auto found = NameResolver::Resolve(Host);
            if (found.empty()) throw LinkException("can not get ipaddress by host, host is " + Host);
            address = found.front();
        }
        sockaddr_storage target{};
        const auto length = static_cast<socklen_t>(address.ToSockaddr(Port, target));

        const int fd = ::socket(target.ss_family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
        if (fd < 0) ThrowErrno(errno);
        auto connection = std::make_shared<Connection>(fd);
        _socket = connection;
        const int one = 1;
        if (ReceiveBufferSize > 0)
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &ReceiveBufferSize, sizeof ReceiveBufferSize);
        if (SendBufferSize > 0)
            ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &SendBufferSize, sizeof SendBufferSize);
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

        // The thread owns a share of the socket and of the queue, so neither
        // can go away under it; after enqueueing it touches nothing.
        std::thread([connection, queue = _connActionQueue, target, length]() mutable {
            const int error = BlockingConnect(connection->fd, target, length);
            queue->Enqueue(ConnectResult{std::move(connection), error});
        }).detach();
        _connectState = ConnectState::Connecting;
    } catch (const std::exception& e) {
        CloseWithReason("ConnectFailed", &e);
    }
}

void Link::RunConnectResult(ConnectResult& result) {
    if (_connectState != ConnectState::Connecting || !result.connection || result.connection != _socket) {
        result.connection.reset();  // stale: only its socket goes
        return;
    }
    try {
        if (result.error != 0) ThrowErrno(result.error);
        // Non-blocking from here on: no send or receive may stall the frame.
        const int flags = ::fcntl(_socket->fd, F_GETFL, 0);
        if (flags < 0 || ::fcntl(_socket->fd, F_SETFL, flags | O_NONBLOCK) < 0) ThrowErrno(errno);
    } catch (const std::exception& e) {
        CloseWithReason("ConnectFailed", &e);
        return;
    }
    _connectState = ConnectState::Connected;
    if (OnConnected) {
        auto callback = OnConnected;
        callback();
    }
}

void Link::Close() {
    _connectState = ConnectState::Unconnected;
    // Not while a callback runs: it may still read the stream it was given.
    if (_dispatchDepth == 0) LetGoIfKept();
    _inputError.clear();
    if (_socket) {
        _socket->Shutdown();
        _socket.reset();
    }
    _protocolStrs.clear();
    _protocolHead = 0;
    _protocolBytes.clear();
    _deadBytes = 0;
    _inputHead = 0;
    _cutEnd = 0;
    _cutFrames = 0;
    DropLargeFrame();
    _inputBuf.SetCount(0);
    _outputBuf.SetCount(0);
    _inputSecurity = NullSecurity::Instance;
    _outputSecurity = NullSecurity::Instance;
}

void Link::CloseWithReason(const std::string& detail, const std::exception* error) {
    // Take the text first: the error may belong to state that Close drops.
    std::string message = error ? error->what() : (detail.empty() ? "unknow" : detail);
    Close();
    if (OnNetException) {
        auto callback = OnNetException;
        callback(message, detail);
    }
}

void Link::Process(long long maxMilliseconds) {
    try {
        // Outside Connecting every queued result is stale, and running one
        // only lets its socket go. Left queued, a socket that connected after
        // a newer Connect replaced it would stay open, and the server would
        // keep a second connection from this client.
        ConnectResult result;
        while (_connActionQueue->TryDequeue(result))
            RunConnectResult(result);
        if (_connectState != ConnectState::Connected) return;
        OutputStep();
        InputStep();
        DispatchStep(maxMilliseconds);
        // A bad header ends the link once the frames before it are out (a
        // nested call leaves this to the outer one).
        if (!_inputError.empty() && _dispatchDepth == 0 && _connectState == ConnectState::Connected &&
            !HasDispatchableFrame())
            throw LinkException(_inputError);
    } catch (const std::exception& e) {
        CloseWithReason("ExceptionOnUpdate", &e);
    }
}

bool Link::HasDispatchableFrame() {
    switch (_processMode) {
        case NetMode::ProcessAll:
            return PendingProtocolCount() > 0;
        case NetMode::ProcessOnly:
            MoveCutFramesAside();
            return NextFrame() != NoFrame;
        default:
            return false;
    }
}

void Link::LateProcess() {
    if (_connectState != ConnectState::Connected) return;
    try {
        OutputStep();
    } catch (const std::exception& e) {
        CloseWithReason("ExceptionOnLateUpdate", &e);
    }
}

void Link::OutputStep() {
    const int count = _outputBuf.Count();
    if (count == 0) return;
    if (count > OutputBufferSize)
        throw LinkException(
            fmt::format("Exceed OutputBufferSize. curr = {}, max = {}", count, OutputBufferSize));
    const int fd = _socket->fd;
    int sent = 0;
    while (sent < count && Ready(fd, POLLOUT)) {
        const ssize_t n = ::send(fd, _outputBuf.Data() + sent, count - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) break;
            ThrowErrno(errno);
        }
        if (n == 0) break;
        sent += static_cast<int>(n);
    }
    if (sent > 0) _outputBuf.EraseAndCompact(sent, ReserveOutputBufSize);
}

// Frames taken from the front of the input buffer are not moved out at once:
// _inputHead is the read index, and the bytes before it go when they pass
// 16 KiB and half the buffer, when the next bytes would not fit behind the
// rest, or for free when nothing is left behind them. Moving them within the
// array they are in keeps a buffer that grew for large frames from being
// shrunk and grown again for every frame; past MostRetainedInputBytes it is
// compacted back toward its reserve size at once, and an emptied buffer
// goes back to the reserve size as soon as the socket has nothing more.
void Link::CompactInput() {
    if (_inputHead == 0) return;
    if (_inputBuf.Count() != _inputHead &&
        (_inputHead <= ReserveInputBufSize || _inputHead <= _inputBuf.Capacity() / 2))
        return;
    DropTakenInput();
}

void Link::MakeInputRoom(int size) {
    if (_inputHead != 0 && _inputBuf.Count() > _inputBuf.Capacity() - size) DropTakenInput();
}

void Link::DropTakenInput() {
    if (_inputBuf.Capacity() > MostRetainedInputBytes)
        _inputBuf.EraseAndCompact(_inputHead, ReserveInputBufSize);
    else
        _inputBuf.Erase(0, _inputHead);
    _cutEnd -= _inputHead;
    _inputHead = 0;
}

void Link::ShrinkIdleInput() {
    if (_inputHead != _inputBuf.Count() || _inputBuf.Capacity() <= ReserveInputBufSize) return;
    _inputBuf.EraseAndCompact(_inputHead, ReserveInputBufSize);
    _cutEnd = 0;
    _inputHead = 0;
}

// One non-blocking receive is the zero-wait readiness test and the
// available-count check at once: "nothing to read" comes back as EAGAIN, a
// peer that has closed as 0 (its available count).
void Link::InputStep() {
    if (!_inputError.empty() || HeldBack()) return;
    CompactInput();
    if (!_large.active && _cutFrames == 0) StartLargeFrame();
    const int fd = _socket->fd;
    // The identity transform would hand back the same bytes: receive them
    // straight into the input buffer then, and the rest of a large frame
    // straight into its own buffer, in the same receive.
    const bool plain = _inputSecurity == NullSecurity::Instance;
    const int toLarge = LargeMissing();
    ssize_t n = 0;
    int base = 0;
    if (plain) {
        const int rest = InputSize - std::min(toLarge, InputSize);
        MakeInputRoom(rest);
        base = _inputBuf.Count();
        _inputBuf.Reserve(base + rest);
        if (toLarge == 0) {
            n = ::recv(fd, _inputBuf.Data() + base, InputSize, MSG_DONTWAIT);
        } else {
            Octets& large = *_large.data;
            iovec parts[2] = {{large.Data() + large.Count(), static_cast<std::size_t>(InputSize - rest)},
                              {_inputBuf.Data() + base, static_cast<std::size_t>(rest)}};
            msghdr message{};
            message.msg_iov = parts;
            message.msg_iovlen = rest > 0 ? 2 : 1;
            n = ::recvmsg(fd, &message, MSG_DONTWAIT);
        }
    } else {
        _recvo.SetCount(0);
        _recvo.Reserve(InputSize);
        n = ::recv(fd, _recvo.Data(), InputSize, MSG_DONTWAIT);
    }
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            ShrinkIdleInput();
            return;
        }
        ThrowErrno(errno);
    }
    if (n == 0) throw LinkException("Socket.Available = 0");
    if (plain) {
        const int intoLarge = std::min(static_cast<int>(n), toLarge);
        if (intoLarge > 0) _large.data->SetCount(_large.data->Count() + intoLarge);
        _inputBuf.SetCount(base + static_cast<int>(n) - intoLarge);
    } else {
        _recvo.SetCount(static_cast<int>(n));
        const Octets& decoded = _inputSecurity->Update(_recvo);
        const int intoLarge = std::min(decoded.Count(), toLarge);
        if (intoLarge > 0)
            _large.data->Append(std::span(decoded.Data(), static_cast<std::size_t>(intoLarge)));
        const int rest = decoded.Count() - intoLarge;
        MakeInputRoom(rest);
        _inputBuf.Append(std::span(decoded.Data() + intoLarge, static_cast<std::size_t>(rest)));
    }
    CutFrames();
}

// A large frame whose header stands at the front of what is not yet cut, with
// no whole frame waiting in the input buffer, is received on in a buffer of
// its own, the one it is handed to the callback in: its payload is never
// moved. Every frame the input buffer holds afterwards is newer than it, and
// every frame aside is older.
void Link::StartLargeFrame() {
    const std::uint8_t* data = _inputBuf.Data();
    const int count = _inputBuf.Count();
    const CompactHeader h = ReadCompactHeader(data, count, _cutEnd);
    // CutFrames has checked the header against the bounds; a bad one stops
    // the input before this.
    if (h.end == 0 || h.length < DirectFrameBytes || h.length > MaxFrameLength || h.type < 0) return;
    if (count - h.end >= h.length) return;  // already whole: cut like any other
    if (!_large.data || _large.data.use_count() != 1 || _large.data->Capacity() > MostKeptDispatchBytes)
        _large.data = NewDispatchBuffer();
    Octets& large = *_large.data;
    large.SetCount(0);
    large.Reserve(h.length);
    large.Append(std::span(data + h.end, static_cast<std::size_t>(count - h.end)));
    _large.headerSize = h.end - _cutEnd;
    std::memcpy(_large.header, data + _cutEnd, static_cast<std::size_t>(_large.headerSize));
    _large.type = h.type;
    _large.length = h.length;
    _large.active = true;
    _inputBuf.SetCount(_cutEnd);
}

// Payload bytes the large frame still lacks (0 when there is none).
int Link::LargeMissing() const {
    return _large.active ? _large.length - _large.data->Count() : 0;
}

// The complete large frame joins the frames aside, after those already there
// and before any frame of the input buffer, headers and all as they do.
void Link::MoveLargeAside() {
    const std::size_t at = _protocolBytes.size();
    _protocolBytes.insert(_protocolBytes.end(), _large.header, _large.header + _large.headerSize);
    const Octets& large = *_large.data;
    _protocolBytes.insert(_protocolBytes.end(), large.Data(), large.Data() + large.Count());
    _protocolStrs.push_back(PendingFrame{_large.type, at + static_cast<std::size_t>(_large.headerSize),
                                         static_cast<std::size_t>(_large.length)});
    _deadBytes += static_cast<std::size_t>(_large.headerSize);
    DropLargeFrame();
}

void Link::DropLargeFrame() {
    _large.active = false;
    if (!_large.data) return;
    if (_large.data->Capacity() > MostKeptDispatchBytes)
        _large.data.reset();
    else
        _large.data->SetCount(0);
}

// Full: the bytes stay with the system until dispatching, or the receivers
// of kept payloads letting go, makes room, so a peer that sends faster than
// the scripts take frames is held back by TCP. Without a whole frame
// waiting, dispatching could not make room, so a frame still arriving is
// read on (MaxFrameLength bounds it) unless kept payloads alone fill the
// bound: then only letting go of them helps.
bool Link::HeldBack() {
    const std::int64_t pending = PendingByteCount();
    const bool framesWait = PendingProtocolCount() > 0;
    std::int64_t delivered = DeliveredByteCount();
    auto full = [&] {
        return (framesWait && pending + delivered >= MaxPendingBytes) || delivered >= MaxPendingBytes;
    };
    if (!full()) return false;
    if (delivered > 0 && delivered != _deliveredAtCollect && CollectDelivered) {
        auto collect = CollectDelivered;  // it may run code that replaces it
        collect();
        delivered = DeliveredByteCount();
        _deliveredAtCollect = delivered;
    }
    return full();
}

// Cutting only checks the headers and counts the complete frames; they stay
// where they are until they are dispatched or moved aside.
void Link::CutFrames() {
    if (LargeMissing() > 0) {
        // Its header was checked when it came; the bound may have been
        // lowered since.
        if (_large.length > MaxFrameLength) [[unlikely]]
            _inputError = fmt::format("Frame length {} is outside 0..MaxFrameLength ({})", _large.length,
                                      MaxFrameLength);
        return;
    }
    const std::uint8_t* data = _inputBuf.Data();
    const int count = _inputBuf.Count();
    const int maxLength = MaxFrameLength;
    int pos = _cutEnd;
    int frames = 0;
    // Every header has at least two bytes.
    while (count - pos >= 2) {
        int type = data[pos];
        int length = data[pos + 1];
        int at = pos + 2;
        if ((type | length) & 0x80) {
            const CompactHeader h = ReadCompactHeader(data, count, pos);
            if (h.end == 0) break;  // the header itself is not complete yet
            type = h.type;
            length = h.length;
            at = h.end;
        }
        // Checked as soon as the header is complete, so an absurd length can
        // never make the buffer grow while waiting for the payload.
        // The frames before a bad header stay whole and are dispatched
        // before the close (Process); nothing after it is read.
        if (length < 0 || length > maxLength) [[unlikely]] {
            _inputError = fmt::format("Frame length {} is outside 0..MaxFrameLength ({})", length, maxLength);
            break;
        }
        // A five-byte size above the int range reads as negative; no
        // protocol has such a type.
        if (type < 0) [[unlikely]] {
            _inputError = fmt::format("Frame type {} is negative", type);
            break;
        }
        if (count - at < length) break;
        pos = at + length;
        ++frames;
    }
    _cutEnd = pos;
    _cutFrames += frames;
}

// The callback sees a stream at position 0 over a buffer of its own. Stream
// and buffer are reused while nobody kept them: a kept copy of either shares
// the buffer, which raises its use count. `readable` is how many bytes from
// the payload on may be read (at least its length): a small payload with
// room behind it is copied in one fixed-size move.
inline OctetsStream& Link::ReusedStream(const std::uint8_t* payload, int length, int readable) {
    Octets* data = _dispatchData.get();
    if (data == nullptr || _dispatchData.use_count() != 2 || _recvStream.Data().get() != data ||
        data->Capacity() > MostKeptDispatchBytes || data->Capacity() < std::max(length, SmallCopy))
        [[unlikely]]
        data = RenewDispatchData(length);
    if (length <= SmallCopy && readable >= SmallCopy)
        std::memcpy(data->Data(), payload, SmallCopy);
    else if (length > 0)
        std::memcpy(data->Data(), payload, static_cast<std::size_t>(length));
    data->SetCount(length);
    _recvStream.SetPosition(0);
    return _recvStream;
}

std::shared_ptr<Octets> Link::NewDispatchBuffer() const {
    return std::shared_ptr<Octets>(new Octets(), KeptPayload{_delivered});
}

void Link::CountIfKept(const std::shared_ptr<Octets>& data, long ours) const noexcept {
    if (!data || data.use_count() <= ours) return;
    KeptPayload* payload = std::get_deleter<KeptPayload>(data);
    if (payload == nullptr || payload->counted != 0) return;
    payload->counted =
        static_cast<std::int64_t>(data->Capacity()) + static_cast<std::int64_t>(sizeof(Octets));
    _delivered->fetch_add(payload->counted, std::memory_order_relaxed);
}

void Link::LetGoIfKept() noexcept {
    if (!_dispatchData) return;
    const long ours = _recvStream.Data() == _dispatchData ? 2 : 1;
    if (_dispatchData.use_count() <= ours) return;
    CountIfKept(_dispatchData, ours);
    // The buffer is the keeper's now: when it lets go, the memory goes.
    _recvStream.SetData(kNoPayload);
    _dispatchData.reset();
}

Octets* Link::RenewDispatchData(int length) {
    Octets* data = _dispatchData.get();
    if (data == nullptr || _dispatchData.use_count() != 2 || _recvStream.Data().get() != data ||
        data->Capacity() > MostKeptDispatchBytes) {
        CountIfKept(_dispatchData, _recvStream.Data() == _dispatchData ? 2 : 1);
        _dispatchData = NewDispatchBuffer();
        _recvStream.SetData(_dispatchData);
        data = _dispatchData.get();
    }
    if (data->Capacity() < std::max(length, SmallCopy)) {
        data->SetCount(0);
        data->Reserve(std::max(length, SmallCopy));
    }
    return data;
}

// The budget test runs before every frame: a single callback may take the
// whole budget. Reading the precise clock each time would cost more than a
// small frame, so the coarse clock answers whenever it proves the budget is
// not yet spent: it lags the precise one by at most its resolution, on the
// same time base.
void Link::DispatchStep(long long maxMilliseconds) {
    if (_processMode == NetMode::ProcessPause) return;
    // Most calls while a large frame comes in have nothing to hand out: no
    // clock is read for them.
    if (_cutFrames == 0 && _protocolHead == _protocolStrs.size() && !LargeComplete()) {
        CompactInput();
        return;
    }
    static const long long coarseResolution = [] {
        timespec r{};
        if (::clock_getres(CLOCK_MONOTONIC_COARSE, &r) != 0) return 1000000000LL;
        return static_cast<long long>(r.tv_sec) * 1000000000LL + r.tv_nsec;
    }();
    auto coarseNow = [] {
        timespec t{};
        CoarseClock(CLOCK_MONOTONIC_COARSE, &t);
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    };
    const auto start = std::chrono::steady_clock::now();
    const long long budgetNs = maxMilliseconds > 0 ? maxMilliseconds * 1000000LL : 0;
    const long long coarseSure = coarseNow() + budgetNs - 2 * coarseResolution;
    // The loop's own copy of the callback, taken again only after the slot
    // was assigned: the callback may replace itself while it runs.
    RecvProtocolHandler callback;
    std::uint64_t callbackGeneration = OnRecvProtocol.Generation() - 1;
    struct Depth {
        int& d;
        explicit Depth(int& depth) : d(++depth) {}
        ~Depth() { --d; }
    };
    const bool nested = _dispatchDepth > 0;
    for (;;) {
        if (coarseNow() >= coarseSure) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            if (elapsed.count() >= maxMilliseconds) break;
        }
        if (!nested && callbackGeneration == OnRecvProtocol.Generation() &&
            _processMode == NetMode::ProcessAll && _cutFrames > 0 && _protocolStrs.empty() &&
            !_large.active) {
            // The common case, kept short: the callback is set and unchanged,
            // nothing is aside (the list is emptied whenever its last frame
            // is taken), and the next frame is handed over straight from the
            // buffer it was received into.
            const std::uint8_t* data = _inputBuf.Data();
            int pos = _inputHead;
            int type = 0;
            int length = 0;
            ReadCutHeader(data, _cutEnd, pos, type, length);
            OctetsStream& stream = ReusedStream(data + pos, length, _inputBuf.Capacity() - pos);
            _inputHead = pos + length;
            --_cutFrames;
            {
                Depth depth(_dispatchDepth);
                callback(type, stream);
            }
            if (_dispatchData.use_count() != 2) [[unlikely]]
                LetGoIfKept();
            continue;
        }
        if (LargeComplete()) [[unlikely]] {
            if (nested || _processMode != NetMode::ProcessAll || _protocolHead != _protocolStrs.size() ||
                !OnRecvProtocol) {
                // Handed out like the frames aside (or dropped with them).
                MoveLargeAside();
            } else {
                // Its buffer becomes the dispatch buffer as it is.
                if (callbackGeneration != OnRecvProtocol.Generation()) {
                    callback = OnRecvProtocol.Function();
                    callbackGeneration = OnRecvProtocol.Generation();
                }
                const int type = _large.type;
                _large.active = false;
                std::swap(_dispatchData, _large.data);
                _recvStream.SetData(_dispatchData);
                _recvStream.SetPosition(0);
                {
                    Depth depth(_dispatchDepth);
                    callback(type, _recvStream);
                }
                LetGoIfKept();
                continue;
            }
        }
        // Every frame aside is older than those in the input buffer, so the
        // buffer's turn comes when nothing is aside. A callback may change
        // the mode, so it is looked at for every frame.
        int type = 0;
        int length = 0;
        const std::uint8_t* payload = nullptr;
        std::size_t index = NoFrame;
        int end = 0;  // just after the frame, when it is taken from the input buffer
        if (_processMode == NetMode::ProcessAll && _protocolHead == _protocolStrs.size()) {
            if (_cutFrames == 0) break;
            const std::uint8_t* data = _inputBuf.Data();
            int pos = _inputHead;
            ReadCutHeader(data, _cutEnd, pos, type, length);
            payload = data + pos;
            end = pos + length;
        } else {
            if (_processMode == NetMode::ProcessOnly) MoveCutFramesAside();
            index = NextFrame();
            if (index == NoFrame) break;
            const PendingFrame& frame = _protocolStrs[index];
            type = frame.type;
            length = static_cast<int>(frame.length);
            payload = _protocolBytes.data() + frame.offset;
        }
        // Taking a frame out may free the storage it lies in: the payload is
        // copied first.
        auto take = [&] {
            if (index == NoFrame) {
                _inputHead = end;
                --_cutFrames;
            } else {
                TakeFrame(index);
            }
        };
        if (!OnRecvProtocol) {
            take();
            continue;
        }
        if (callbackGeneration != OnRecvProtocol.Generation()) {
            callback = OnRecvProtocol.Function();
            callbackGeneration = OnRecvProtocol.Generation();
        }
        if (nested) {
            // Process called from inside a callback: the outer call still
            // uses the shared stream, so this one gets its own.
            auto data = NewDispatchBuffer();
            data->Append(std::span(payload, static_cast<std::size_t>(length)));
            take();
            OctetsStream stream(std::move(data));
            struct Count {
                const Link& link;
                const OctetsStream& stream;
                ~Count() { link.CountIfKept(stream.Data(), 1); }
            } count{*this, stream};
            Depth depth(_dispatchDepth);
            callback(type, stream);
            continue;
        }
        OctetsStream& stream = ReusedStream(payload, length, length);
        take();
        {
            Depth depth(_dispatchDepth);
            callback(type, stream);
        }
        LetGoIfKept();
    }
    CompactInput();
}

void Link::MoveCutFramesAside() {
    if (LargeComplete()) MoveLargeAside();  // older than every frame of the input buffer
    if (_cutFrames == 0) return;
    const std::uint8_t* data = _inputBuf.Data();
    const std::size_t arenaBase = _protocolBytes.size();
    std::size_t payloads = 0;
    int pos = _inputHead;
    for (int i = 0; i < _cutFrames; ++i) {
        int type = 0;
        int length = 0;
        ReadCutHeader(data, _cutEnd, pos, type, length);
        _protocolStrs.push_back(PendingFrame{type, arenaBase + static_cast<std::size_t>(pos - _inputHead),
                                             static_cast<std::size_t>(length)});
        payloads += static_cast<std::size_t>(length);
        pos += length;
    }
    // In one piece, headers and all: the records point at their payloads.
    _protocolBytes.insert(_protocolBytes.end(), data + _inputHead, data + _cutEnd);
    _deadBytes += static_cast<std::size_t>(_cutEnd - _inputHead) - payloads;
    _inputHead = _cutEnd;
    _cutFrames = 0;
}

std::size_t Link::NextFrame() const {
    switch (_processMode) {
        case NetMode::ProcessAll:
            return _protocolHead < _protocolStrs.size() ? _protocolHead : NoFrame;
        case NetMode::ProcessOnly:
            for (std::size_t i = _protocolHead; i < _protocolStrs.size(); ++i)
                if (_protocolStrs[i].type == _processOnlyProtocolType) return i;
            return NoFrame;
        default:
            return NoFrame;
    }
}

void Link::TakeFrame(std::size_t index) {
    _deadBytes += _protocolStrs[index].length;
    if (index == _protocolHead) {
        ++_protocolHead;
    } else {
        _protocolStrs.erase(_protocolStrs.begin() + static_cast<long>(index));
    }
    if (_protocolHead == _protocolStrs.size()) {
        _protocolStrs.clear();
        _protocolHead = 0;
        _protocolBytes.clear();
        _deadBytes = 0;
        if (_protocolBytes.capacity() > (4u << 20)) Bytes().swap(_protocolBytes);
    } else if (_deadBytes > 65536 && _deadBytes > _protocolBytes.size() / 2) {
        CompactPending();
    }
}

// Frames left waiting (ProcessOnly): move them together so the arena does
// not grow with what was taken out.
void Link::CompactPending() {
    Bytes live;
    live.reserve(_protocolBytes.size() - _deadBytes);
    std::vector<PendingFrame> frames(_protocolStrs.begin() + static_cast<long>(_protocolHead),
                                     _protocolStrs.end());
    for (PendingFrame& f : frames) {
        const std::size_t at = live.size();
        live.insert(live.end(), _protocolBytes.begin() + static_cast<long>(f.offset),
                    _protocolBytes.begin() + static_cast<long>(f.offset + f.length));
        f.offset = at;
    }
    _protocolBytes.swap(live);
    _protocolStrs.swap(frames);
    _protocolHead = 0;
    _deadBytes = 0;
}

std::optional<ProtocolStruct> Link::FetchOne() {
    MoveCutFramesAside();
    const std::size_t index = NextFrame();
    if (index == NoFrame) return std::nullopt;
    const PendingFrame& f = _protocolStrs[index];
    const auto* p = _protocolBytes.data() + f.offset;
    ProtocolStruct frame{f.type, Bytes(p, p + f.length)};
    TakeFrame(index);
    return frame;
}

void Link::SetProcessAll() {
    _processMode = NetMode::ProcessAll;
}

void Link::SetProcessOnly(int ptype) {
    _processMode = NetMode::ProcessOnly;
    _processOnlyProtocolType = ptype;
}

void Link::SetProcessPause() {
    _processMode = NetMode::ProcessPause;
}

int Link::SendProtocol(int type, const OctetsStream& octetsStream) {
    if (_connectState != ConnectState::Connected) return 1;
    if (_outputBuf.Count() >= OutputBufferSize) return 2;
    struct ResetScratch {
        OctetsStream& s;
        ~ResetScratch() { s.ResetWithSize(ReserveOutputBufSize); }
    } guard{_sendos};
    const Octets& payload = *octetsStream.Data();
    _sendos.MarshalSize(type);
    _sendos.MarshalSize(payload.Count());
    _sendos.Data()->Append(payload);
    _outputBuf.Append(_outputSecurity->Update(*_sendos.Data()));
    return 0;
}

void Link::SetOutputSecurity(const Bytes& key) {
    auto security = std::make_shared<Arc4Security>();
    security->SetParameter(Octets(key));
    _outputSecurity = std::move(security);
}

void Link::SetInputSecurity(const Bytes& key) {
    auto security = std::make_shared<DecompressArc4Security>();
    security->SetParameter(Octets(key));
    _inputSecurity = std::move(security);
}

}  // namespace Aio
