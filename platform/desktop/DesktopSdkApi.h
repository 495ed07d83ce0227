/* The C interface of the publisher's desktop library: its entry points,
   callback types and records, as the host calls them. The host never links
   against these declarations; it loads the library at run time and looks up
   each entry point by name (see DesktopSdkLibrary.h), using the prototypes
   below only for the pointer types.

   Conventions: wide text is NUL-terminated UTF-16 (char16_t), narrow text
   NUL-terminated UTF-8; bool is a 32-bit integer (0 false, anything else
   true); handles are pointer-sized; result codes are unsigned 32-bit. Text
   results belong to the library. Callbacks carry no context argument and
   may be called on any thread. */
#ifndef BRISEL_PLATFORM_DESKTOP_SDK_API_H
#define BRISEL_PLATFORM_DESKTOP_SDK_API_H

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t SdkBool;    /* 0 false, other values true */
typedef void* SdkHandle;    /* null means no handle */
typedef uint32_t SdkResult; /* result code */
typedef char16_t SdkWChar;  /* one UTF-16 code unit */

/* ---- Callback types ---- */
typedef SdkBool (*OnQuitGame)(SdkBool bForcible);
typedef void (*OnRelogin)(void);
typedef void (*OnBeKickedOut)(void);
typedef void (*OnLoginSuccess)(const char* uid, const char* token, int32_t platform, int32_t channelId);
typedef void (*OnLoginCancel)(void);
typedef void (*OnPayFinished)(void);
typedef void (*OnGetUserInfoCompleted)(int32_t contextId, const SdkWChar* data);
typedef void (*OnCustomEventCompleted)(int32_t contextId, const SdkWChar* data);
typedef void (*delegateGetUserInfo)(int32_t contextId, OnGetUserInfoCompleted completion);
typedef void (*delegateCustomEvent)(int32_t contextId, const SdkWChar* data,
                                    OnCustomEventCompleted completion);
typedef void (*OnLiveSdkRequestFinished)(const SdkWChar* error, const SdkWChar* data);
typedef void (*OnLiveSdkNotify)(int32_t what, const SdkWChar* data);
typedef void (*OnWebPagePropertyChanged)(int32_t pageId, const char* url, SdkBool bCanGoback,
                                         SdkBool bCanGoForward);
typedef void (*OnWebPageClosed)(int32_t pageId);

/* ---- Records ---- */
typedef struct InternalPlayerInfo {
    char uid[32];      /* user id, NUL-terminated inside the field */
    char token[128];   /* login token, NUL-terminated inside the field */
    int32_t platform;  /* platform code */
    int32_t channelId; /* channel id */
} InternalPlayerInfo;

#ifdef __cplusplus
static_assert(sizeof(InternalPlayerInfo) == 168, "InternalPlayerInfo is 168 bytes");
static_assert(offsetof(InternalPlayerInfo, token) == 32, "token at 32");
static_assert(offsetof(InternalPlayerInfo, platform) == 160, "platform at 160");
static_assert(offsetof(InternalPlayerInfo, channelId) == 164, "channelId at 164");
#else
_Static_assert(sizeof(InternalPlayerInfo) == 168, "InternalPlayerInfo is 168 bytes");
#endif

/* ---- Account, payment, device, analytics and desktop entry points ---- */
SdkHandle Tarvo_Init(const SdkWChar* appId, const SdkWChar* appKey, const SdkWChar* configFile,
                     OnQuitGame onQuit, OnRelogin onRelogin, OnBeKickedOut onKicked);
SdkResult Tarvo_UnInit(SdkHandle handle);
SdkResult Tarvo_StartPlatform(const SdkWChar* command);
SdkResult Tarvo_BeginQuit(SdkHandle handle);
SdkResult Tarvo_Restart(SdkBool bForUpdateGame);
SdkResult Tarvo_QueryDeviceUuid(SdkHandle handle, SdkWChar* buffer, uint32_t capacity);
SdkResult Tarvo_DoLogin(SdkHandle handle, OnLoginSuccess onSuccess, OnLoginCancel onCancel);
SdkResult Tarvo_DoPay(SdkHandle handle, const char* payParams, OnPayFinished onFinished);
SdkResult Tarvo_SetCurrentPlayerRoleInfo(const char* roleInfoHexJson);
void Tarvo_CloseIMM(void);
void Tarvo_RestoreIMM(void);
SdkResult Tarvo_GetPlayerInfo(SdkHandle handle, InternalPlayerInfo* info);
void Tarvo_GetUserDataPath(int32_t type, SdkWChar* buffer, uint32_t capacity);
void Tarvo_SetKeymappingEnable(SdkBool enable);
void Tarvo_OpenUrl(const char* url, SdkBool useDefaultBrowser, SdkBool noFrame);
void Tarvo_halcorTrackEvent(const char* key, const char* hintsHexJson, const char* value);
SdkBool Tarvo_InitGameActivity(delegateGetUserInfo fnGetUserInfo, delegateCustomEvent fnCustomEvent);
void Tarvo_Logout(SdkHandle handle);
SdkBool Tarvo_PlayerLogined(void);
const char* Tarvo_UserPhoneNumber(void);
const char* Tarvo_ChannelToken(void);
const char* Tarvo_ChannelUid(void);
const char* Tarvo_ChannelId(void);
const SdkWChar* Tarvo_ChannelName(void);
void Tarvo_EnterUserCenter(void);
void Tarvo_EnterAppBBS(void);
void Tarvo_FillRealName(void);
int32_t Tarvo_UserAge(void);
int32_t Tarvo_UserSex(void);
int32_t Tarvo_UserCivicType(void);
int32_t Tarvo_PlatformType(void);
SdkBool Tarvo_UserIsCertificate(void);
void Tarvo_SetGameCurrentVersion(const char* appVersion, const char* resVersion);
const char* Tarvo_GetDeviceUuid(void);

/* ---- Live-show entry points ---- */
void LiveSdk_Init(OnLiveSdkRequestFinished onFinished, int32_t gameId, const SdkWChar* account);
void LiveSdk_getRoomList(OnLiveSdkRequestFinished onFinished);
void LiveSdk_doStart(const SdkWChar* nickName, OnLiveSdkRequestFinished onFinished, int32_t roomId,
                     SdkBool sendBroadcast);
void LiveSdk_doStop(void);
void LiveSdk_doSendChat(const SdkWChar* text, OnLiveSdkRequestFinished onFinished);
void LiveSdk_doSendGift(const SdkWChar* giftId, const SdkWChar* giftName, int32_t giftCount,
                        const SdkWChar* serverName, const SdkWChar* playerMsg, const SdkWChar* sign,
                        OnLiveSdkRequestFinished onFinished);
void LiveSdk_setInfoListener(OnLiveSdkNotify onNotify);
SdkBool LiveSdk_IsAudioPlaying(void);

/* ---- Web-page entry points ---- */
int32_t WebPageSdk_Create(void);
void WebPageSdk_Init(OnWebPagePropertyChanged onPropertyChanged, OnWebPageClosed onClosed);
void WebPageSdk_Close(int32_t pageId);
void WebPageSdk_Show(int32_t pageId, SdkBool show);
void WebPageSdk_Load(int32_t pageId, const char* url);
void WebPageSdk_EvaluateJavaScript(int32_t pageId, const SdkWChar* script);
void WebPageSdk_Refresh(int32_t pageId);
void WebPageSdk_SetPositon(int32_t pageId, int32_t x, int32_t y, int32_t width, int32_t height);
void WebPageSdk_goBack(int32_t pageId);
void WebPageSdk_goForward(int32_t pageId);
void WebPageSdk_CleanCache(int32_t pageId);
void WebPageSdk_ClearCookies(int32_t pageId);
void WebPageSdk_InitPageStyle(int32_t pageId, SdkBool hasBackgroundShadow, SdkBool hasTitleBar);

#ifdef __cplusplus
}
#endif

#endif
