/*
 * Finds the address of the upgrade page and has the system open it. The static entry passes the
 * call to the living LoadApp component, which resets loadedNum to 0 and starts a coroutine. Each
 * round of the coroutine builds the redirect URL for root loadedNum, waits for the fetch and
 * checks the text; a good address is opened and ends the task, a failure moves loadedNum to the
 * next root. When no root is left, the player gets a fatal network error with a tip.
 */
#include "boot/update/UpgradeRedirect.h"

#include <cctype>
#include <mutex>

#include "boot/startup/MyReporter.h"
#include "boot/startup/PlatformInfomation.h"
#include "boot/resources/Res.h"
#include "boot/update/ResTipsString.h"
#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/net/UrlFetch.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/text/Ascii.h"

namespace Utils {

LoadApp::LoadApp() {
    instance = this;
}

LoadApp::~LoadApp() {
    // Only the current holder clears the pointer, so destroying an older component does not unhook
    // a newer one that has replaced it.
    if (instance == this) instance = nullptr;
}

void LoadAppUtils::BegionLoadApp() {
    if (LoadApp* app = LoadApp::GetInstance()) app->BeginLoadApp();
}

void LoadApp::BeginLoadApp() {
    loadedNum = 0;
    StartCoroutine(LoadAppTask());
}

std::string LoadApp::GetCDNRedirect() const {
    const auto& roots = ResUpdater::Res::CDN_CONF;
    if (loadedNum < 0 || static_cast<std::size_t>(loadedNum) >= roots.size()) return "";
    // The parts are joined as they are, so a root must end in its own slash.
    return roots[static_cast<std::size_t>(loadedNum)] + "redirect/" +
           ResUpdater::PlatformInfomation::GetOperatorName() + ".txt";
}

std::optional<std::string> LoadApp::CheckAddress(std::string_view body, std::string* reason) {
    auto fail = [&](const char* why) -> std::optional<std::string> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!body.empty() && isSpace(body.front()))
        body.remove_prefix(1);
    while (!body.empty() && isSpace(body.back()))
        body.remove_suffix(1);
    if (body.empty()) return fail("empty address");
    if (body.size() > kMaxAddressLength) return fail("address too long");
    for (char c : body)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return fail("address holds spaces or control characters");
    std::size_t schemeEnd = 0;
    if (engine::StartsWithNoCase(body, "https://"))
        schemeEnd = 8;
    else if (engine::StartsWithNoCase(body, "http://"))
        schemeEnd = 7;
    else
        return fail("not an http(s) address");
    std::string_view rest = body.substr(schemeEnd);
    // The host part runs to the first '/', '?' or '#', or to the end when there is none. A part
    // such as ":80" is a port without a name and is refused below.
    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty() || host.front() == ':' || host.front() == '@') return fail("address without a host");
    return std::string(body);
}

engine::Task LoadApp::LoadAppTask() {
    for (;;) {
        std::string url = GetCDNRedirect();
        if (url.empty()) {
            engine::Log::Error("get apk_url:: is null");
            ResUpdater::MyReporter::FatalNetworkError(ResTipsString::GetTips(5009));
            co_return;
        }
        engine::UrlFetchHandle fetch = engine::UrlFetch::Get(url, engine::UrlFetch::ManifestCap());
        engine::Until done{[fetch] { return fetch->isDone(); }};
        co_await done;

        std::string reason;
        std::optional<std::string> address;
        // A reply counts as good only with code 200 and no error text; then its body must still
        // pass CheckAddress, which fills in the reason when it refuses.
        if (fetch->responseCode() != 200)
            reason = fetch->error().empty() ? "response code=" + std::to_string(fetch->responseCode())
                                            : fetch->error();
        else if (!fetch->error().empty())
            reason = fetch->error();
        else
            address = CheckAddress(fetch->text(), &reason);
        fetch.reset();
        if (address) {
            engine::Application::OpenURL(*address);
            co_return;
        }
        ++loadedNum;
        // With two roots, a loadedNum of 1 goes round again and 2 gives up. The log line below
        // therefore names the last root's URL and reason; earlier failures are passed over without
        // one.
        if (static_cast<std::size_t>(loadedNum) < ResUpdater::Res::CDN_CONF.size()) continue;
        engine::Log::Error("get apk_url::" + engine::UrlFetch::Redacted(url) + ", " + reason);
        ResUpdater::MyReporter::FatalNetworkError(ResTipsString::GetTips(5001));
        co_return;
    }
}

void RegisterLoadAppType() {
    static std::once_flag once;
    // Binding the scripts calls this as well, so the flag keeps a repeated call from registering
    // the name twice.
    std::call_once(once, [] { engine::ComponentTypes::Register<LoadApp>("Utils.LoadApp"); });
}

}  // namespace Utils
