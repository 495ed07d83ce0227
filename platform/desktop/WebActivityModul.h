#pragma once
// The desktop web-activity module and the embedded web page it drives: it
// opens publisher pages for the scripts and carries requests between page
// scripts and game scripts. A page request (user information or a custom
// event) becomes the message "webactivity.JsRequestToClient"; the game
// scripts answer with "ResponseToJs" and the reply goes back to the page.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/desktop/DesktopSdkApi.h"
#include "platform/desktop/FennicGamePcSdk.h"
#include "platform/desktop/ModuleManager.h"

namespace OSTIK_MOBILEPCGAME_TARVO {

struct Rect {
    Rect() = default;
    Rect(std::int32_t x_, std::int32_t y_, std::int32_t w, std::int32_t h)
        : x(x_), y(y_), width(w), height(h) {}
    std::int32_t x = 0;       // Left.
    std::int32_t y = 0;       // Top.
    std::int32_t width = 0;   // Width, -1 for the whole window.
    std::int32_t height = 0;  // Height, -1 for the whole window.
};

class IWebViewPropertyChangedInterface {
public:
    virtual ~IWebViewPropertyChangedInterface() = default;
    virtual void onWebPageClosed() = 0;
    virtual void onWebPagePropertyChanged(const std::string& url, bool bCanGoback, bool bCanGoForward) = 0;
};

// One native page of the library and what it last reported.
class WebViewWrpper {
public:
    WebViewWrpper();
    ~WebViewWrpper();
    WebViewWrpper(const WebViewWrpper&) = delete;
    WebViewWrpper& operator=(const WebViewWrpper&) = delete;

    std::int32_t pageId = 0;                                                   // The library's page id.
    static inline std::map<std::int32_t, WebViewWrpper*>* webviews = nullptr;  // Registered pages by id.
    std::string url;                                                           // Last URL loaded or reported.
    Rect rc;                                                                   // Last frame set.
    IWebViewPropertyChangedInterface* propertyChangedCallback = nullptr;       // Receiver of page events.
    bool hasTitleBar = false;                                                  // Title bar shown.
    bool hasBackgroundShadow = false;                                          // Shadow shown.
    bool canGoback = false;                                                    // As last reported.
    bool canGoForward = false;                                                 // As last reported.

    // The library's page-event listeners. Events are handed to the main
    // thread, so a page event never races the scene.
    static void webPropertyChangedDelegate(std::int32_t pageId, const char* url, SdkBool bCanGoback,
                                           SdkBool bCanGoForward);
    static void webClosedDeletegate(std::int32_t pageId);
    // Main-thread halves.
    static void PropertyChanged(std::int32_t pageId, const std::string& url, bool back, bool forward);
    static void Closed(std::int32_t pageId);
};

// The module's page front.
class UniPCWebView {
public:
    WebViewWrpper webview;  // The page.

    const std::string& Url() const { return webview.url; }
    bool HasBackgroundShadow() const { return webview.hasBackgroundShadow; }
    void HasBackgroundShadow(bool value);
    bool HasTitleBar() const { return webview.hasTitleBar; }
    void HasTitleBar(bool value);
    const Rect& Frame() const { return webview.rc; }
    void Frame(const Rect& rc);
    IWebViewPropertyChangedInterface* PropertyChangedCallback() const {
        return webview.propertyChangedCallback;
    }
    void PropertyChangedCallback(IWebViewPropertyChangedInterface* receiver) {
        webview.propertyChangedCallback = receiver;
    }
    void Load(const std::string& url);
    void Reload();
    bool Show();
    bool Hide();
    bool CanGoBack() const { return webview.canGoback; }
    bool CanGoForward() const { return webview.canGoForward; }
    void GoBack();
    void GoForward();
    void EvaluateJavaScript(const std::string& jsFun);
    void CleanCache();
    void ClearCookies();
    void Close();
    void SetAllowAutoPlay(bool) {}
    void SetUseWideViewPort(bool) {}
    void SetLoadWithOverviewMode(bool) {}
};

}  // namespace OSTIK_MOBILEPCGAME_TARVO

namespace Platform::WinModule {

class WebActivityModul : public ModuleBase,
                         public OSTIK_MOBILEPCGAME_TARVO::IWebViewPropertyChangedInterface {
public:
    using StringAction = std::function<void(const std::string&)>;

    WebActivityModul();
    ~WebActivityModul() override;

    std::map<std::string, StringAction> callBackMap;                        // Function name -> reply.
    OSTIK_MOBILEPCGAME_TARVO::FennicGameActivitySdk fennicGameActivitySdk;  // Page-request registration.
    OSTIK_MOBILEPCGAME_TARVO::UniPCWebView uniPCWebView;                    // The module's page.

    static inline WebActivityModul* instance = nullptr;  // The module the request callbacks reach.

    void OnCreate() override;

    void ShowWebView(const Json& params);
    bool ResponseToJs(const std::string& action, const Json& params);
    void RequestToJs(const std::string& type, const Json& data);
    void RequestToClient(const std::string& funcName, const std::optional<std::string>& actionJsonStr,
                         StringAction callBack);

    void onWebPageClosed() override;
    void onWebPagePropertyChanged(const std::string& url, bool bCanGoback, bool bCanGoForward) override;

    static const PlatformMethodTable& Methods();
    const PlatformMethodTable& PlatformMethods() const override { return Methods(); }
    std::string DispatchTypeName() const override { return "Platform.WinModule.WebActivityModul"; }
};

}  // namespace Platform::WinModule
