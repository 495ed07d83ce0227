#pragma once
// How zip readers decode entry names that carry no UTF-8 flag: by the
// system's code page (the zip default, CP437) or as UTF-8. Start-up sets
// UTF-8 before any archive of the game is opened; every zip reader in the
// host reads this one switch.

#include <atomic>

namespace engine {

class ZipEntryNames {
public:
    static constexpr int kSystemCodePage = 0;
    static constexpr int kUtf8CodePage = 65001;

    static void SetDefaultCodePage(int codePage) { codePage_ = codePage; }
    static int DefaultCodePage() { return codePage_; }
    static bool DefaultIsUtf8() { return codePage_ == kUtf8CodePage; }

private:
    static inline std::atomic<int> codePage_{kSystemCodePage};  // Code page of unflagged names.
};

}  // namespace engine
