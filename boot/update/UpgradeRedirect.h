#pragma once
// Opening the upgrade page when the installed application is too old. The
// page's address is not built in: each operator (channel id and media id)
// has a small redirect file on the configuration roots, whose text is the
// address. LoadApp fetches it, trying each root in turn, and opens it;
// LoadAppUtils is the static entry the scripts call.
//
// The fetched text comes from the network and is opened by the system, so
// it is trimmed and accepted only as an absolute http(s) address of sane
// length; anything else counts as a failed fetch of that root.

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/GameBehaviour.h"
#include "engine/tasks/Task.h"

namespace Utils {

class LoadApp : public engine::GameBehaviour {
public:
    static inline LoadApp* instance = nullptr;  // The component, set when it is created.
    int loadedNum = 0;                          // Index of the configuration root to try next.

    // Longest address accepted from a redirect file.
    static constexpr std::size_t kMaxAddressLength = 2048;

    LoadApp();
    ~LoadApp() override;

    static LoadApp* GetInstance() { return instance; }
    void BeginLoadApp();
    // The redirect file's URL for root loadedNum; "" past the last root.
    std::string GetCDNRedirect() const;
    // The trimmed address when `body` is one to open; otherwise none with the reason.
    static std::optional<std::string> CheckAddress(std::string_view body, std::string* reason);

private:
    engine::Task LoadAppTask();
};

class LoadAppUtils {
public:
    // Starts the redirect task from the first root; does nothing without a LoadApp.
    static void BegionLoadApp();
};

// Registers "Utils.LoadApp" for AddComponent by name. Safe to call more than once.
void RegisterLoadAppType();

}  // namespace Utils
