#pragma once
// Readers of list and map columns for the generated _create functions. Each
// is instantiated once per item type rather than once per column, which
// keeps the generated code's compile time in proportion to the schema.
//
// A list is created empty and stored before its count is read; a count of 0
// or below leaves it empty. A map's repeated key raises DuplicateKeyError.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/framework/KeyedList.h"
#include "config/framework/Stream.h"

namespace Config {

std::shared_ptr<std::vector<std::int32_t>> ReadInt32List(Stream& os);
std::shared_ptr<std::vector<std::int64_t>> ReadInt64List(Stream& os);
std::shared_ptr<std::vector<float>> ReadSingleList(Stream& os);
std::shared_ptr<std::vector<bool>> ReadBoolList(Stream& os);
std::shared_ptr<std::vector<std::string>> ReadStringList(Stream& os);

// A list of nested records of class X.
template <class X>
std::shared_ptr<std::vector<std::shared_ptr<X>>> ReadRecordList(Stream& os) {
    return std::make_shared<std::vector<std::shared_ptr<X>>>(os.ReadList([&] { return X::_create(os); }));
}

// A list of values of the polymorphic family B.
template <class B>
std::shared_ptr<std::vector<std::shared_ptr<B>>> ReadKindList(Stream& os, const char* column) {
    return std::make_shared<std::vector<std::shared_ptr<B>>>(os.ReadList([&] { return B::_create(os, column); }));
}

// A map: readKey and readValue read one key and one value.
template <class K, class V, class ReadKey, class ReadValue>
std::shared_ptr<KeyedList<K, V>> ReadKeyedList(Stream& os, ReadKey readKey, ReadValue readValue) {
    auto map = std::make_shared<KeyedList<K, V>>();
    os.ReadMap(*map, [&] { return readKey(os); }, [&] { return readValue(os); });
    return map;
}

// The item readers ReadKeyedList takes, one per type.
inline std::int32_t ReadInt32Item(Stream& os) { return os.ReadInt32(); }
inline std::int64_t ReadInt64Item(Stream& os) { return os.ReadInt64(); }
inline float ReadSingleItem(Stream& os) { return os.ReadSingle(); }
inline bool ReadBoolItem(Stream& os) { return os.ReadBool(); }
inline std::string ReadStringItem(Stream& os) { return os.ReadString(); }
template <class X>
std::shared_ptr<X> ReadRecordItem(Stream& os) {
    return X::_create(os);
}

}  // namespace Config
