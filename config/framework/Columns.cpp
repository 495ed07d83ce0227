/*
 * Turns one list column of the stream into a shared vector in one of two ways: the stream fills
 * number lists in place, while bool and string lists are collected item by item through a
 * callback.
 */
#include "config/framework/Columns.h"

namespace Config {

std::shared_ptr<std::vector<std::int32_t>> ReadInt32List(Stream& os) {
    auto list = std::make_shared<std::vector<std::int32_t>>();
    os.ReadNumberList(*list);
    return list;
}

std::shared_ptr<std::vector<std::int64_t>> ReadInt64List(Stream& os) {
    auto list = std::make_shared<std::vector<std::int64_t>>();
    os.ReadNumberList(*list);
    return list;
}

std::shared_ptr<std::vector<float>> ReadSingleList(Stream& os) {
    auto list = std::make_shared<std::vector<float>>();
    os.ReadNumberList(*list);
    return list;
}

std::shared_ptr<std::vector<bool>> ReadBoolList(Stream& os) {
    // A vector of bool packs its items into bits, so it has no array of bool to fill in place.
    return std::make_shared<std::vector<bool>>(os.ReadList([&] { return os.ReadBool(); }));
}

std::shared_ptr<std::vector<std::string>> ReadStringList(Stream& os) {
    return std::make_shared<std::vector<std::string>>(os.ReadList([&] { return os.ReadString(); }));
}

}  // namespace Config
