// Script side of Aio.Octets. Byte arrays from scripts (tables or array boxes)
// arrive as copies: the buffer never shares storage with a script value. A
// missing array is the argument-null error of the copy operations.

#include "engine/lua/Class.h"
#include "net/link/Errors.h"
#include "net/octets/Octets.h"
#include "net/wrap_Net.h"

namespace Aio {

namespace {

// Each constructor form has a function of its own because a constructor has no address that
// factory could take as a template argument.
std::shared_ptr<Octets> New() {
    return std::make_shared<Octets>();
}
std::shared_ptr<Octets> NewSized(int size) {
    return std::make_shared<Octets>(size);
}
// Bytes(...) makes a fresh copy of the script's array, so the buffer built from it can't alias the
// script value. Need runs first: nil raises ArgumentNullException("bytes") and no Octets is made.
std::shared_ptr<Octets> NewAdopting(ArrayRef bytes, int length) {
    return std::make_shared<Octets>(Bytes(Need(bytes, "bytes")), length);
}
std::shared_ptr<Octets> NewCopy(const Octets& rhs) {
    return std::make_shared<Octets>(rhs);
}
std::shared_ptr<Octets> NewFromArray(ArrayRef rhs) {
    return std::make_shared<Octets>(Need(rhs, "rhs"));
}
std::shared_ptr<Octets> NewFromArrayRange(ArrayRef rhs, int pos, int size) {
    return std::make_shared<Octets>(Need(rhs, "rhs"), pos, size);
}
std::shared_ptr<Octets> NewFromOctetsRange(const Octets& rhs, int pos, int size) {
    return std::make_shared<Octets>(rhs, pos, size);
}

std::shared_ptr<Octets> Wrap1(ArrayRef bytes) {
    return std::make_shared<Octets>(Octets::Wrap(Bytes(Need(bytes, "bytes"))));
}
// Goes straight to the constructor, not through Octets::Wrap, so Wrap(b, 3) and a construction
// from (b, 3) run the same code as NewAdopting.
std::shared_ptr<Octets> Wrap2(ArrayRef bytes, int length) {
    return std::make_shared<Octets>(Bytes(Need(bytes, "bytes")), length);
}
Octets& WrapBytes(Octets& o, ArrayRef bytes, int length) {
    return o.WrapBytes(Bytes(Need(bytes, "bytes")), length);
}

// Returns by value: a script that edits the array it got leaves the buffer as it was and has to
// assign ByteArray again to change it.
Bytes GetByteArray(const Octets& o) {
    return o.ByteArray();
}
// nil raises with the name "value", not "bytes" as in the wrap calls, and o keeps its content
// because Need runs before SetByteArray.
void SetByteArray(Octets& o, ArrayRef bytes) {
    o.SetByteArray(Bytes(Need(bytes, "value")));
}

Octets& AppendByte(Octets& o, std::uint8_t b) {
    return o.Append(b);
}
// A nil array raises ArgumentNullException("data") even with size 0, because Need runs before
// Append sees the range. pos and size are passed on unchanged.
Octets& AppendArrayRange(Octets& o, ArrayRef d, int pos, int size) {
    return o.Append(Need(d, "data"), pos, size);
}
Octets& AppendArray(Octets& o, ArrayRef d) {
    return o.Append(Need(d, "data"));
}
Octets& AppendOctets(Octets& o, const Octets& d) {
    return o.Append(d);
}
Octets& AppendOctetsRange(Octets& o, const Octets& d, int pos, int size) {
    return o.Append(d, pos, size);
}

Octets& ReplaceArrayRange(Octets& o, ArrayRef d, int pos, int size) {
    return o.Replace(Need(d, "data"), pos, size);
}
Octets& ReplaceArray(Octets& o, ArrayRef d) {
    return o.Replace(Need(d, "data"));
}
Octets& ReplaceOctets(Octets& o, const Octets& d) {
    return o.Replace(d);
}
Octets& ReplaceOctetsRange(Octets& o, const Octets& d, int pos, int size) {
    return o.Replace(d, pos, size);
}

// The order is from, data, pos, size, as Octets::Insert takes them; the ints share a type, so
// swapping two of them would still compile.
Octets& InsertArrayRange(Octets& o, int from, ArrayRef d, int pos, int size) {
    return o.Insert(from, Need(d, "data"), pos, size);
}
Octets& InsertArray(Octets& o, int from, ArrayRef d) {
    return o.Insert(from, Need(d, "data"));
}
Octets& InsertOctets(Octets& o, int from, const Octets& d) {
    return o.Insert(from, d);
}
Octets& InsertOctetsRange(Octets& o, int from, const Octets& d, int pos, int size) {
    return o.Insert(from, d, pos, size);
}

}  // namespace

void BindOctets(lua_State* L) {
    using namespace engine::lua;
    // Count has a setter, while Capacity and Remaining are registered with a getter alone. Append
    // has three one-argument forms (byte, array, Octets) and two with three arguments, so the
    // argument count alone doesn't tell them apart; the types in the signatures have to stay
    // distinct.
    Class<Octets>(L, "Aio.Octets")
        .factory<&New, &NewSized, &NewAdopting, &NewCopy, &NewFromArray, &NewFromArrayRange,
                 &NewFromOctetsRange>()
        .property<&GetByteArray, &SetByteArray>("ByteArray")
        .property<&Octets::Count, &Octets::SetCount>("Count")
        .property<&Octets::Capacity>("Capacity")
        .property<&Octets::Remaining>("Remaining")
        .constant("DefaultSize", Octets::DefaultSize)
        .staticOverloads<&Wrap1, &Wrap2>("Wrap")
        .method<&WrapBytes>("WrapBytes")
        .method<&Octets::Reserve>("Reserve")
        .method<&Octets::Resize>("Resize")
        .method<&Octets::Clear>("Clear")
        .method<&Octets::Reset>("Reset")
        .method<&Octets::ResetWithSize>("ResetWithSize")
        .method<&Octets::Swap>("Swap")
        .overloads<&AppendByte, &AppendArrayRange, &AppendArray, &AppendOctets, &AppendOctetsRange>("Append")
        .overloads<&ReplaceArrayRange, &ReplaceArray, &ReplaceOctets, &ReplaceOctetsRange>("Replace")
        .overloads<&InsertArrayRange, &InsertArray, &InsertOctets, &InsertOctetsRange>("Insert")
        .method<&Octets::Erase>("Erase")
        .method<&Octets::EraseAndCompact>("EraseAndCompact")
        .method<&Octets::GetBytes>("GetBytes")
        .method<&Octets::GetByte>("GetByte")
        .method<&Octets::SetByte>("SetByte")
        .method<&Octets::CompareTo>("CompareTo")
        .method<&Octets::ToHexString>("ToHexString")
        .finish();
}

// Only function addresses go into the list; no registration runs here.
engine::lua::BindList GetNetBindList() {
    return {&BindOctets, &BindProtocolStruct, &BindOctetsStream, &BindLinkHelper};
}

}  // namespace Aio
