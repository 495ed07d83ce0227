/*
 * Drives native web pages through the desktop library and relays requests between page scripts and
 * game scripts. Library callbacks post their work to the main thread, where page events find their
 * wrapper by page id and requests reach the module through its static instance. RequestToClient
 * files the page's completion under a function name and sends the message; ResponseToJs takes it
 * out by that name and runs it. A request that arrives while no module exists is dropped, and an
 * unanswered one stays in the map until another of the same name replaces it.
 */
#include "platform/desktop/WebActivityModul.h"

#include "engine/log/Log.h"
#include "platform/desktop/DesktopSdkLibrary.h"
#include "platform/facade/EditorHelper.h"

namespace OSTIK_MOBILEPCGAME_TARVO {

using Platform::WinModule::ModuleBase;

// The map holds plain pointers and owns no page. It is created by the first wrapper, so the static
// functions must allow for it being null.
WebViewWrpper::WebViewWrpper() {
    url = "";
    if (!webviews) webviews = new std::map<std::int32_t, WebViewWrpper*>();
    pageId = DESKTOP_SDK(WebPageSdk_Create)();
    (*webviews)[pageId] = this;
    // The listeners are static and receive the page id with each event, so one registration can
    // serve every page; the page with id 1 makes it.
    if (pageId == 1) DESKTOP_SDK(WebPageSdk_Init)(&webPropertyChangedDelegate, &webClosedDeletegate);
}

WebViewWrpper::~WebViewWrpper() {
    if (!webviews) return;
    auto it = webviews->find(pageId);
    // Closed may already have removed this entry, and the id may since belong to another wrapper,
    // so only an entry that still points here is erased.
    if (it != webviews->end() && it->second == this) webviews->erase(it);
}

void WebViewWrpper::webPropertyChangedDelegate(std::int32_t pageId, const char* url, SdkBool bCanGoback,
                                               SdkBool bCanGoForward) {
    // The text is copied before posting, because the queued call must not depend on the library's
    // pointer staying valid after this function returns.
    std::string u = FromNarrow(url);
    bool back = bCanGoback != 0, forward = bCanGoForward != 0;
    ModuleBase::InvokeInMainThread([pageId, u, back, forward] { PropertyChanged(pageId, u, back, forward); });
}

void WebViewWrpper::webClosedDeletegate(std::int32_t pageId) {
    ModuleBase::InvokeInMainThread([pageId] { Closed(pageId); });
}

void WebViewWrpper::PropertyChanged(std::int32_t pageId, const std::string& url, bool back, bool forward) {
    if (!webviews) return;
    // The wrapper is looked up again by id instead of being captured: it may have been closed or
    // destroyed between the event and this call, and then the event is ignored.
    auto it = webviews->find(pageId);
    if (it == webviews->end()) return;
    WebViewWrpper* w = it->second;
    w->canGoback = back;
    w->url = url;
    // The wrapper's state is updated before the receiver is told, so a receiver that asks the page
    // for its URL or history flags gets the new values.
    w->canGoForward = forward;
    if (w->propertyChangedCallback) w->propertyChangedCallback->onWebPagePropertyChanged(url, back, forward);
}

void WebViewWrpper::Closed(std::int32_t pageId) {
    if (!webviews) return;
    auto it = webviews->find(pageId);
    if (it == webviews->end()) return;
    WebViewWrpper* w = it->second;
    // Erasing comes before the notification, so property events still queued for this id find
    // nothing and no page event follows the close. The wrapper itself is not deleted here; it
    // belongs to its holder.
    webviews->erase(it);
    if (w->propertyChangedCallback) w->propertyChangedCallback->onWebPageClosed();
}

void UniPCWebView::HasBackgroundShadow(bool value) {
    webview.hasBackgroundShadow = value;
    // The library call sets both style flags at once, so the stored title-bar flag is sent again;
    // otherwise changing the shadow would reset it.
    DESKTOP_SDK(WebPageSdk_InitPageStyle)(webview.pageId, value ? 1 : 0, webview.hasTitleBar ? 1 : 0);
}

void UniPCWebView::HasTitleBar(bool value) {
    webview.hasTitleBar = value;
    DESKTOP_SDK(WebPageSdk_InitPageStyle)(webview.pageId, webview.hasBackgroundShadow ? 1 : 0, value ? 1 : 0);
}

void UniPCWebView::Frame(const Rect& rc) {
    webview.rc = rc;
    DESKTOP_SDK(WebPageSdk_SetPositon)(webview.pageId, rc.x, rc.y, rc.width, rc.height);
}

void UniPCWebView::Load(const std::string& url) {
    // Url() gives the requested address from here on, until a property event reports another one.
    webview.url = url;
    DESKTOP_SDK(WebPageSdk_Load)(webview.pageId, url.c_str());
}

void UniPCWebView::Reload() {
    DESKTOP_SDK(WebPageSdk_Refresh)(webview.pageId);
}

bool UniPCWebView::Show() {
    DESKTOP_SDK(WebPageSdk_Show)(webview.pageId, 1);
    return true;
}

bool UniPCWebView::Hide() {
    DESKTOP_SDK(WebPageSdk_Show)(webview.pageId, 0);
    return true;
}

void UniPCWebView::GoBack() {
    DESKTOP_SDK(WebPageSdk_goBack)(webview.pageId);
}
void UniPCWebView::GoForward() {
    DESKTOP_SDK(WebPageSdk_goForward)(webview.pageId);
}

void UniPCWebView::EvaluateJavaScript(const std::string& jsFun) {
    std::u16string w = ToWide(jsFun);
    DESKTOP_SDK(WebPageSdk_EvaluateJavaScript)(webview.pageId, w.c_str());
}

void UniPCWebView::CleanCache() {
    DESKTOP_SDK(WebPageSdk_CleanCache)(webview.pageId);
}
void UniPCWebView::ClearCookies() {
    DESKTOP_SDK(WebPageSdk_ClearCookies)(0);
}
void UniPCWebView::Close() {
    DESKTOP_SDK(WebPageSdk_Close)(webview.pageId);
}

}  // namespace OSTIK_MOBILEPCGAME_TARVO

namespace Platform::WinModule {

using OSTIK_MOBILEPCGAME_TARVO::FromWide;
using OSTIK_MOBILEPCGAME_TARVO::ToWide;

namespace {

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

// Asks the game scripts for user information. The context id and completion travel inside the
// reply callback, so the eventual answer goes back to the request that caused it.
void DelegateGetUserInfo(int32_t contextId, OnGetUserInfoCompleted completion) {
    ModuleBase::InvokeInMainThread([contextId, completion] {
        engine::Log::Info("WebActivityModul delegateGetUserInfo contextId = " + std::to_string(contextId));
        // Checked on the main thread, not when the library calls, because the module may be
        // destroyed while the work is queued.
        if (!WebActivityModul::instance) return;
        WebActivityModul::instance->RequestToClient("getUserMes", std::nullopt,
                                                    [contextId, completion](const std::string& reply) {
                                                        // The wide copy lives only until this callback ends,
                                                        // so the completion gets a pointer that is valid
                                                        // just for the duration of its call.
                                                        std::u16string w = ToWide(reply);
                                                        if (completion) completion(contextId, w.c_str());
                                                    });
    });
}

void DelegateCustomEvent(int32_t contextId, const SdkWChar* data, OnCustomEventCompleted completion) {
    std::string d = FromWide(data);
    // Keeps a null payload apart from an empty one. Null produces a bare "custom" request, while
    // empty text is not a JSON object, so RequestToClient rejects it and the completion is never
    // called.
    bool present = data != nullptr;
    ModuleBase::InvokeInMainThread([contextId, d, present, completion] {
        engine::Log::Info("WebActivityModul delegateCustomEvent contextId = " + std::to_string(contextId) +
                          ", data = " + d);
        if (!WebActivityModul::instance) return;
        WebActivityModul::instance->RequestToClient("custom",
                                                    present ? std::optional<std::string>(d) : std::nullopt,
                                                    [contextId, completion](const std::string& reply) {
                                                        std::u16string w = ToWide(reply);
                                                        if (completion) completion(contextId, w.c_str());
                                                    });
    });
}

}  // namespace

WebActivityModul::WebActivityModul() {
    instance = this;
}

WebActivityModul::~WebActivityModul() {
    if (instance == this) instance = nullptr;
}

// The table is built once, on first use, with the base module's table as its parent. ResponseToJs
// and RequestToJs are not in it; their envelopes are unpacked by WinHelper, which calls them
// directly.
const PlatformMethodTable& WebActivityModul::Methods() {
    static const PlatformMethodTable table = [] {
        PlatformMethodTable t(&ModuleBase::Methods());
        t.Add("ShowWebView", &WebActivityModul::ShowWebView);
        return t;
    }();
    return table;
}

void WebActivityModul::OnCreate() {
    // Both callbacks are free functions without a module argument, which is why the constructor
    // has to set the instance first.
    fennicGameActivitySdk.Tarvo_InitGameActivity(&DelegateGetUserInfo, &DelegateCustomEvent);
}

void WebActivityModul::ShowWebView(const Json& params) {
    // A missing "url" or one that is not a string throws here, before the page is touched.
    std::string url = params.at("url").get<std::string>();
    engine::Log::Info("WebActivityModul ShowWebView url = " + url);
    // The receiver is set before loading so that events caused by the load already reach this
    // module.
    uniPCWebView.PropertyChangedCallback(this);
    uniPCWebView.Load(url);
    uniPCWebView.Frame(OSTIK_MOBILEPCGAME_TARVO::Rect(0, 0, -1, -1));
    uniPCWebView.HasTitleBar(true);
    uniPCWebView.Show();
}

bool WebActivityModul::ResponseToJs(const std::string& action, const Json& params) {
    engine::Log::Info("WebActivityModul ResponseToJs action = " + action +
                      ", paramJsonObj = " + JsonText(params));
    auto it = callBackMap.find(action);
    if (it == callBackMap.end()) {
        engine::Log::Error("WebActivityModul has not response callback func by funcname " + action);
        return false;
    }
    // The reply is moved out and erased before it runs, so it may file a new request under the
    // same name without losing it. Each reply therefore runs once; a second answer to the same
    // action returns false.
    StringAction reply = std::move(it->second);
    callBackMap.erase(it);
    reply(JsonText(params));
    return true;
}

void WebActivityModul::RequestToJs(const std::string& type, const Json& data) {
    engine::Log::Info("WebActivityModul RequestToJs type = " + type + ", dataJsonObj = " + JsonText(data));
}

// A "funcname" inside the action takes precedence over the argument: for "custom" with
// {"funcname":"buy","id":3} the reply is filed under "buy", and the scripts must answer with that
// action. With no action, or a missing or null "funcname", the argument is used and written into
// the message. The early returns drop the callback without calling it.
void WebActivityModul::RequestToClient(const std::string& funcName,
                                       const std::optional<std::string>& actionJsonStr,
                                       StringAction callBack) {
    Json action = Json::object();
    std::string name = funcName;
    if (actionJsonStr) {
        // Parsing without exceptions gives a discarded value for bad text; arrays and plain values
        // are refused as well, since the name has to be looked up in an object.
        Json parsed = Json::parse(*actionJsonStr, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            engine::Log::Error("WebActivityModul RequestToClient actionJson is not a JSON object");
            return;
        }
        action = std::move(parsed);
        if (action.contains("funcname") && !action["funcname"].is_null())
            name = action["funcname"].is_string() ? action["funcname"].get<std::string>()
                                                  : JsonText(action["funcname"]);
        else
            action["funcname"] = funcName;
    } else {
        action["funcname"] = funcName;
    }
    if (name.empty()) {
        engine::Log::Error("WebActivityModul funcname is null at RequestToClient");
        return;
    }
    // Filed before the message goes out, because the scripts may answer while it is still being
    // delivered. There is one pending reply per name, so a repeated request replaces the earlier
    // callback.
    callBackMap[name] = std::move(callBack);
    engine::Log::Info("WebActivityModul RequestToClient action = " + name +
                      ", actionJson = " + JsonText(action));
    EditorHelper::OnCallbackFromCS("webactivity.JsRequestToClient", action);
}

void WebActivityModul::onWebPageClosed() {
    engine::Log::Info("WebActivityModul onWebPageClosed");
    EditorHelper::OnCallbackFromCS("webactivity.OnWebClose");
}

void WebActivityModul::onWebPagePropertyChanged(const std::string& url, bool bCanGoback, bool bCanGoForward) {
    engine::Log::Info("WebActivityModul onWebPagePropertyChanged url = " + url + ", bCanGoback = " +
                      TrueFalse(bCanGoback) + ", bCanGoForward = " + TrueFalse(bCanGoForward));
}

}  // namespace Platform::WinModule
