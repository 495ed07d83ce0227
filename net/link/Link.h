#pragma once
// The client's one TCP connection to the game server. Everything runs on the
// main thread inside Process / LateProcess, with zero-wait readiness tests
// and at most one receive per call; only the blocking connect runs on a
// short-lived thread, which hands its result back through a queue.
//
// Messages travel as frames [compact type][compact length][payload], each
// direction through its own stream transform. Every failure ends in one
// close and one OnNetException call; the link never retries.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/app/SettingTable.h"
#include "net/address/IPAddress.h"
#include "net/codec/Security.h"
#include "net/link/ConcurrentQueue.h"
#include "net/link/LinkHelper.h"
#include "net/octets/Octets.h"
#include "net/octets/OctetsStream.h"

namespace Aio {

enum class ConnectState { Unconnected = 0, Connecting = 1, Connected = 2 };
enum class NetMode { ProcessAll = 0, ProcessOnly = 1, ProcessPause = 2 };

using ConnectedHandler = std::function<void()>;
using NetExceptionHandler = std::function<void(const std::string& message, const std::string& detail)>;
using RecvProtocolHandler = std::function<void(int type, OctetsStream& data)>;

// A callback member that counts its assignments, so a loop calling it for
// every frame can hold a copy of its own (safe when the callback replaces
// itself while it runs) and copy again only after a replacement.
template <class Fn>
class CallbackSlot {
public:
    CallbackSlot() = default;
    CallbackSlot(const CallbackSlot& other) : fn_(other.fn_) {}
    CallbackSlot& operator=(const CallbackSlot& other) {
        fn_ = other.fn_;
        ++generation_;
        return *this;
    }
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, CallbackSlot>) CallbackSlot& operator=(F&& f) {
        fn_ = std::forward<F>(f);
        ++generation_;
        return *this;
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    template <class... A>
    void operator()(A&&... args) const {
        fn_(std::forward<A>(args)...);
    }
    const Fn& Function() const { return fn_; }
    std::uint64_t Generation() const { return generation_; }  // changes with every assignment

private:
    Fn fn_;
    std::uint64_t generation_ = 0;
};

// A socket error with the platform's message.
class SocketException : public std::runtime_error {
public:
    SocketException(int error, const std::string& message) : std::runtime_error(message), ErrorCode(error) {}
    int ErrorCode;  // errno of the failed call.
};

// The link's own failures (buffer limits, peer closed, oversized frame).
class LinkException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Link : public IKeyedLink {
public:
    static constexpr int InputSize = 8192;             // most bytes one Process receives
    static constexpr int ReserveInputBufSize = 16384;  // input buffer compacts back to this
    static constexpr int ReserveOutputBufSize = 8192;  // output buffer compacts back to this
    // A frame whose payload is at least this long is received on in the
    // buffer it is handed to the callback in, not moved there afterwards.
    static constexpr int DirectFrameBytes = 16384;
    static constexpr int DefaultMaxFrameLength = engine::SettingDefault<"net.maxFrameLength">();
    static constexpr std::int64_t DefaultMaxPendingBytes = engine::SettingDefault<"net.maxPendingBytes">();

    Link(std::string host, int port, int receiveBufferSize, int sendBufferSize, int outputBufferSize);
    Link(const IPAddress& address, int port, int receiveBufferSize, int sendBufferSize, int outputBufferSize);
    ~Link() override;
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    const std::optional<IPAddress>& HostAddress() const { return _hostAddress; }
    std::string Host;                                  // Host name or address text.
    int Port;                                          // Server port.
    int ReceiveBufferSize;                             // Socket receive buffer applied at connect.
    int SendBufferSize;                                // Socket send buffer applied at connect.
    int OutputBufferSize;                              // Limit of the output buffer in bytes.
    ConnectedHandler OnConnected;                      // May be unset.
    NetExceptionHandler OnNetException;                // May be unset.
    CallbackSlot<RecvProtocolHandler> OnRecvProtocol;  // May be unset.
    // Longest payload a received frame may announce; a longer (or negative)
    // length closes the link instead of growing the input buffer. The
    // frames received before the bad header are still dispatched first.
    int MaxFrameLength;
    // Most bytes the peer may make this process hold: received bytes not yet
    // dispatched (cut into frames or not) plus the payloads of dispatched
    // frames that a callback kept (DeliveredByteCount). Past it the link
    // stops reading the socket, so the peer is held back by TCP until
    // dispatching or the receivers letting go make room; frames still come
    // in order. One receive may go past it by what it decodes to. A frame
    // still being received is read on while no whole frame waits and the
    // kept payloads alone stay below the bound, so a frame up to
    // MaxFrameLength always completes.
    std::int64_t MaxPendingBytes;
    // Asked to let go of kept payloads that nobody uses any more, when they
    // are what holds the link back (the script binding runs a full
    // collection of the script heap). Asked again only after the count
    // changed. May be unset.
    std::function<void()> CollectDelivered;

    ConnectState GetConnectState() const { return _connectState; }
    NetMode ProcessMode() const { return _processMode; }

    void Connect();
    void Close();
    void Process(long long maxMilliseconds);
    void LateProcess();

    void SetProcessAll();
    void SetProcessOnly(int ptype);
    void SetProcessPause();

    // 0 queued, 1 not connected, 2 output buffer full.
    int SendProtocol(int type, const OctetsStream& octetsStream);

    // Key setters of the key exchange.
    void SetOutputSecurity(const Bytes& key) override;
    void SetInputSecurity(const Bytes& key) override;

    std::optional<ProtocolStruct> FetchOne();

    // Read-outs for tests and diagnostics.
    int PendingProtocolCount() const {
        return static_cast<int>(_protocolStrs.size() - _protocolHead) + _cutFrames +
               (LargeComplete() ? 1 : 0);
    }
    int InputBufferCount() const {  // bytes not yet cut
        return _inputBuf.Count() - _cutEnd +
               (LargeMissing() > 0 ? _large.headerSize + _large.data->Count() : 0);
    }
    int InputBufferCapacity() const { return _inputBuf.Capacity(); }
    int OutputBufferCount() const { return _outputBuf.Count(); }
    // The link's share of what MaxPendingBytes bounds: the received bytes
    // not yet dispatched (cut or not) and the frames moved aside with their
    // records.
    std::int64_t PendingByteCount() const;
    // The other share: payload buffers of dispatched frames that a callback
    // kept (a copy of the stream or of its buffer), counted until their last
    // owner lets go, whatever thread that is on and even after the link is
    // gone. A payload read and dropped inside the callback never counts.
    std::int64_t DeliveredByteCount() const { return _delivered->load(std::memory_order_relaxed); }

    // The settings store's default for MaxFrameLength ("net.maxFrameLength").
    static int ConfiguredMaxFrameLength();
    // The settings store's default for MaxPendingBytes ("net.maxPendingBytes").
    static std::int64_t ConfiguredMaxPendingBytes();

    struct Connection;  // One socket and its identity.
    struct ConnectResult {
        std::shared_ptr<Connection> connection;  // The socket the thread connected.
        int error = 0;                           // errno of the failure, 0 on success.
    };

private:
    void CloseWithReason(const std::string& detail, const std::exception* error);
    void RunConnectResult(ConnectResult& result);
    void OutputStep();
    void InputStep();
    void CutFrames();
    void CompactInput();           // drops taken frames once they are worth moving out
    void MakeInputRoom(int size);  // drops them when `size` more bytes would not fit behind the rest
    void DropTakenInput();
    void ShrinkIdleInput();  // an emptied input buffer goes back to its reserve size
    void StartLargeFrame();  // moves a large frame just begun into a buffer of its own
    int LargeMissing() const;
    bool LargeComplete() const { return _large.active && LargeMissing() == 0; }
    void MoveLargeAside();  // the complete large frame joins the frames aside
    void DropLargeFrame();
    void DispatchStep(long long maxMilliseconds);
    bool HeldBack();              // reading must wait (MaxPendingBytes)
    bool HasDispatchableFrame();  // a frame the current mode would hand out waits

    std::optional<IPAddress> _hostAddress;  // Address given at construction.
    std::shared_ptr<Connection> _socket;    // Current socket, or none.
    ConnectState _connectState = ConnectState::Unconnected;
    std::shared_ptr<ConcurrentQueue<ConnectResult>> _connActionQueue;  // Shared with connect threads.

    // Received frames not yet dispatched, in arrival order, live in two
    // places. The newest stay where they were received: _inputBuf holds
    // [taken][cut, not yet taken][not yet cut], and in ProcessAll they are
    // handed to the callback straight from there. Frames that must wait
    // while later ones are taken (ProcessOnly, FetchOne) are first moved
    // aside, into a list whose payloads live back to back in one arena;
    // every frame aside is older than every frame still in _inputBuf.
    int _inputHead = 0;  // Start of the first cut frame not yet taken in _inputBuf.
    int _cutEnd = 0;     // End of the last cut frame in _inputBuf.
    int _cutFrames = 0;  // Cut frames in [_inputHead, _cutEnd).
    struct PendingFrame {
        int type;            // Protocol type.
        std::size_t offset;  // Payload start in _protocolBytes.
        std::size_t length;  // Payload length.
    };
    // A frame of at least DirectFrameBytes whose header came while no cut
    // frame waited in _inputBuf: its payload is received on in the buffer it
    // will be handed out in. Older than every frame in _inputBuf, newer than
    // every frame aside; while it is incomplete _inputBuf receives nothing.
    struct LargeFrame {
        bool active = false;           // Receiving, or complete and not yet taken.
        int type = 0;                  // Protocol type.
        int length = 0;                // Payload length; data's Count is how much came.
        int headerSize = 0;            // Bytes of header.
        std::uint8_t header[10] = {};  // The frame's header as it came (two compact sizes).
        std::shared_ptr<Octets> data;  // From NewDispatchBuffer; the link's alone until handed out.
    };
    LargeFrame _large;
    std::vector<PendingFrame> _protocolStrs;  // Frames moved aside, from _protocolHead on.
    std::size_t _protocolHead = 0;            // First frame aside not yet taken out.
    Bytes _protocolBytes;                     // Payload arena of _protocolStrs.
    std::size_t _deadBytes = 0;               // Arena bytes of frames already taken out.
    std::shared_ptr<Octets> _dispatchData;    // Reused for the callback while nobody keeps it.
    OctetsStream _recvStream;                 // The stream handed to the callback, over _dispatchData.
    // Bytes of kept payload buffers, shared with the buffers' deleters.
    std::shared_ptr<std::atomic<std::int64_t>> _delivered = std::make_shared<std::atomic<std::int64_t>>(0);
    std::int64_t _deliveredAtCollect = -1;  // DeliveredByteCount() after the last CollectDelivered.
    // Why the input cannot go on (a header past the frame-length guard or
    // with a negative type): nothing more is read, the frames before it are
    // dispatched, then the link closes with this text.
    std::string _inputError;

    static constexpr std::size_t NoFrame = static_cast<std::size_t>(-1);
    // Moves the cut frames of _inputBuf aside, after those already there.
    void MoveCutFramesAside();
    // Index of the next frame aside by the current mode, or NoFrame.
    std::size_t NextFrame() const;
    void TakeFrame(std::size_t index);
    void CompactPending();
    // The reused stream at position 0 over a copy of the payload.
    OctetsStream& ReusedStream(const std::uint8_t* payload, int length, int readable);
    Octets* RenewDispatchData(int length);              // a fresh or larger buffer for it
    std::shared_ptr<Octets> NewDispatchBuffer() const;  // counted by _delivered once kept
    // After a callback: when someone kept the dispatch buffer, counts it
    // and lets go of the link's own references to it.
    void LetGoIfKept() noexcept;
    // Counts a payload buffer that someone besides its `ours` owners kept.
    void CountIfKept(const std::shared_ptr<Octets>& data, long ours) const noexcept;
    static constexpr int SmallCopy = 32;                    // payloads up to this size are copied in one move
    static constexpr int MostKeptDispatchBytes = 1 << 20;   // a larger dispatch buffer is let go
    static constexpr int MostRetainedInputBytes = 1 << 20;  // a larger input buffer shrinks when compacted
    int _dispatchDepth = 0;  // Dispatch loops running (a callback may call Process).
    NetMode _processMode = NetMode::ProcessAll;
    int _processOnlyProtocolType = 0;  // Awaited type in ProcessOnly.
    Octets _inputBuf;                  // Received bytes, transformed, not yet dispatched.
    Octets _outputBuf;                 // Transformed bytes not yet written.
    Octets _recvo;                     // Receive chunk handed to the input transform.
    std::shared_ptr<ISecurity> _inputSecurity;
    std::shared_ptr<ISecurity> _outputSecurity;
    OctetsStream _sendos;  // Scratch for building one frame.
};

}  // namespace Aio
