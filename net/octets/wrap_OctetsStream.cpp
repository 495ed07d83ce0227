// Script side of Aio.OctetsStream. 64-bit values cross as Lua numbers and
// lose precision above 2^53, as every number in the scripts does.

#include "engine/lua/Class.h"
#include "net/link/Errors.h"
#include "net/octets/OctetsStream.h"
#include "net/wrap_Net.h"

namespace Aio {

namespace {

std::shared_ptr<OctetsStream> New() {
    return std::make_shared<OctetsStream>();
}
std::shared_ptr<OctetsStream> NewSized(int size) {
    return std::make_shared<OctetsStream>(size);
}
// The stream holds the same Octets the script passed, not a copy: bytes marshalled through the
// stream show up in the script's object.
std::shared_ptr<OctetsStream> NewOver(std::shared_ptr<Octets> o) {
    return std::make_shared<OctetsStream>(std::move(o));
}
// Builds the shared stream directly, as NewOver does, instead of calling OctetsStream::Wrap, which
// returns a stream by value.
std::shared_ptr<OctetsStream> Wrap(std::shared_ptr<Octets> o) {
    return std::make_shared<OctetsStream>(std::move(o));
}

// Hands out another owner of the stream's buffer, so edits made through Data reach the stream;
// UnmarshalOctets below gives a separate object instead.
std::shared_ptr<Octets> GetData(const OctetsStream& s) {
    return s.Data();
}
void SetData(OctetsStream& s, std::shared_ptr<Octets> o) {
    s.SetData(std::move(o));
}
OctetsStream& WrapOctets(OctetsStream& s, std::shared_ptr<Octets> o) {
    return s.WrapOctets(std::move(o));
}

// nil raises before a byte is written, so the buffer keeps its length. An empty array isn't nil:
// it passes Need and is marshalled.
OctetsStream& MarshalBytes(OctetsStream& s, ArrayRef bytes) {
    return s.MarshalBytes(Need(bytes, "bytes"));
}
// The optional keeps nil apart from an empty text: nil raises under the name "str", while an empty
// text goes on to the stream. The text comes in as UTF-8 and is written as UTF-16LE, so "A"
// becomes the bytes 41 00.
OctetsStream& MarshalString(OctetsStream& s, std::optional<std::string> text) {
    if (!text) throw ArgumentNullException("str");
    return s.MarshalString(*text);
}
// The Octets read from the stream is put into a new shared object for the script. If the data ends
// too early, MarshalException leaves before that object is made.
std::shared_ptr<Octets> UnmarshalOctets(OctetsStream& s) {
    return std::make_shared<Octets>(s.UnmarshalOctets());
}

}  // namespace

void BindProtocolStruct(lua_State* L) {
    using namespace engine::lua;
    // One received frame, as the link's FetchOne hands it out.
    Class<ProtocolStruct>(L, "Aio.ProtocolStruct")
        .record()
        .field<&ProtocolStruct::Type>("Type")
        .field<&ProtocolStruct::Data>("Data")
        .finish();
}

void BindOctetsStream(lua_State* L) {
    using namespace engine::lua;
    // Free functions stand in where a script needs a shared object or a nil check, as in Wrap and
    // MarshalBytes; the rest binds the members directly. Setting Position goes through
    // SetPosition, which throws on a negative value. Remaining is Count minus Position, so 10
    // bytes read up to 4 leave 6, and Eos holds when the two are equal. Begin returns the current
    // Position, the mark to hand to Rollback.
    Class<OctetsStream>(L, "Aio.OctetsStream")
        .factory<&New, &NewSized, &NewOver>()
        .property<&GetData, &SetData>("Data")
        .property<&OctetsStream::Position, &OctetsStream::SetPosition>("Position")
        .property<&OctetsStream::Remaining>("Remaining")
        .property<&OctetsStream::Eos>("Eos")
        .staticMethod<&Wrap>("Wrap")
        .method<&WrapOctets>("WrapOctets")
        .method<&OctetsStream::Reset>("Reset")
        .method<&OctetsStream::ResetWithSize>("ResetWithSize")
        .method<&OctetsStream::Begin>("Begin")
        .method<&OctetsStream::Rollback>("Rollback")
        .method<&OctetsStream::MarshalBool>("MarshalBool")
        .method<&OctetsStream::MarshalByte>("MarshalByte")
        .method<&OctetsStream::MarshalSbyte>("MarshalSbyte")
        .method<&OctetsStream::MarshalUshort>("MarshalUshort")
        .method<&OctetsStream::MarshalShort>("MarshalShort")
        .method<&OctetsStream::MarshalUint>("MarshalUint")
        .method<&OctetsStream::MarshalInt>("MarshalInt")
        .method<&OctetsStream::MarshalUlong>("MarshalUlong")
        .method<&OctetsStream::MarshalLong>("MarshalLong")
        .method<&OctetsStream::MarshalFloat>("MarshalFloat")
        .method<&OctetsStream::MarshalDouble>("MarshalDouble")
        .method<&OctetsStream::MarshalSize>("MarshalSize")
        .method<&MarshalBytes>("MarshalBytes")
        .method<&OctetsStream::MarshalOctets>("MarshalOctets")
        .method<&MarshalString>("MarshalString")
        .method<&OctetsStream::UnmarshalBool>("UnmarshalBool")
        .method<&OctetsStream::UnmarshalByte>("UnmarshalByte")
        .method<&OctetsStream::UnmarshalSbyte>("UnmarshalSbyte")
        .method<&OctetsStream::UnmarshalUshort>("UnmarshalUshort")
        .method<&OctetsStream::UnmarshalShort>("UnmarshalShort")
        .method<&OctetsStream::UnmarshalUint>("UnmarshalUint")
        .method<&OctetsStream::UnmarshalInt>("UnmarshalInt")
        .method<&OctetsStream::UnmarshalUlong>("UnmarshalUlong")
        .method<&OctetsStream::UnmarshalLong>("UnmarshalLong")
        .method<&OctetsStream::UnmarshalFloat>("UnmarshalFloat")
        .method<&OctetsStream::UnmarshalDouble>("UnmarshalDouble")
        .method<&OctetsStream::UnmarshalSize>("UnmarshalSize")
        .method<&OctetsStream::UnmarshalBytes>("UnmarshalBytes")
        .method<&UnmarshalOctets>("UnmarshalOctets")
        .method<&OctetsStream::UnmarshalString>("UnmarshalString")
        .method<&OctetsStream::UnmarshalFixedSizeBytes>("UnmarshalFixedSizeBytes")
        .finish();
}

}  // namespace Aio
