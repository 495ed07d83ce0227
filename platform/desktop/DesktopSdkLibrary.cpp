/*
 * Loads the publisher's library on first need, finds its entry points by name and converts text
 * between its encodings and the host's. Resolve opens the library when no handle is held and
 * remembers each address it finds, with one mutex guarding both handle and cache. The text helpers
 * stand apart from that state; those that read library text copy it, so the result does not depend
 * on the library's buffer.
 */
#include "platform/desktop/DesktopSdkLibrary.h"

#include <dlfcn.h>

#include "engine/app/SettingTable.h"
#include "engine/app/Settings.h"

namespace OSTIK_MOBILEPCGAME_TARVO {

DesktopSdkLibrary& DesktopSdkLibrary::Instance() {
    static DesktopSdkLibrary instance;
    return instance;
}

// After this the next Resolve reads the setting again, so a changed library path takes effect only
// through a reset.
void DesktopSdkLibrary::Reset() {
    std::lock_guard lock(mutex_);
    procs_.clear();
    // The library stays mapped: callbacks it started may still be running.
    handle_ = nullptr;
}

void* DesktopSdkLibrary::Resolve(const char* name) {
    std::lock_guard lock(mutex_);
    if (auto it = procs_.find(name); it != procs_.end()) return it->second;
    if (!handle_) {
        std::string file = engine::GetSetting<"platform.desktopSdkLibrary">();
        handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        // A failed load leaves the handle null and caches nothing, so the next call tries again.
        if (!handle_) {
            const char* why = dlerror();
            throw DesktopSdkError("desktop library \"" + file +
                                  "\" cannot be loaded: " + (why ? why : "not found"));
        }
    }
    // Clears any older error text, so that a later dlerror call cannot report a stale one.
    dlerror();
    void* proc = dlsym(handle_, name);
    if (!proc) throw DesktopSdkError(std::string("desktop library has no entry point \"") + name + "\"");
    procs_.emplace(name, proc);
    return proc;
}

// The lead byte gives the sequence length and the first bits, and each following byte adds six
// more. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives U+00E9.
std::u16string ToWide(std::string_view s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        std::size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c >> 3) == 30) {
            cp = c & 0x07;
            n = 4;
        } else {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text becomes one replacement character, and the
        // conversion stops there.
        if (i + n > s.size()) {
            out.push_back(u'\uFFFD');
            break;
        }
        bool ok = true;
        for (std::size_t k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // After a bad continuation byte only the lead byte is skipped, so a valid character right
        // behind it is still read.
        i += ok ? n : 1;
        if (!ok || cp > 0x10FFFF) {
            out.push_back(u'\uFFFD');
        } else if (cp >= 0x10000) {
            // Code points above 0xFFFF need a surrogate pair: U+1F600 leaves 0xF600, which splits
            // into D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string FromWide(const SdkWChar* text) {
    std::string out;
    if (!text) return out;
    for (const SdkWChar* p = text; *p; ++p) {
        char32_t cp = *p;
        // Looking at p[1] stays inside the text, because the last unit is followed by the
        // terminating NUL, which is no low surrogate.
        if (cp >= 0xD800 && cp < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            // Reverses the split made in ToWide: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra step skips the second unit.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            // A surrogate without its partner has no UTF-8 form, so it becomes the replacement
            // character.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            // Four bytes carry 3 + 6 + 6 + 6 bits: U+1F600 becomes F0 9F 98 80.
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string FromNarrow(const char* text) {
    // Building a std::string from a null pointer is not allowed, so null becomes an empty text;
    // callers cannot tell the two apart.
    return text ? std::string(text) : std::string();
}

}  // namespace OSTIK_MOBILEPCGAME_TARVO
