/*
 * Makes the file helpers and the file attribute type callable from Lua. The Value specialisation
 * carries script values across: reading walks a Lua table recursively into a ScriptValue, and
 * pushing rebuilds tables from one. Small local wrappers adapt the helpers whose string lists or
 * text views need another form for the scripts. The two Bind functions at the end register
 * everything under the names that scripts use.
 */
#include <cmath>

#include "core/files/FileUtils.h"
#include "core/wrap_Core.h"
#include "engine/lua/Class.h"
#include "engine/lua/Containers.h"
#include "engine/lua/DateTime.h"

// Script values saved by SaveFileByBinary: nil, booleans, numbers, strings
// and tables (a table with keys exactly 1..n is a list, any other a map
// with boolean, number or string keys). Anything else, or nesting deeper
// than the format allows (which also catches a table that holds itself), is
// an error raised to the calling script.
namespace engine::lua {

template <>
struct IsSpecialValue<Utils::ScriptValue> : std::true_type {};

template <>
struct Value<Utils::ScriptValue> {
    static const char* Expected() { return "value"; }
    // Accepts any argument; a type that cannot be saved, such as a function, is refused later by
    // Read, with a message naming the type.
    static bool Test(lua_State*, int) { return true; }
    static Utils::ScriptValue Get(BindState&, lua_State* L, int idx) {
        // Reading pushes more items, which would shift an index counted from the top, so it is
        // made absolute first: with 3 items on the stack, -1 becomes 3.
        return Read(L, idx < 0 ? lua_gettop(L) + idx + 1 : idx, 0);
    }
    static void Push(BindState&, lua_State* L, const Utils::ScriptValue& v) { Write(L, v, 0); }

private:
    [[noreturn]] static void Fail(const std::string& what) {
        throw Utils::BinaryObjectError("binary object: " + what);
    }

    static Utils::ScriptValue Read(lua_State* L, int idx, int depth) {
        // A table that holds itself gets one level deeper at each turn, so this test ends the
        // recursion.
        if (depth > Utils::BinaryObject::kMaxDepth)
            Fail("nested too deeply to save (or a table holds itself)");
        switch (lua_type(L, idx)) {
            // An argument that was not passed is read as nil.
            case LUA_TNONE:
            case LUA_TNIL:
                return {};
            case LUA_TBOOLEAN:
                return Utils::ScriptValue(lua_toboolean(L, idx) != 0);
            case LUA_TNUMBER:
                return Utils::ScriptValue(static_cast<double>(lua_tonumber(L, idx)));
            case LUA_TSTRING: {
                std::size_t len = 0;
                // The length comes from Lua, so text with zero bytes inside is copied whole.
                // lua_tolstring is called only on real strings: on a number it would convert the
                // stack slot in place, which confuses lua_next when that slot is a key.
                const char* s = lua_tolstring(L, idx, &len);
                return Utils::ScriptValue(std::string(s, len));
            }
            case LUA_TTABLE:
                return ReadTable(L, idx, depth);
            default:
                Fail(std::string("cannot save a ") + lua_typename(L, lua_type(L, idx)));
        }
    }

    // Goes through the table twice: the first pass decides between list and map, the second
    // copies. Keys are distinct, so if all are whole numbers from 1 up and the largest equals
    // their count, they are exactly 1..n. Keys 1, 2, 3 give count 3 and largest 3, a list; keys 1
    // and 3 give count 2 and largest 3, a map. An empty table gives 0 and 0, so it becomes an
    // empty list.
    static Utils::ScriptValue ReadTable(lua_State* L, int idx, int depth) {
        // Covers this level's key and value with room to spare; each nested table asks again for
        // its own.
        if (!lua_checkstack(L, 4)) Fail("out of script stack");
        std::size_t count = 0;
        double maxKey = 0;
        bool sequence = true;
        lua_pushnil(L);
        while (lua_next(L, idx) != 0) {
            ++count;
            if (lua_type(L, -2) == LUA_TNUMBER) {
                const double k = lua_tonumber(L, -2);
                // Infinity passes this test too, but it can never equal the count, so such a table
                // becomes a map.
                if (k >= 1 && std::floor(k) == k)
                    maxKey = std::max(maxKey, k);
                else
                    sequence = false;
            } else {
                sequence = false;
            }
            // Removes the value only; lua_next needs the key left on top to find the next entry.
            lua_pop(L, 1);
        }
        if (sequence && maxKey == static_cast<double>(count)) {
            Utils::ScriptList list;
            list.reserve(count);
            for (std::size_t i = 1; i <= count; ++i) {
                // Raw access matches lua_next, which ignores metamethods too, so both passes see
                // the same entries.
                lua_rawgeti(L, idx, static_cast<int>(i));
                list.push_back(Read(L, lua_gettop(L), depth + 1));
                lua_pop(L, 1);
            }
            return Utils::ScriptValue(std::move(list));
        }
        Utils::ScriptMap map;
        map.reserve(count);
        // Lua does not define the order of this walk, so equal tables may be saved with their
        // entries in a different order.
        lua_pushnil(L);
        while (lua_next(L, idx) != 0) {
            const int top = lua_gettop(L);
            const int keyType = lua_type(L, top - 1);
            // Tested before the key is read, so a table used as a key is refused without being
            // walked.
            if (keyType != LUA_TBOOLEAN && keyType != LUA_TNUMBER && keyType != LUA_TSTRING)
                Fail(std::string("a map key must be a boolean, number or string, not a ") +
                     lua_typename(L, keyType));
            Utils::ScriptValue key = Read(L, top - 1, depth + 1);
            Utils::ScriptValue item = Read(L, top, depth + 1);
            map.emplace_back(std::move(key), std::move(item));
            lua_pop(L, 1);
        }
        return Utils::ScriptValue(std::move(map));
    }

    // Leaves exactly one new value on the stack, which the table branches rely on when they store
    // by relative index.
    static void Write(lua_State* L, const Utils::ScriptValue& value, int depth) {
        // Three slots hold the table, a key and an item; nested calls reserve their own.
        if (depth > Utils::BinaryObject::kMaxDepth + 1 || !lua_checkstack(L, 3))
            Fail("nested too deeply to load");
        const auto& v = value.Get();
        if (std::holds_alternative<std::monostate>(v)) {
            lua_pushnil(L);
        } else if (auto* b = std::get_if<bool>(&v)) {
            lua_pushboolean(L, *b ? 1 : 0);
        } else if (auto* d = std::get_if<double>(&v)) {
            lua_pushnumber(L, static_cast<lua_Number>(*d));
        } else if (auto* s = std::get_if<std::string>(&v)) {
            lua_pushlstring(L, s->data(), s->size());
        } else if (auto* list = std::get_if<Utils::ScriptList>(&v)) {
            lua_createtable(L, static_cast<int>(list->size()), 0);
            for (std::size_t i = 0; i < list->size(); ++i) {
                Write(L, (*list)[i], depth + 1);
                // Lua lists start at 1, so item 0 goes to index 1. The call pops the item and
                // leaves the table on top; a nil item leaves its index unset.
                lua_rawseti(L, -2, static_cast<int>(i + 1));
            }
        } else {
            const auto& map = std::get<Utils::ScriptMap>(v);
            lua_createtable(L, 0, static_cast<int>(map.size()));
            for (const auto& [key, item] : map) {
                Write(L, key, depth + 1);
                Write(L, item, depth + 1);
                // With the key and item above it, the table is at -3; both are popped. If a key
                // occurs twice, the later entry wins, and an entry with a nil item does not appear
                // in the table.
                lua_rawset(L, -3);
            }
        }
    }
};

}  // namespace engine::lua

namespace {

using Bytes = FileUtils::Bytes;
// Lists go out shared, so the binder builds their script side on first use.
using StringList = std::shared_ptr<engine::lua::List<std::string>>;

StringList ToList(std::vector<std::string> items) {
    return std::make_shared<engine::lua::List<std::string>>(engine::lua::List<std::string>{std::move(items)});
}

StringList FileList() {
    // The list is copied, so a script that changes the result must assign it back to change
    // FileUtils::FileList.
    return ToList(FileUtils::FileList);
}
// Assigning replaces the last listing (nil leaves it empty).
void SetFileList(engine::lua::List<std::string>* list) {
    FileUtils::FileList = list ? list->items : std::vector<std::string>{};
}
StringList GetFileNameByDir(const std::string& path) {
    return ToList(FileUtils::GetFileNameByDir(path));
}
StringList GetFileNameListByDir(const std::string& path) {
    return ToList(FileUtils::GetFileNameListByDir(path));
}

void SaveFileByText(const std::string& filePath, const std::string& text) {
    // FileUtils takes a string view here; the string it points into stays alive until the call
    // returns.
    FileUtils::SaveFileByText(filePath, text);
}

// Builds a new value at each call, marked as UTC, so changing one result does not affect the next.
engine::lua::DateTime UnixTime() {
    engine::lua::DateTime epoch(1970, 1, 1);
    epoch.kind = engine::lua::DateTime::Utc;
    return epoch;
}

}  // namespace

// The quoted names are what scripts look up, so renaming one breaks its callers. Entries without
// the FileUtils:: prefix go through the wrappers above, which a changed helper signature must be
// matched in.
void BindFileUtils(lua_State* L) {
    using namespace engine::lua;
    Class<FileUtils>(L, "FileUtils")
        .ctor<Args<>>()
        .staticProperty<&FileList, &SetFileList>("FileList")
        .staticMethod<&FileUtils::Exist>("Exist")
        .staticMethod<&FileUtils::Delete>("Delete")
        .staticMethod<&FileUtils::deleteFiles>("deleteFiles")
        .staticMethod<&FileUtils::DeleteFileAndCreateParentDirIf>("DeleteFileAndCreateParentDirIf")
        .staticMethod<&FileUtils::CopyFileAndCreateDirIf>("CopyFileAndCreateDirIf")
        .staticMethod<&FileUtils::MoveFileAndCreateDirIf>("MoveFileAndCreateDirIf")
        .staticMethod<&FileUtils::CreateDirectory>("CreateDirectory")
        .staticMethod<&FileUtils::DeleteDirectory>("DeleteDirectory")
        .staticMethod<&FileUtils::EmptyDir>("EmptyDir")
        .staticMethod<&FileUtils::CopyDirectory>("CopyDirectory")
        .staticMethod<&FileUtils::UpDir>("UpDir")
        .staticMethod<&FileUtils::SaveBytesToFile>("SaveBytesToFile")
        .staticMethod<&SaveFileByText>("SaveFileByText")
        .staticMethod<&FileUtils::SaveFileByBinary>("SaveFileByBinary")
        .staticMethod<&FileUtils::LoadObjectByBinaryFile>("LoadObjectByBinaryFile")
        .staticMethod<&FileUtils::LoadObjectByBytes>("LoadObjectByBytes")
        .staticMethod<&FileUtils::LoadObjectByByteList>("LoadObjectByByteList")
        .staticMethod<&FileUtils::LoadObjectByTextFile>("LoadObjectByTextFile")
        .staticMethod<&FileUtils::WriteAllBytes>("WriteAllBytes")
        .staticMethod<&FileUtils::ReadAllBytes>("ReadAllBytes")
        .staticMethod<&FileUtils::CheckAndCreateFileIfNotExist>("CheckAndCreateFileIfNotExist")
        .staticMethod<&GetFileNameByDir>("GetFileNameByDir")
        .staticMethod<&GetFileNameListByDir>("GetFileNameListByDir")
        .staticMethod<&FileUtils::GetAllFileAttrsByDir>("GetAllFileAttrsByDir")
        .finish();
}

void BindFileAttr(lua_State* L) {
    using namespace engine::lua;
    Class<FileAttr>(L, "FileAttr")
        .ctor<Args<std::string, std::string, double>>()
        .staticProperty<&UnixTime>("UNIX_TIME")
        .field<&FileAttr::fileName>("fileName")
        .field<&FileAttr::filePath>("filePath")
        .field<&FileAttr::createTime>("createTime")
        .finish();
}
