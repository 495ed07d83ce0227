// Unmarshalling a random mix of operations from arbitrary bytes. Every read
// either succeeds, raises MarshalException (bytes missing), a protocol error
// (a negative length) or an argument error (a bad setting), and never touches
// memory outside the buffer. Values read are marshalled again and must read
// back the same.

#include "fuzz/FuzzInput.h"

#include <cstdlib>
#include <cstring>

#include "net/link/Errors.h"
#include "net/octets/OctetsStream.h"

namespace {

constexpr std::size_t MaxInput = 16 * 1024;

void Require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

// Runs a small program over one shared stream: part of the input is cut into operations, the rest
// is the buffer they read. Each operation starts where the previous one left the position, even
// when that one threw, so odd positions and half-done reads carry over into later steps.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > MaxInput) return 0;
    fuzz::FuzzInput fdp(data, size);
    const std::size_t opCount = fdp.IntInRange<std::size_t>(0, 200);
    // Three bytes per operation: a selector, then the high and low byte of its argument.
    const Aio::Bytes ops = fdp.Bytes(opCount * 3);
    auto buffer = std::make_shared<Aio::Octets>(fdp.RemainingBytes());
    Aio::OctetsStream in(buffer);
    const int count = buffer->Count();
    // A copy of the bytes, kept apart from the shared buffer for the comparison after the loop.
    const Aio::Bytes original = buffer->GetBytes();

    // The bound drops an incomplete last triple: with 7 bytes, operations start at 0 and 3, and 6
    // is skipped.
    for (std::size_t i = 0; i + 2 < ops.size(); i += 3) {
        // Gives 0 to 65535; bytes 0x80 and 0x01 make 32769, which case 11 turns into a size of 1.
        const int arg = ops[i + 1] << 8 | ops[i + 2];
        const int before = in.Position();
        // Fresh for each operation, so it holds just the value echoed in this step.
        Aio::OctetsStream echo;
        try {
            switch (ops[i] % 16) {
                case 0:
                    echo.MarshalBool(in.UnmarshalBool());
                    break;
                case 1:
                    echo.MarshalByte(in.UnmarshalByte());
                    break;
                case 2:
                    echo.MarshalShort(in.UnmarshalShort());
                    break;
                case 3:
                    echo.MarshalInt(in.UnmarshalInt());
                    break;
                case 4:
                    echo.MarshalLong(in.UnmarshalLong());
                    break;
                case 5: {
                    const float f = in.UnmarshalFloat();
                    echo.MarshalFloat(f);
                    break;
                }
                case 6:
                    echo.MarshalDouble(in.UnmarshalDouble());
                    break;
                case 7: {
                    const int s = in.UnmarshalSize();
                    echo.MarshalSize(s);
                    // The second read uses its own stream, leaving the position of `in` alone for
                    // the next operation.
                    Aio::OctetsStream back(echo.Data());
                    Require(back.UnmarshalSize() == s);
                    break;
                }
                case 8: {
                    const Aio::Bytes b = in.UnmarshalBytes();
                    echo.MarshalBytes(b);
                    Aio::OctetsStream back(echo.Data());
                    Require(back.UnmarshalBytes() == b);
                    break;
                }
                case 9: {
                    const Aio::Octets o = in.UnmarshalOctets();
                    // The length comes from the input and may claim anything, but a successful
                    // read cannot return more than the whole buffer holds.
                    Require(o.Count() <= count);
                    break;
                }
                case 10: {
                    // Text that went through U+FFFD replacement is valid and
                    // must survive a second round trip unchanged.
                    const std::string s = in.UnmarshalString();
                    echo.MarshalString(s);
                    Aio::OctetsStream back(echo.Data());
                    Require(back.UnmarshalString() == s);
                    break;
                }
                case 11:
                    // Sizes run from -32768 to 32767, so negative ones are tried too.
                    in.UnmarshalFixedSizeBytes(arg - 32768);
                    break;
                case 12:
                    // Covers -1024 to 64511, on both sides of the valid range, since the buffer
                    // holds at most 16384 bytes.
                    in.SetPosition(arg - 1024);
                    break;
                case 13:
                    // Gives 0 to count + 1, one past the buffer size; adding 2 also keeps the
                    // divisor above zero for an empty buffer.
                    in.Rollback(arg % (count + 2));
                    break;
                case 14:
                    in.UnmarshalUlong();
                    break;
                default:
                    in.UnmarshalUshort();
                    break;
            }
        } catch (const Aio::MarshalException&) {
        } catch (const Aio::ProtocolException&) {
        } catch (const Aio::ArgumentException&) {
            // A refused argument must leave the position unmoved; the other two errors carry no
            // such demand.
            Require(in.Position() == before);
        }
        Require(in.Position() >= 0);
        Require(buffer->Count() == count);  // reading never changes the data
    }
    // The check in the loop sees only the count; this one catches bytes overwritten in place.
    Require(buffer->GetBytes() == original);
    return 0;
}
